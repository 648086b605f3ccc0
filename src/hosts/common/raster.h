// The text screen as pixels, drawn the way the display adapters draw it: page
// 0's cells, the cursor and the blink phases in, one pixel per dot out. The
// window and browser hosts upload what it draws; tests read it headless.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "hosts/common/palette.h"
#include "pc/machine.h"

namespace hosts {

// The adapter whose text mode is drawn: VGA (colour text, 9x16 cells,
// 720x400), MDA (monochrome text, 9x14 cells, 720x350 in one phosphor colour)
// or CGA (colour text on the 8x8 font, 640x200, every line shown twice:
// 640x400).
using Look = pc::AdapterKind;

struct LookGeometry {
  int cell_width;    // dots
  int cell_height;   // font rows
  int line_repeat;   // pixel lines per font row
  int cursor_first;  // font rows of the underline cursor, inclusive
  int cursor_last;
  int underline_row;  // font row of the monochrome underline, -1 for none
  int width() const { return cell_width * pc::kColumns; }
  int height() const { return cell_height * line_repeat * pc::kRows; }
};
// The adapter's cells and cursor as pixels.
LookGeometry GeometryOf(Look look);

// One uint32_t per pixel, in one of two layouts.
enum class PixelFormat {
  kArgb8888,  // the value 0xAARRGGBB: SDL_PIXELFORMAT_ARGB8888
  kRgba32,    // the bytes R, G, B, A in memory order, whatever the machine's byte
              // order: canvas ImageData, SDL_PIXELFORMAT_RGBA32
};
// An opaque pixel of colour rgb (0xRRGGBB), and back.
uint32_t PackPixel(uint32_t rgb, PixelFormat format);
uint32_t UnpackPixel(uint32_t pixel, PixelFormat format);

// A picture, row by row from the top left.
struct Picture {
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat::kArgb8888;
  std::vector<uint32_t> pixels;
  uint32_t Rgb(int x, int y) const { return UnpackPixel(pixels[static_cast<size_t>(y) * width + x], format); }
};

// Everything the picture of a text screen depends on.
struct TextScreen {
  std::array<uint8_t, pc::kPageBytes> cells{};  // page 0: character, attribute
  pc::Cursor cursor;                            // 0-based
  bool cursor_visible = false;
  bool text_blink_on = true;           // false: the phase that hides blinking characters
  bool cursor_on = true;               // the cursor's blink phase
  bool intensity_backgrounds = false;  // bit 7 selects bright backgrounds, no blinking
};
// The machine's page 0, cursor and blink mode, with the phases of its clock.
TextScreen ScreenOf(const pc::Machine& m);

// How one attribute shows in one blink phase.
struct CellColours {
  uint32_t fg = 0;  // 0xRRGGBB of the glyph, the underline and the cursor
  uint32_t bg = 0;
  bool hidden = false;     // the blink phase hides the glyph and the underline
  bool underline = false;  // monochrome underline
  friend bool operator==(const CellColours&, const CellColours&) = default;
};
// Colour looks: bits 0-3 foreground, 4-6 background; bit 7 blinks, or makes the
// background bright (8-15) when intensity_backgrounds is set.
// Monochrome: attr & 77h = 00h shows nothing (black); 70h is reverse video
// (black on the phosphor); 01h (foreground 1 on background 0) is underlined;
// everything else is the phosphor on black. Bit 3 makes the foreground bright
// (except on reverse, whose foreground is black). Bit 7 blinks the glyph and
// its underline; with intensity_backgrounds it instead makes the background
// bright, which only a reverse cell shows, as its background is the only lit one.
CellColours ColoursOf(Look look, const PhosphorColours& phosphor, uint8_t attr, bool text_blink_on,
                      bool intensity_backgrounds);

// One font row of a cell as the adapter's dots: cell_width bits, the leftmost
// dot the highest. A 9-dot adapter repeats the 8th dot in the 9th for the
// line-drawing codes C0h-DFh, so their lines join; other codes get a blank 9th.
inline uint32_t GlyphDots(uint8_t code, uint8_t bits, int cell_width) {
  if (cell_width == 8) return bits;
  const uint32_t ninth = (code >= 0xC0 && code <= 0xDF) ? (bits & 1u) : 0u;
  return static_cast<uint32_t>(bits) << 1 | ninth;
}
// The font rows of a code in a look's font.
const uint8_t* GlyphRows(Look look, uint8_t code);

// A rectangle of pixels; empty when nothing changed.
struct DirtyRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width == 0 || height == 0; }
  friend bool operator==(const DirtyRect&, const DirtyRect&) = default;
};

// Keeps a picture of the screen and redraws only the cells whose look changed
// since the last Update: new characters or attributes, blinking cells when the
// blink phase turns, the cells the cursor left and reached.
class Rasterizer {
 public:
  explicit Rasterizer(Look look, PixelFormat format = PixelFormat::kArgb8888,
                      PhosphorColours phosphor = kGreenPhosphor);

  const LookGeometry& geometry() const { return geometry_; }
  const Picture& picture() const& { return picture_; }
  Picture picture() && { return std::move(picture_); }
  // Bring the picture up to date and return the pixels redrawn (all of them
  // the first time).
  DirtyRect Update(const TextScreen& screen);

 private:
  void DrawCell(int cell, uint8_t code, const CellColours& colours, bool cursor);

  Look look_;
  LookGeometry geometry_;
  Picture picture_;
  // Each attribute's colours for the four combinations of the blink phase
  // and intensity_backgrounds, indexed blink_on + 2 * intensity.
  std::array<std::array<CellColours, 256>, 4> colour_tables_;
  // What the picture shows: each cell's character and attribute, the colour
  // table used, the cell with the cursor (-1 for none).
  std::array<uint16_t, pc::kPageCells> cells_{};
  int table_ = -1;
  int cursor_cell_ = -1;
};

// The whole picture of one screen.
Picture Render(const TextScreen& screen, Look look, PixelFormat format = PixelFormat::kArgb8888,
               PhosphorColours phosphor = kGreenPhosphor);

}  // namespace hosts
