/*
 * Draws text as a banner of 8 by 8 cell letters, either on the active display page or in a memory
 * buffer. Both routines share one walk over the glyph pixels and differ in the function that
 * receives each set pixel. Clear pixels are skipped, so whatever was behind the letters stays
 * visible.
 */
#include "screen/blockprint.h"

#include <cstdint>

#include "pc/machine.h"

namespace screen {

namespace {

constexpr uint8_t kFullBlock = 219;

// Only the first character of fill is used; an empty fill gives the full block.
uint8_t FillCharacter(std::string_view fill) { return fill.empty() ? kFullBlock : static_cast<uint8_t>(fill.front()); }

// put(row, column) for every set pixel of the banner, glyph row by glyph row,
// each row left to right across the whole text.
template <typename Put>
void ForEachSetPixel(std::string_view text, int row, int column, Put put) {
  for (int k = 0; k < 8; ++k) {
    for (size_t i = 0; i < text.size(); ++i) {
      // Keeps the code within 0 to 127, so a character of code 200 is drawn with glyph 72.
      const uint8_t code = static_cast<uint8_t>(text[i]) & 127;
      const uint8_t bits = pc::Glyph(code)[static_cast<size_t>(k)];
      const int64_t left = int64_t{column} + 8 * static_cast<int64_t>(i);
      for (int bit = 0; bit < 8; ++bit) {
        // The highest bit is the leftmost pixel: bits 0x81 set the first and the eighth column of
        // the letter.
        if ((bits & (0x80 >> bit)) != 0) put(int64_t{row} + k, left + bit);
      }
    }
  }
}

}  // namespace

void BlockPrint(std::string_view text, std::string_view fill, int row, int column, int attribute) {
  const int page = pc::GetVideoState().active_page;
  if (text.empty()) return;
  const uint8_t ch = FillCharacter(fill);
  const uint8_t attr = static_cast<uint8_t>(attribute & 0xFF);
  ForEachSetPixel(text, row, column, [&](int64_t r, int64_t c) {
    // A cell off the page has no cursor position: it is dropped.
    if (r < 1 || r > pc::kRows || c < 1 || c > pc::kColumns) return;
    // The write takes no position of its own, so the cursor has to be moved first; its coordinates
    // count from 0.
    pc::SetCursorPosition(page, static_cast<int>(r - 1), static_cast<int>(c - 1));
    pc::WriteCharAttr(page, ch, attr);
  });
}

void BlockPrintBuffer(Cells buffer, std::string_view text, std::string_view fill, int row, int column, int attribute) {
  if (text.empty()) return;
  const uint8_t ch = FillCharacter(fill);
  const uint8_t attr = static_cast<uint8_t>(attribute & 0xFF);
  const int64_t cells = static_cast<int64_t>(buffer.size() / 2);
  ForEachSetPixel(text, row, column, [&](int64_t r, int64_t c) {
    // Only the ends of the buffer are checked, so unlike BlockPrint a pixel in column 81 of row 1
    // becomes cell 80, the first of row 2.
    const int64_t cell = (r - 1) * pc::kColumns + (c - 1);
    if (cell < 0 || cell >= cells) return;
    buffer[static_cast<size_t>(cell * 2)] = ch;
    buffer[static_cast<size_t>(cell * 2 + 1)] = attr;
  });
}

}  // namespace screen
