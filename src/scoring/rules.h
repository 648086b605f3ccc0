// The rules of scoring, once for the game and the expert: the nine hand
// classes, the points of each, and the twelve lines of the grid that are
// scored as hands. Constants only, so that any layer may read them.
#pragma once

#include <array>
#include <cstdint>

namespace scoring {

enum HandClass : int16_t {
  kBust = 1,
  kPair = 2,
  kTwoPair = 3,
  kThreeOfAKind = 4,
  kStraight = 5,
  kFlush = 6,
  kFullHouse = 7,
  kFourOfAKind = 8,
  kStraightFlush = 9,
};
inline constexpr int kHandClasses = 9;

// Points by class; entry 0 is unused. They do not rise with the class: a
// straight is worth more than a flush or a full house.
inline constexpr std::array<int16_t, kHandClasses + 1> kPointTable = {0, 0, 5, 15, 30, 55, 25, 45, 65, 100};

// Boxes 1 to 25 row by row. The lines in the score sheet's order: the rows
// from the top, the columns from the left, the diagonal from box 1 and the one
// from box 5.
inline constexpr int kLineCount = 12;
inline constexpr int kLineBoxes = 5;
using LineOfBoxes = std::array<int, kLineBoxes>;
inline constexpr std::array<LineOfBoxes, kLineCount> kLines = {{
    {1, 2, 3, 4, 5},
    {6, 7, 8, 9, 10},
    {11, 12, 13, 14, 15},
    {16, 17, 18, 19, 20},
    {21, 22, 23, 24, 25},
    {1, 6, 11, 16, 21},
    {2, 7, 12, 17, 22},
    {3, 8, 13, 18, 23},
    {4, 9, 14, 19, 24},
    {5, 10, 15, 20, 25},
    {1, 7, 13, 19, 25},
    {5, 9, 13, 17, 21},
}};
// Where each kind of line starts in kLines.
inline constexpr int kFirstRow = 0, kFirstColumn = 5, kFirstDiagonal = 10;

}  // namespace scoring
