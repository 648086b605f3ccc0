// A grid being filled with the state of its twelve lines, the players that need
// no search, and the scoring of a full grid.
#pragma once

#include <array>
#include <cstdint>

#include "expert/cards.h"
#include "expert/line_state.h"
#include "expert/line_values.h"
#include "expert/lines.h"

namespace expert {

// Boxes 0..24 row by row, each a card index or kEmpty.
using Grid = std::array<int8_t, kBoxes>;

inline Grid EmptyGrid() {
  Grid g;
  g.fill(kEmpty);
  return g;
}

// A box's lines padded to four with kNoLine, whose gain is always 0, so that a
// box's gain is four additions without a branch.
inline constexpr int kNoLine = kLineCount;
constexpr std::array<std::array<uint8_t, 4>, kBoxes> MakeBoxLines4() {
  std::array<std::array<uint8_t, 4>, kBoxes> boxes{};
  for (int box = 0; box < kBoxes; ++box)
    for (int i = 0; i < 4; ++i)
      boxes[box][i] = static_cast<uint8_t>(i < kBoxLines[box].count ? kBoxLines[box].line[i] : kNoLine);
  return boxes;
}
inline constexpr auto kBoxLines4 = MakeBoxLines4();

inline constexpr uint32_t kAllBoxes = (1u << kBoxes) - 1;

struct Board {
  Grid grid = EmptyGrid();
  std::array<Line, kLineCount> lines{};
  uint32_t open = kAllBoxes;  // a bit per empty box
  int empties = kBoxes;
  uint64_t rankCounts = 0;              // four bits per rank: how many of it are placed
  std::array<uint8_t, 4> suitCounts{};  // placed of each suit
  uint16_t fullRanks = 0;               // a bit per rank with all four placed

  static Board FromGrid(const Grid& grid);
  void Place(int box, int card) {
    grid[box] = static_cast<int8_t>(card);
    open &= ~(1u << box);
    --empties;
    const int rank = RankOf(card);
    rankCounts += uint64_t{1} << (4 * rank);
    if (((rankCounts >> (4 * rank)) & 15) == 4) fullRanks = static_cast<uint16_t>(fullRanks | 1u << rank);
    ++suitCounts[SuitOf(card)];
    const BoxLines& through = kBoxLines[box];
    for (int i = 0; i < through.count; ++i) lines[through.line[i]] = lines[through.line[i]].With(card);
  }
  // The points of the twelve lines; only meaningful once every box is filled.
  int Score() const {
    int total = 0;
    for (const Line& l : lines) total += kPoints[kClassOfId[l.Id()]];
    return total;
  }
};

// The empty box whose lines gain most in value by the card (the lowest such
// box on a tie); -1 when the grid is full.
int GreedyBox(const Board& board, int card, const LineValues& values);
// The lowest-numbered empty box; -1 when the grid is full.
int FirstEmptyBox(const Grid& grid);

// The total of a full grid, each line classified by the fast evaluator.
int ScoreGrid(const Grid& grid);
// The class of each line of a full grid, in the order of kLines.
std::array<int, kLineCount> LineClasses(const Grid& grid);

}  // namespace expert
