// The twelve lines of the grid, boxes counted 0 to 24 row by row: five across,
// five down, the diagonal from the top left and the one from the top right.
#pragma once

#include <array>

namespace expert {

inline constexpr int kLineCount = 12;

inline constexpr int kLines[kLineCount][5] = {
    {0, 1, 2, 3, 4},     {5, 6, 7, 8, 9},     {10, 11, 12, 13, 14}, {15, 16, 17, 18, 19},
    {20, 21, 22, 23, 24}, {0, 5, 10, 15, 20},  {1, 6, 11, 16, 21},   {2, 7, 12, 17, 22},
    {3, 8, 13, 18, 23},  {4, 9, 14, 19, 24},  {0, 6, 12, 18, 24},   {4, 8, 12, 16, 20},
};

// The lines through each box: two, three on a diagonal, four in the centre.
struct BoxLines {
  int count = 0;
  std::array<int, 4> line{};
};

constexpr std::array<BoxLines, 25> MakeBoxLines() {
  std::array<BoxLines, 25> boxes{};
  for (int l = 0; l < kLineCount; ++l)
    for (int box : kLines[l]) {
      BoxLines& b = boxes[box];
      b.line[b.count++] = l;
    }
  return boxes;
}

inline constexpr std::array<BoxLines, 25> kBoxLines = MakeBoxLines();

}  // namespace expert
