/*
 * Paints the icon on a grid of dots from back to front, then enlarges it by repeating each dot and
 * packs the pixels in the format asked for. Later steps paint over earlier ones, so their order in
 * MakeIcon matters.
 */
#include "hosts/common/icon.h"

#include "hosts/common/fonts.h"
#include "hosts/common/palette.h"

namespace hosts {

namespace {

constexpr uint8_t kAce = 'A';
constexpr uint8_t kHeart = 0x03;
constexpr uint32_t kBoard = kVgaPalette[1];  // the board's blue
constexpr uint32_t kCard = kVgaPalette[15];
constexpr uint32_t kEdge = kVgaPalette[7];
constexpr uint32_t kRed = kVgaPalette[4];

// The design, one colour a dot.
struct Design {
  uint32_t dots[kIconDots][kIconDots];

  // Right and bottom are included. Nothing is clipped, so the rectangle must lie within 0 to
  // kIconDots - 1.
  void Fill(int left, int top, int right, int bottom, uint32_t rgb) {
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) dots[y][x] = rgb;
  }
  // An 8x8 glyph, each of its dots size x size.
  void Glyph(uint8_t code, int left, int top, int size, uint32_t rgb) {
    // Bit 0x80 of a row is its leftmost dot. Clear bits paint nothing and leave the card showing
    // through.
    const auto& rows = kCgaFont8x8[code];
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        if (rows[r] & (0x80 >> c))
          Fill(left + c * size, top + r * size, left + (c + 1) * size - 1, top + (r + 1) * size - 1, rgb);
  }
};

}  // namespace

Picture MakeIcon(int scale, PixelFormat format) {
  Design d{};
  d.Fill(0, 0, kIconDots - 1, kIconDots - 1, kBoard);
  // The card, its corners cut.
  d.Fill(5, 2, 26, 29, kEdge);
  // One dot smaller on each side than the fill before it, which leaves a one-dot edge.
  d.Fill(6, 3, 25, 28, kCard);
  constexpr int kCorners[4][2] = {{5, 2}, {26, 2}, {5, 29}, {26, 29}};
  // The pairs are x, y, while dots is indexed by row first.
  for (const auto& corner : kCorners) d.dots[corner[1]][corner[0]] = kBoard;
  d.Glyph(kAce, 7, 4, 1, kRed);
  // At size 2 the glyph covers 8 to 23 across and 12 to 27 down, inside the white of the card and
  // just below the letter, which ends at row 11.
  d.Glyph(kHeart, 8, 12, 2, kRed);

  Picture p;
  p.width = p.height = kIconDots * scale;
  p.format = format;
  p.pixels.resize(static_cast<size_t>(p.width) * p.height);
  // Integer division finds the dot: at scale 2, pixels 6 and 7 both read dot 3.
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      p.pixels[static_cast<size_t>(y) * p.width + x] = PackPixel(d.dots[y / scale][x / scale], format);
  return p;
}

}  // namespace hosts
