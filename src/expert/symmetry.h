// The grid's symmetries: the permutations of the boxes that map the twelve
// lines onto the twelve lines, so that a grid and its image score alike. Rows
// go to rows or all to columns; a permutation of the rows that keeps each pair
// of rows mirrored about the middle one, done to the columns too, keeps both
// diagonals; mirroring the columns swaps the diagonals. With the lines of
// scoring/rules.h that makes 32, the identity first; any candidate that does
// not keep the lines is left out, so the list always fits the rules.
#pragma once

#include <array>
#include <cstdint>

#include "expert/board.h"
#include "expert/lines.h"

namespace expert {

using Symmetry = std::array<uint8_t, kBoxes>;  // box -> its image

struct Symmetries {
  std::array<Symmetry, 32> map{};
  int count = 0;
};

constexpr bool KeepsTheLines(const Symmetry& s) {
  const auto mask = [](const LineBoxes& line, const Symmetry* through) {
    uint32_t m = 0;
    for (int box : line) m |= 1u << (through ? (*through)[box] : box);
    return m;
  };
  for (const LineBoxes& line : kLines) {
    const uint32_t image = mask(line, &s);
    bool found = false;
    for (const LineBoxes& other : kLines) found = found || mask(other, nullptr) == image;
    if (!found) return false;
  }
  return true;
}

constexpr Symmetries MakeSymmetries() {
  // The permutations of 0..4 that commute with i -> 4 - i: swap the outer and
  // the inner pair or not, and mirror either pair or not.
  std::array<std::array<int, 5>, 8> rows{};
  int n = 0;
  for (int swap = 0; swap < 2; ++swap)
    for (int flipOuter = 0; flipOuter < 2; ++flipOuter)
      for (int flipInner = 0; flipInner < 2; ++flipInner) {
        std::array<int, 5> p{0, 1, 2, 3, 4};
        if (flipOuter) p = {4, p[1], 2, p[3], 0};
        if (flipInner) p = {p[0], 3, 2, 1, p[4]};
        if (swap) p = {p[1], p[0], 2, p[4], p[3]};
        rows[n++] = p;
      }
  Symmetries out;
  for (int transpose = 0; transpose < 2; ++transpose)
    for (int mirror = 0; mirror < 2; ++mirror)
      for (const auto& p : rows) {
        Symmetry s{};
        for (int box = 0; box < kBoxes; ++box) {
          const int r = p[box / 5];
          const int c = mirror ? 4 - p[box % 5] : p[box % 5];
          s[box] = static_cast<uint8_t>(transpose ? c * 5 + r : r * 5 + c);
        }
        if (KeepsTheLines(s)) out.map[out.count++] = s;
      }
  return out;
}
inline constexpr Symmetries kSymmetries = MakeSymmetries();

// For each empty box, the smallest empty box that some symmetry fixing every
// filled box maps it to: boxes with the same entry are worth the same. -1 for
// filled boxes.
std::array<int8_t, kBoxes> BoxClasses(const Grid& grid);

}  // namespace expert
