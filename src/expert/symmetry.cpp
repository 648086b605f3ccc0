/*
 * Starts each empty box as its own class, then lowers it to its smallest image under the
 * symmetries that leave every filled box in place.
 */
#include "expert/symmetry.h"

namespace expert {

std::array<int8_t, kBoxes> BoxClasses(const Grid& grid) {
  std::array<int8_t, kBoxes> classes;
  classes.fill(-1);
  for (int box = 0; box < kBoxes; ++box)
    if (grid[box] == kEmpty) classes[box] = static_cast<int8_t>(box);
  for (int i = 1; i < kSymmetries.count; ++i) {
    const Symmetry& s = kSymmetries.map[i];
    bool fixes = true;
    for (int box = 0; box < kBoxes && fixes; ++box) fixes = grid[box] == kEmpty || s[box] == box;
    if (!fixes) continue;
    // A permutation that fixes the filled boxes can send an empty box only to an empty one.
    for (int box = 0; box < kBoxes; ++box)
      if (grid[box] == kEmpty && s[box] < classes[box]) classes[box] = static_cast<int8_t>(s[box]);
  }
  return classes;
}

}  // namespace expert
