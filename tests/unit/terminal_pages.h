// Pages of the machine's text screen for the terminal host's tests, and the
// styles a terminal draws them in.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "hosts/terminal/look.h"
#include "pc/machine.h"

namespace terminal_test {

using hosts::terminal::CellContext;
using hosts::terminal::ColourDepth;
using hosts::terminal::GlyphTable;
using hosts::terminal::MakeGlyphTable;
using hosts::terminal::Style;

// A page of the machine's text screen, and the styles a terminal draws it in.
struct Page {
  std::array<uint8_t, pc::kPageBytes> bytes{};
  explicit Page(uint8_t attr = 0x17) {
    for (int i = 0; i < pc::kPageCells; ++i) bytes[2 * i] = ' ', bytes[2 * i + 1] = attr;
  }
  Page& Put(int row, int col, std::string_view cp437, uint8_t attr) {
    for (char c : cp437) {
      bytes[(row * 80 + col) * 2] = static_cast<uint8_t>(c);
      bytes[(row * 80 + col++) * 2 + 1] = attr;
    }
    return *this;
  }
  // glyphs: null for a UTF-8 locale's.
  std::array<Style, pc::kPageCells> Styles(ColourDepth depth, bool blink_on = true,
                                           const GlyphTable* glyphs = nullptr) const {
    static const GlyphTable utf8 = MakeGlyphTable(true, [](char32_t) { return 1; });
    CellContext context;
    context.depth = depth;
    context.glyphs = glyphs != nullptr ? glyphs : &utf8;
    context.blink_on = blink_on;
    std::array<Style, pc::kPageCells> styles;
    for (int i = 0; i < pc::kPageCells; ++i) styles[i] = StyleOf(bytes[2 * i], bytes[2 * i + 1], context);
    return styles;
  }
};

// A change of the kinds the game makes: a whole screen, a card box, a text,
// a few cells.
inline void RandomChange(Page& page, std::mt19937& random) {
  static const uint8_t attrs[] = {0x17, 0x1E, 0x1F, 0x70, 0x74, 0x07, 0x0F, 0x01, 0x00, 0x9F, 0x8E, 0x4F, 0x2A};
  static const std::string glyphs = "  ABCxyz=-\xC4\xB3\xDA\xBF\xC0\xD9\x03\x04\x05\x06\xDB\xB0";
  const auto pick = [&random](size_t n) { return static_cast<int>(random() % n); };
  const auto attr = [&] { return attrs[pick(sizeof attrs)]; };
  switch (pick(6)) {
    case 0:
      page = Page(attr());
      for (int k = 0; k < 40; ++k)
        page.Put(pick(25), pick(70), std::string(static_cast<size_t>(1 + pick(10)), glyphs[pick(glyphs.size())]),
                 attr());
      break;
    case 1:
      for (int r = 0, row = pick(21), col = pick(75), a = attr(); r < 4; ++r)
        page.Put(row + r, col, r == 0 || r == 3 ? "\xDA\xC4\xC4\xC4\xBF" : "\xB3 Q \xB3", static_cast<uint8_t>(a));
      break;
    case 2: page.Put(pick(25), pick(60), "ENTER A GRID NUMBER", attr()); break;
    default:
      for (int k = 0, n = 1 + pick(4); k < n; ++k)
        page.Put(pick(25), pick(80), std::string(1, glyphs[pick(glyphs.size())]), attr());
      break;
  }
}

}  // namespace terminal_test
