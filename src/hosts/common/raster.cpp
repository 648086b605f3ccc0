/*
 * Turns text cells into pixels. The Rasterizer's constructor works out four colour tables once;
 * Update picks one by blink phase and background mode, compares it and the cells with what the
 * last call drew, and has DrawCell paint those that differ into picture_. That works only while
 * cells_, table_ and cursor_cell_ describe what picture_ shows, so Update brings all of them up to
 * date together. Render does the same once with a fresh Rasterizer, and ScreenOf copies a
 * machine's state so that drawing needs no machine.
 */
#include "hosts/common/raster.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "hosts/common/blink.h"
#include "hosts/common/fonts.h"

namespace hosts {

LookGeometry GeometryOf(Look look) {
  const pc::Adapter& a = pc::AdapterOf(look);
  // The CGA's 200 lines are drawn twice, as a VGA shows its modes: every look
  // then has 350 or more lines for a 4:3 picture.
  const int line_repeat = look == Look::kCga ? 2 : 1;
  return {a.cell_width, a.cell_height, line_repeat, a.cursor_first, a.cursor_last, a.underline_row};
}

uint32_t PackPixel(uint32_t rgb, PixelFormat format) {
  rgb &= 0xFFFFFF;
  if (format == PixelFormat::kArgb8888) return 0xFF000000u | rgb;
  const uint32_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  // This format fixes the byte order in memory, so the value depends on the machine: 112233h
  // becomes FF332211h on a little-endian one and 112233FFh on a big-endian one, both stored as 11
  // 22 33 FF.
  if constexpr (std::endian::native == std::endian::little) {
    return 0xFF000000u | b << 16 | g << 8 | r;
  } else {
    return r << 24 | g << 16 | b << 8 | 0xFFu;
  }
}

uint32_t UnpackPixel(uint32_t pixel, PixelFormat format) {
  if (format == PixelFormat::kArgb8888) return pixel & 0xFFFFFF;
  if constexpr (std::endian::native == std::endian::little) {
    return (pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF);
  } else {
    return pixel >> 8;
  }
}

TextScreen ScreenOf(const pc::Machine& m) {
  TextScreen s;
  std::copy_n(m.video.begin(), pc::kPageBytes, s.cells.begin());
  s.cursor = m.cursor[0];
  s.cursor_visible = m.cursor_visible;
  s.text_blink_on = BlinkOn(m);
  s.cursor_on = CursorOn(m);
  s.intensity_backgrounds = m.intensity_backgrounds;
  return s;
}

CellColours ColoursOf(Look look, const PhosphorColours& phosphor, uint8_t attr, bool text_blink_on,
                      bool intensity_backgrounds) {
  const bool hidden = AttributeBlinks(attr, intensity_backgrounds) && !text_blink_on;
  if (look != Look::kMda) {
    // Bit 7 counts towards the background only with intensity_backgrounds: attribute 9Eh then has
    // background 9, and otherwise 1.
    const int bg = intensity_backgrounds ? attr >> 4 : (attr >> 4) & 7;
    return {kVgaPalette[attr & 0x0F], kVgaPalette[bg], hidden, false};
  }
  // The mask drops bits 3 and 7, so 08h, 80h and 88h are black as well, and 09h is underlined like
  // 01h, but bright.
  const int kind = attr & 0x77;
  if (kind == 0x00) return {0x000000, 0x000000, false, false};
  if (kind == 0x70) {
    const bool bright = intensity_backgrounds && (attr & 0x80) != 0;
    return {0x000000, bright ? phosphor.bright : phosphor.normal, hidden, false};
  }
  return {(attr & 0x08) ? phosphor.bright : phosphor.normal, 0x000000, hidden, kind == 0x01};
}

const uint8_t* GlyphRows(Look look, uint8_t code) {
  switch (look) {
    case Look::kVga: return kVgaFont9x16[code].data();
    case Look::kMda: return kMdaFont9x14[code].data();
    case Look::kCga: return kCgaFont8x8[code].data();
  }
  return kVgaFont9x16[code].data();
}

Rasterizer::Rasterizer(Look look, PixelFormat format, PhosphorColours phosphor)
    : look_(look), geometry_(GeometryOf(look)) {
  picture_.width = geometry_.width();
  picture_.height = geometry_.height();
  picture_.format = format;
  picture_.pixels.assign(static_cast<size_t>(picture_.width) * picture_.height, PackPixel(0, format));
  for (int table = 0; table < 4; ++table) {
    for (int attr = 0; attr < 256; ++attr) {
      colour_tables_[table][attr] = ColoursOf(look, phosphor, static_cast<uint8_t>(attr), (table & 1) != 0,
                                              (table & 2) != 0);
    }
  }
}

DirtyRect Rasterizer::Update(const TextScreen& screen) {
  // An attribute's cells are redrawn when its colours change: the blinking
  // ones when the phase turns, those with bit 7 when its meaning changes.
  const int table = (screen.text_blink_on ? 1 : 0) + (screen.intensity_backgrounds ? 2 : 0);
  const std::array<CellColours, 256>& colours = colour_tables_[table];
  std::array<bool, 256> attr_changed;
  for (int attr = 0; attr < 256; ++attr) {
    // table_ is -1 before the first call, which marks every attribute as changed, so even cells
    // equal to the zeros cells_ starts with are drawn.
    attr_changed[attr] = table_ < 0 || colours[attr] != colour_tables_[table_][attr];
  }
  const bool cursor_shown = screen.cursor_visible && screen.cursor_on && screen.cursor.row < pc::kRows &&
                            screen.cursor.col < pc::kColumns;
  const int cursor_cell = cursor_shown ? screen.cursor.row * pc::kColumns + screen.cursor.col : -1;

  // The bounds start inverted: the first redrawn cell sets all four, and a bottom still at -1
  // means that none was redrawn.
  int top = pc::kRows, left = pc::kColumns, bottom = -1, right = -1;
  for (int i = 0; i < pc::kPageCells; ++i) {
    const uint8_t code = screen.cells[2 * i], attr = screen.cells[2 * i + 1];
    const auto cell = static_cast<uint16_t>(code | attr << 8);
    const bool cursor = i == cursor_cell;
    // The cursor test compares this cell's old and new state, so a moved cursor redraws the cell
    // it left and the one it reached, and a resting one causes no redraw.
    if (!attr_changed[attr] && cell == cells_[i] && cursor == (i == cursor_cell_)) continue;
    cells_[i] = cell;
    DrawCell(i, code, colours[attr], cursor);
    const int row = i / pc::kColumns, col = i % pc::kColumns;
    top = std::min(top, row);
    bottom = std::max(bottom, row);
    left = std::min(left, col);
    right = std::max(right, col);
  }
  table_ = table;
  cursor_cell_ = cursor_cell;
  if (bottom < 0) return {};
  // The bounds are inclusive, hence the + 1 below. Row 2, columns 3 to 5, in 9x16 cells with no
  // line repeat gives x 27, y 32, width 27, height 16.
  const int cell_lines = geometry_.cell_height * geometry_.line_repeat;
  return {left * geometry_.cell_width, top * cell_lines, (right - left + 1) * geometry_.cell_width,
          (bottom - top + 1) * cell_lines};
}

void Rasterizer::DrawCell(int cell, uint8_t code, const CellColours& colours, bool cursor) {
  const LookGeometry& g = geometry_;
  const uint8_t* rows = GlyphRows(look_, code);
  const uint32_t fg = PackPixel(colours.fg, picture_.format);
  const uint32_t bg = PackPixel(colours.bg, picture_.format);
  const uint32_t all_dots = (1u << g.cell_width) - 1;
  const size_t stride = static_cast<size_t>(picture_.width);
  const int row = cell / pc::kColumns, col = cell % pc::kColumns;
  uint32_t* line = picture_.pixels.data() + static_cast<size_t>(row) * g.cell_height * g.line_repeat * stride +
                   static_cast<size_t>(col) * g.cell_width;
  for (int r = 0; r < g.cell_height; ++r) {
    uint32_t dots = 0;
    if (!colours.hidden) {
      dots = (colours.underline && r == g.underline_row) ? all_dots : GlyphDots(code, rows[r], g.cell_width);
    }
    // This comes after the hidden test, so that the cursor still shows, in the attribute's
    // foreground colour, over a glyph that is in its hidden phase.
    if (cursor && r >= g.cursor_first && r <= g.cursor_last) dots = all_dots;
    for (int x = 0; x < g.cell_width; ++x) {
      line[x] = (dots >> (g.cell_width - 1 - x)) & 1 ? fg : bg;
    }
    for (int repeat = 1; repeat < g.line_repeat; ++repeat) {
      std::copy_n(line, g.cell_width, line + repeat * stride);
    }
    line += g.line_repeat * stride;
  }
}

Picture Render(const TextScreen& screen, Look look, PixelFormat format, PhosphorColours phosphor) {
  Rasterizer rasterizer(look, format, phosphor);
  rasterizer.Update(screen);
  // The cast selects the && overload of picture(), which moves the pixels out instead of copying
  // them.
  return std::move(rasterizer).picture();
}

}  // namespace hosts
