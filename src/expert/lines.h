// The twelve lines of the grid (scoring/rules.h) with boxes counted 0 to 24
// row by row, as the expert counts them, and the lines through each box.
#pragma once

#include <array>

#include "scoring/rules.h"

namespace expert {

inline constexpr int kLineCount = scoring::kLineCount;

using LineBoxes = std::array<int, scoring::kLineBoxes>;
constexpr std::array<LineBoxes, kLineCount> MakeLines() {
  std::array<LineBoxes, kLineCount> lines{};
  for (int l = 0; l < kLineCount; ++l)
    for (int i = 0; i < scoring::kLineBoxes; ++i) lines[l][i] = scoring::kLines[l][i] - 1;
  return lines;
}
inline constexpr std::array<LineBoxes, kLineCount> kLines = MakeLines();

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
