// The screen as text for a screen reader: page 0's 25 rows, code page 437
// read as Unicode, with what a reader would stumble over or skip made plain.
// Frames and blocks (box-drawing, shading, the banner's solid letters, the
// boxes' underscored bottom lines) only draw: they become blanks, and runs of
// blanks one. Suits are named ("♥" is "hearts"), since a reader says nothing
// for them or names the glyph. Rows keep their number, so that what changed
// can be told row by row.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace hosts::web {

// The 25 rows, each without blanks at its ends (an empty string for a blank row).
std::vector<std::string> ScreenRows(const std::array<uint8_t, pc::kPageBytes>& cells);

// The rows of now that differ from before, joined by line ends; empty when
// nothing differs.
std::string ChangedRows(const std::vector<std::string>& before, const std::vector<std::string>& now);

}  // namespace hosts::web
