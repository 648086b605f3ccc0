#include "pc/font8x8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <set>

#include "pc/machine.h"

namespace {

using Rows = std::array<uint8_t, 8>;

struct ExactGlyph {
  uint8_t code;
  const char* name;
  Rows rows;
};

// Glyphs that pin the table down: the banner letters and digits of the BIOS
// graphics table (where '2' and 'S' differ from the CGA card's own ROM, and 'a'
// from the console fonts with plainer lower case), the card symbols and the
// blocks and frames the screens are drawn with.
const ExactGlyph kExact[] = {
    {0x20, "space", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {0x30, "0", {0x7C, 0xC6, 0xCE, 0xDE, 0xF6, 0xE6, 0x7C, 0x00}},
    {0x31, "1", {0x30, 0x70, 0x30, 0x30, 0x30, 0x30, 0xFC, 0x00}},
    {0x32, "2", {0x78, 0xCC, 0x0C, 0x38, 0x60, 0xCC, 0xFC, 0x00}},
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

TEST(Font8x8, EveryCodeHasItsOwnGlyph) {
  // A short or shifted table leaves empty or repeated entries: only NUL, space
  // and the non-breaking space (255) are blank, and no two other codes share a
  // glyph (so the upper half is no copy of the lower).
  ASSERT_EQ(pc::kFont8x8.size(), 256u);
  std::set<Rows> seen;
  for (int code = 0; code < 256; ++code) {
    const Rows& rows = pc::kFont8x8[code];
    const bool blank = rows == Rows{};
    EXPECT_EQ(blank, code == 0 || code == 0x20 || code == 0xFF) << "code " << code;
    if (!blank) {
      EXPECT_TRUE(seen.insert(rows).second) << "code " << code << " repeats a glyph";
    }
  }
}

TEST(Font8x8, GlyphServiceReadsTheTable) {
  for (int code = 0; code < 256; ++code) {
    const auto glyph = pc::Glyph(static_cast<uint8_t>(code));
    EXPECT_TRUE(std::equal(glyph.begin(), glyph.end(), pc::kFont8x8[code].begin()))
        << "code " << code;
  }
}

int Ink(const Rows& rows) {
  int n = 0;
  for (uint8_t r : rows) n += std::popcount(r);
  return n;
}

TEST(Font8x8, ShadesDarkenAndHalfBlocksTile) {
  EXPECT_LT(Ink(pc::kFont8x8[0xB0]), Ink(pc::kFont8x8[0xB1]));
  EXPECT_LT(Ink(pc::kFont8x8[0xB1]), Ink(pc::kFont8x8[0xB2]));
  EXPECT_LT(Ink(pc::kFont8x8[0xB2]), Ink(pc::kFont8x8[0xDB]));
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(pc::kFont8x8[0xDC][row] ^ pc::kFont8x8[0xDF][row], 0xFF) << "row " << row;
    EXPECT_EQ(pc::kFont8x8[0xDD][row] ^ pc::kFont8x8[0xDE][row], 0xFF) << "row " << row;
  }
}

// Box-drawing pieces, 179 to 218: for each, the line (0 none, 1 single,
// 2 double) that leaves the cell on the left, right, top and bottom edge.
struct BoxPiece {
  uint8_t code;
  int left, right, up, down;
};

const BoxPiece kBox[] = {
    {179, 0, 0, 1, 1}, {180, 1, 0, 1, 1}, {181, 2, 0, 1, 1}, {182, 1, 0, 2, 2},
    {183, 1, 0, 0, 2}, {184, 2, 0, 0, 1}, {185, 2, 0, 2, 2}, {186, 0, 0, 2, 2},
    {187, 2, 0, 0, 2}, {188, 2, 0, 2, 0}, {189, 1, 0, 2, 0}, {190, 2, 0, 1, 0},
    {191, 1, 0, 0, 1}, {192, 0, 1, 1, 0}, {193, 1, 1, 1, 0}, {194, 1, 1, 0, 1},
    {195, 0, 1, 1, 1}, {196, 1, 1, 0, 0}, {197, 1, 1, 1, 1}, {198, 0, 2, 1, 1},
    {199, 0, 1, 2, 2}, {200, 0, 2, 2, 0}, {201, 0, 2, 0, 2}, {202, 2, 2, 2, 0},
    {203, 2, 2, 0, 2}, {204, 0, 2, 2, 2}, {205, 2, 2, 0, 0}, {206, 2, 2, 2, 2},
    {207, 2, 2, 1, 0}, {208, 1, 1, 2, 0}, {209, 2, 2, 0, 1}, {210, 1, 1, 0, 2},
    {211, 0, 1, 2, 0}, {212, 0, 2, 1, 0}, {213, 0, 2, 0, 1}, {214, 0, 1, 0, 2},
    {215, 1, 1, 2, 2}, {216, 2, 2, 1, 1}, {217, 1, 0, 1, 0}, {218, 0, 1, 0, 1},
};

// The pixels of one pixel column, as a byte with bit 7 the top row.
uint8_t Column(const Rows& rows, int col) {
  uint8_t bits = 0;
  for (int row = 0; row < 8; ++row) {
    if (rows[row] & (0x80 >> col)) bits = static_cast<uint8_t>(bits | (0x80 >> row));
  }
  return bits;
}

TEST(Font8x8, BoxDrawingPiecesJoinAtTheirEdges) {
  const Rows& horizontal = pc::kFont8x8[196];         // ─
  const Rows& double_horizontal = pc::kFont8x8[205];  // ═
  const Rows& vertical = pc::kFont8x8[179];           // │
  const Rows& double_vertical = pc::kFont8x8[186];    // ║
  // What each kind of line looks like where it crosses a cell edge.
  const std::array<uint8_t, 3> across_side = {0, Column(horizontal, 0), Column(double_horizontal, 0)};
  const std::array<uint8_t, 3> across_top = {0, vertical[0], double_vertical[0]};
  ASSERT_EQ(std::popcount(across_side[1]), 1);
  ASSERT_EQ(std::popcount(across_side[2]), 2);
  ASSERT_EQ(std::popcount(across_top[1]), 2);
  ASSERT_EQ(std::popcount(across_top[2]), 4);
  // ─ runs the full width on the row where ┼ has its horizontal stroke.
  for (int row = 0; row < 8; ++row) {
    const bool on_line = (across_side[1] & (0x80 >> row)) != 0;
    EXPECT_EQ(horizontal[row], on_line ? 0xFF : 0x00) << "row " << row;
    EXPECT_EQ(pc::kFont8x8[197][row] == 0xFF, on_line) << "row " << row;
  }
  for (const BoxPiece& p : kBox) {
    const Rows& g = pc::kFont8x8[p.code];
    EXPECT_EQ(Column(g, 0), across_side[p.left]) << "left edge of " << int{p.code};
    EXPECT_EQ(Column(g, 7), across_side[p.right]) << "right edge of " << int{p.code};
    EXPECT_EQ(g[0], across_top[p.up]) << "top edge of " << int{p.code};
    EXPECT_EQ(g[7], across_top[p.down]) << "bottom edge of " << int{p.code};
  }
}

}  // namespace
