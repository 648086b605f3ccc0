#include "pc/font8x8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <set>
#include <vector>

#include "hosts/common/fonts.h"
#include "hosts/common/raster.h"
#include "pc/machine.h"

namespace {

using Rows = std::array<uint8_t, 8>;

struct ExactGlyph {
  uint8_t code;
  const char* name;
  Rows rows;
};

// Glyphs that pin the machine's table down: the banner letters and digits of
// the BIOS graphics table (where the club, the spade, the sun and 'S' differ
// from the CGA card's own ROM), the card symbols and the blocks and frames the
// screens are drawn with.
const ExactGlyph kExact[] = {
    {0x20, "space", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {0x30, "0", {0x7C, 0xC6, 0xCE, 0xDE, 0xF6, 0xE6, 0x7C, 0x00}},
    {0x31, "1", {0x30, 0x70, 0x30, 0x30, 0x30, 0x30, 0xFC, 0x00}},
    {0x32, "2", {0x78, 0xCC, 0x0C, 0x38, 0x60, 0xC4, 0xFC, 0x00}},
    {0x37, "7", {0xFC, 0xCC, 0x0C, 0x18, 0x30, 0x30, 0x30, 0x00}},
    {0x39, "9", {0x78, 0xCC, 0xCC, 0x7C, 0x0C, 0x18, 0x70, 0x00}},
    {0x41, "A", {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}},
    {0x53, "S", {0x78, 0xCC, 0xE0, 0x70, 0x1C, 0xCC, 0x78, 0x00}},
    {0x54, "T", {0xFC, 0xB4, 0x30, 0x30, 0x30, 0x30, 0x78, 0x00}},
    {0x61, "a", {0x00, 0x00, 0x78, 0x0C, 0x7C, 0xCC, 0x76, 0x00}},
    {0x03, "heart", {0x6C, 0xFE, 0xFE, 0xFE, 0x7C, 0x38, 0x10, 0x00}},
    {0x04, "diamond", {0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10, 0x00}},
    {0x05, "club", {0x38, 0x7C, 0x38, 0xFE, 0xFE, 0x7C, 0x38, 0x7C}},
    {0x06, "spade", {0x10, 0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x7C}},
    {0xB0, "light shade", {0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88}},
    {0xB1, "medium shade", {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}},
    {0xC9, "double down and right", {0x00, 0x00, 0x3F, 0x30, 0x37, 0x36, 0x36, 0x36}},
    {0xDB, "full block", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {0xDC, "lower half block", {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
    {0xDD, "left half block", {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}},
    {0xDE, "right half block", {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}},
    {0xDF, "upper half block", {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}},
};

TEST(Font8x8, GlyphsThatMustBeExact) {
  for (const ExactGlyph& g : kExact) {
    EXPECT_EQ(pc::kFont8x8[g.code], g.rows) << "code " << int{g.code} << " (" << g.name << ")";
  }
}

TEST(Font8x8, BiosTableBelowTheCgaRomAbove) {
  // The machine's table is the CGA ROM's but for the four lower-half glyphs
  // the BIOS graphics table draws its own way.
  const std::set<int> bios_only = {0x05, 0x06, 0x0F, 0x53};
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(pc::kFont8x8[code] != hosts::kCgaFont8x8[code], bios_only.count(code) == 1) << "code " << code;
  }
}

TEST(Font8x8, GlyphServiceReadsTheTable) {
  for (int code = 0; code < 256; ++code) {
    const auto glyph = pc::Glyph(static_cast<uint8_t>(code));
    EXPECT_TRUE(std::equal(glyph.begin(), glyph.end(), pc::kFont8x8[code].begin())) << "code " << code;
  }
}

// Every table, as the adapter shows it: dots per row (the 9th by the adapter's
// rule) and rows per glyph.
struct Font {
  const char* name;
  int width;
  int height;
  const uint8_t* (*rows)(uint8_t code);
  uint32_t Dots(uint8_t code, int row) const { return hosts::GlyphDots(code, rows(code)[row], width); }
  std::vector<uint32_t> Glyph(uint8_t code) const {
    std::vector<uint32_t> g;
    for (int row = 0; row < height; ++row) g.push_back(Dots(code, row));
    return g;
  }
  // One dot column of a glyph, bit `height - 1` the top row.
  uint32_t Column(uint8_t code, int col) const {
    uint32_t bits = 0;
    for (int row = 0; row < height; ++row) bits = bits << 1 | ((Dots(code, row) >> (width - 1 - col)) & 1);
    return bits;
  }
  uint32_t AllDots() const { return (1u << width) - 1; }
};

const Font kFonts[] = {
    {"machine 8x8", 8, 8, [](uint8_t c) { return pc::kFont8x8[c].data(); }},
    {"VGA 9x16", 9, 16, [](uint8_t c) { return hosts::GlyphRows(hosts::Look::kVga, c); }},
    {"MDA 9x14", 9, 14, [](uint8_t c) { return hosts::GlyphRows(hosts::Look::kMda, c); }},
    {"CGA 8x8", 8, 8, [](uint8_t c) { return hosts::GlyphRows(hosts::Look::kCga, c); }},
};

TEST(Fonts, EveryCodeHasItsOwnGlyph) {
  // A short or shifted table leaves empty or repeated entries: only NUL, space
  // and the no-break space (255) are blank, and no two other codes share a
  // glyph (so the upper half is no copy of the lower).
  for (const Font& font : kFonts) {
    std::set<std::vector<uint32_t>> seen;
    for (int code = 0; code < 256; ++code) {
      const auto glyph = font.Glyph(static_cast<uint8_t>(code));
      const bool blank = std::all_of(glyph.begin(), glyph.end(), [](uint32_t r) { return r == 0; });
      EXPECT_EQ(blank, code == 0 || code == 0x20 || code == 0xFF) << font.name << " code " << code;
      if (!blank) {
        EXPECT_TRUE(seen.insert(glyph).second) << font.name << " code " << code << " repeats a glyph";
      }
    }
  }
}

struct HostGlyph {
  hosts::Look look;
  uint8_t code;
  const char* name;
  std::vector<uint8_t> rows;
};

// The text fonts' own shapes: the MDA draws its letters a dot further right
// than the VGA, and its '_' lies on the row where it draws the underline.
const HostGlyph kHostGlyphs[] = {
    {hosts::Look::kVga,
     0x41,
     "A",
     {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0, 0, 0, 0}},
    {hosts::Look::kVga, 0x03, "heart", {0, 0, 0, 0, 0x6C, 0xFE, 0xFE, 0xFE, 0xFE, 0x7C, 0x38, 0x10, 0, 0, 0, 0}},
    {hosts::Look::kVga, 0x5F, "_", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0}},
    {hosts::Look::kVga,
     0xB0,
     "light shade",
     {0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44}},
    {hosts::Look::kMda, 0x41, "A", {0x00, 0x00, 0x08, 0x1C, 0x36, 0x63, 0x63, 0x7F, 0x63, 0x63, 0x63, 0, 0, 0}},
    {hosts::Look::kMda, 0x03, "heart", {0, 0, 0, 0x36, 0x7F, 0x7F, 0x7F, 0x7F, 0x3E, 0x1C, 0x08, 0, 0, 0}},
    {hosts::Look::kMda, 0x5F, "_", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0}},
    {hosts::Look::kCga, 0x05, "club", {0x38, 0x7C, 0x38, 0xFE, 0xFE, 0xD6, 0x10, 0x38}},
    {hosts::Look::kCga, 0x53, "S", {0x78, 0xCC, 0x60, 0x30, 0x18, 0xCC, 0x78, 0x00}},
};

TEST(Fonts, TextFontGlyphs) {
  for (const HostGlyph& g : kHostGlyphs) {
    const uint8_t* rows = hosts::GlyphRows(g.look, g.code);
    EXPECT_EQ(std::vector<uint8_t>(rows, rows + g.rows.size()), g.rows)
        << "look " << static_cast<int>(g.look) << " code " << int{g.code} << " (" << g.name << ")";
  }
  EXPECT_EQ(hosts::GeometryOf(hosts::Look::kMda).underline_row, 12);
}

int Ink(const Font& font, uint8_t code) {
  int n = 0;
  for (int row = 0; row < font.height; ++row) n += std::popcount(font.Dots(code, row));
  return n;
}

TEST(Fonts, ShadesDarkenAndBlocksTile) {
  for (const Font& font : kFonts) {
    EXPECT_LT(Ink(font, 0xB0), Ink(font, 0xB1)) << font.name;
    EXPECT_LT(Ink(font, 0xB1), Ink(font, 0xB2)) << font.name;
    EXPECT_LT(Ink(font, 0xB2), Ink(font, 0xDB)) << font.name;
    // The blocks fill the whole cell, 9th dot included, so they join.
    for (int row = 0; row < font.height; ++row) {
      EXPECT_EQ(font.Dots(0xDB, row), font.AllDots()) << font.name << " row " << row;
      EXPECT_EQ(font.Dots(0xDC, row) ^ font.Dots(0xDF, row), font.AllDots()) << font.name << " row " << row;
      EXPECT_EQ(font.Dots(0xDD, row) | font.Dots(0xDE, row), font.AllDots()) << font.name << " row " << row;
      EXPECT_EQ(font.Dots(0xDD, row) & font.Dots(0xDE, row), 0u) << font.name << " row " << row;
    }
  }
}

// Box-drawing pieces, 179 to 218: for each, the line (0 none, 1 single,
// 2 double) that leaves the cell on the left, right, top and bottom edge.
struct BoxPiece {
  uint8_t code;
  int left, right, up, down;
};

const BoxPiece kBox[] = {
    {179, 0, 0, 1, 1}, {180, 1, 0, 1, 1}, {181, 2, 0, 1, 1}, {182, 1, 0, 2, 2}, {183, 1, 0, 0, 2}, {184, 2, 0, 0, 1},
    {185, 2, 0, 2, 2}, {186, 0, 0, 2, 2}, {187, 2, 0, 0, 2}, {188, 2, 0, 2, 0}, {189, 1, 0, 2, 0}, {190, 2, 0, 1, 0},
    {191, 1, 0, 0, 1}, {192, 0, 1, 1, 0}, {193, 1, 1, 1, 0}, {194, 1, 1, 0, 1}, {195, 0, 1, 1, 1}, {196, 1, 1, 0, 0},
    {197, 1, 1, 1, 1}, {198, 0, 2, 1, 1}, {199, 0, 1, 2, 2}, {200, 0, 2, 2, 0}, {201, 0, 2, 0, 2}, {202, 2, 2, 2, 0},
    {203, 2, 2, 0, 2}, {204, 0, 2, 2, 2}, {205, 2, 2, 0, 0}, {206, 2, 2, 2, 2}, {207, 2, 2, 1, 0}, {208, 1, 1, 2, 0},
    {209, 2, 2, 0, 1}, {210, 1, 1, 0, 2}, {211, 0, 1, 2, 0}, {212, 0, 2, 1, 0}, {213, 0, 2, 0, 1}, {214, 0, 1, 0, 2},
    {215, 1, 1, 2, 2}, {216, 2, 2, 1, 1}, {217, 1, 0, 1, 0}, {218, 0, 1, 0, 1},
};

TEST(Fonts, BoxDrawingPiecesJoinAtTheirEdges) {
  // On a 9-dot adapter this holds only because the 9th dot repeats the 8th
  // for C0h-DFh: every piece with a line to the right is in that range, and
  // the pieces of B3h-BFh have none.
  for (const Font& font : kFonts) {
    // What each kind of line looks like where it crosses a cell edge.
    const std::array<uint32_t, 3> across_side = {0, font.Column(196, 0), font.Column(205, 0)};
    const std::array<uint32_t, 3> across_top = {0, font.Dots(179, 0), font.Dots(186, 0)};
    ASSERT_EQ(std::popcount(across_side[1]), 1) << font.name;
    ASSERT_EQ(std::popcount(across_side[2]), 2) << font.name;
    ASSERT_EQ(std::popcount(across_top[1]), 2) << font.name;
    ASSERT_EQ(std::popcount(across_top[2]), 4) << font.name;
    for (int row = 0; row < font.height; ++row) {
      // ─ runs the full width, 9th dot included, on the row of ┼'s stroke.
      const bool on_line = (across_side[1] >> (font.height - 1 - row)) & 1;
      EXPECT_EQ(font.Dots(196, row), on_line ? font.AllDots() : 0u) << font.name << " row " << row;
      EXPECT_EQ(font.Dots(197, row) == font.AllDots(), on_line) << font.name << " row " << row;
    }
    for (const BoxPiece& p : kBox) {
      EXPECT_EQ(font.Column(p.code, 0), across_side[p.left]) << font.name << " left edge of " << int{p.code};
      EXPECT_EQ(font.Column(p.code, font.width - 1), across_side[p.right])
          << font.name << " right edge of " << int{p.code};
      EXPECT_EQ(font.Dots(p.code, 0), across_top[p.up]) << font.name << " top edge of " << int{p.code};
      EXPECT_EQ(font.Dots(p.code, font.height - 1), across_top[p.down])
          << font.name << " bottom edge of " << int{p.code};
    }
  }
}

TEST(Fonts, NinthDotRepeatsTheEighthForLineDrawingOnly) {
  struct Case {
    uint8_t code;
    uint8_t bits;
    uint32_t dots;
  };
  const Case cases[] = {
      {0xC4, 0xFF, 0x1FF}, {0xC0, 0x01, 0x003}, {0xDF, 0xFF, 0x1FF}, {0xDF, 0x01, 0x003},
      {0xBF, 0xFF, 0x1FE}, {0xE0, 0xFF, 0x1FE}, {0x41, 0x01, 0x002}, {0xC4, 0xFE, 0x1FC},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hosts::GlyphDots(c.code, c.bits, 9), c.dots) << "code " << int{c.code};
    EXPECT_EQ(hosts::GlyphDots(c.code, c.bits, 8), c.bits) << "code " << int{c.code};
  }
}

}  // namespace
