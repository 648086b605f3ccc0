// Block letters: each set pixel of a character's 8x8 glyph becomes one cell.
#pragma once

#include <string_view>

#include "screen/video.h"

namespace screen {

void BlockPrint(std::string_view text, std::string_view fill, int row, int column, int attribute);
void BlockPrintBuffer(Cells buffer, std::string_view text, std::string_view fill, int row, int column, int attribute);

}  // namespace screen
