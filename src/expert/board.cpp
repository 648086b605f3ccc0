/*
 * Rebuilds line states from a plain grid so that GreedyBox can price a card by table lookups, and
 * scores full grids from their cards alone, without a Board.
 */
#include "expert/board.h"

#include <bit>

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
  const int rank = RankOf(card), suit = SuitOf(card);
  // The extra last entry stays 0 for kNoLine, the padding of boxes on fewer than four lines.
  std::array<float, kLineCount + 1> gain{};
  for (int l = 0; l < kLineCount; ++l) {
    const Line& line = board.lines[l];
    if (line.Cards() < 5) gain[l] = values.At(line.IdWith(rank, suit), left) - values.At(line.Id(), left);
  }
  int best = -1;
  float bestGain = 0.0f;
  // Clearing the lowest set bit visits boxes in ascending order, 10100b giving 2 then 4, so the
  // strict comparison keeps the lowest box on a tie.
  for (uint32_t open = board.open; open != 0; open &= open - 1) {
    const int box = std::countr_zero(open);
    const auto& through = kBoxLines4[box];
    const float g = gain[through[0]] + gain[through[1]] + gain[through[2]] + gain[through[3]];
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
    const LineBoxes& b = kLines[l];
    // Each box must hold a card: kEmpty has rank -1, an invalid shift count in ClassifyHand.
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
