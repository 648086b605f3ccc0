// What a tap on the screen (a finger, a mouse click) types. The game knows
// only keys, so a tap becomes the keys a player's fingers would press, read
// from what the screen shows and nothing else: at the board's prompt a tap
// inside a box types that box's number and Enter (after erasing digits
// already typed there); anywhere else it is the space bar, which moves every
// "hit a key" screen on.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "hosts/common/keymap.h"
#include "pc/machine.h"

namespace hosts {

// The board's box under a cell (0-based row and column) when the screen shows
// the board's prompt: 1 to 25; 0 when the prompt is not shown or the cell is
// on no box (a frame line, outside the board).
int BoxAt(const std::array<uint8_t, pc::kPageBytes>& cells, int row, int column);

// The keys of a tap on a cell, in order.
std::vector<pc::Key> KeysForTap(const std::array<uint8_t, pc::kPageBytes>& cells, int row, int column);

}  // namespace hosts
