#include "expert/board.h"

#include "expert/evaluator.h"

namespace expert {

Board Board::FromGrid(const Grid& grid) {
  Board b;
  for (int box = 0; box < kBoxes; ++box)
    if (grid[box] != kEmpty) b.Place(box, grid[box]);
  return b;
}

int GreedyBox(const Board& board, int card, const LineValues& values) {
  const int left = board.empties - 1;  // empty boxes once this card is placed
  if (left < 0) return -1;
  // What the card would add to each line; a box gains the sum over its lines.
  std::array<float, kLineCount> gain{};
  for (int l = 0; l < kLineCount; ++l) {
    const Line& line = board.lines[l];
    if (line.Cards() < 5) gain[l] = values.At(line.With(card).Id(), left) - values.At(line.Id(), left);
  }
  int best = -1;
  float bestGain = 0.0f;
  for (int box = 0; box < kBoxes; ++box) {
    if (board.grid[box] != kEmpty) continue;
    const BoxLines& through = kBoxLines[box];
    float g = gain[through.line[0]] + gain[through.line[1]];
    for (int i = 2; i < through.count; ++i) g += gain[through.line[i]];
    if (best < 0 || g > bestGain) {
      best = box;
      bestGain = g;
    }
  }
  return best;
}

int FirstEmptyBox(const Grid& grid) {
  for (int box = 0; box < kBoxes; ++box)
    if (grid[box] == kEmpty) return box;
  return -1;
}

std::array<int, kLineCount> LineClasses(const Grid& grid) {
  std::array<int, kLineCount> classes{};
  for (int l = 0; l < kLineCount; ++l) {
    const int* b = kLines[l];
    classes[l] = ClassifyHand(grid[b[0]], grid[b[1]], grid[b[2]], grid[b[3]], grid[b[4]]);
  }
  return classes;
}

int ScoreGrid(const Grid& grid) {
  int total = 0;
  for (int c : LineClasses(grid)) total += kPoints[c];
  return total;
}

}  // namespace expert
