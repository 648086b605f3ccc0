// How a PC text cell looks on a terminal: the glyph of its code, the colours or
// monochrome renditions of its attribute, the blink phase. Pure decisions, so
// the renderer, the closing screen and the tests share one table of them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "pc/machine.h"

namespace hosts::terminal {

// What the terminal can show, chosen once at start-up.
enum class ColourDepth {
  kMono,      // no colours (or NO_COLOR): monochrome monitor renditions
  kAnsi8,     // the eight ANSI colours, bold for the bright foregrounds
  kXterm256,  // the fixed part of the xterm 256-colour palette (16 to 255)
  kDirect,    // 24-bit colour: the PC's own values
};

// Renditions a cell may carry besides its colours.
inline constexpr uint8_t kBold = 1;
inline constexpr uint8_t kReverse = 2;
inline constexpr uint8_t kUnderline = 4;
// Drawn in the terminal's line-drawing set (smacs ... rmacs).
inline constexpr uint8_t kLineDrawing = 8;

// A colour: a number of the terminal's palette, a 24-bit value (Rgb), or the
// terminal's own default colour.
using Colour = int32_t;
inline constexpr Colour kDefaultColour = -1;
inline constexpr Colour kRgbColour = 0x1000000;
constexpr Colour Rgb(uint32_t rgb) { return kRgbColour | static_cast<Colour>(rgb & 0xFFFFFF); }
constexpr bool IsRgb(Colour c) { return c >= kRgbColour; }

// What the terminal draws a character with: colours and renditions.
struct Pen {
  Colour fg = kDefaultColour;
  Colour bg = kDefaultColour;
  uint8_t renditions = 0;
  friend bool operator==(const Pen&, const Pen&) = default;
};

// One cell as the terminal draws it.
struct Style {
  char32_t glyph = U' ';
  Pen pen;
  friend bool operator==(const Style&, const Style&) = default;
};

// Nearest entry of the fixed xterm palette (16 to 255) to a PC colour; the
// themeable 0 to 15 are never used, so the game looks the same in every theme.
int XtermColour(int pc_colour);
// ANSI colour (0 black, 1 red, ... 7 white) of the low three bits of a PC colour.
int AnsiColour(int pc_colour);

// Code page 437 glyphs for the terminal: Unicode in a UTF-8 locale (a glyph the
// locale cannot show one column wide falls back); otherwise the frames, lines,
// blocks and the few signs the terminal's line-drawing set has (acsc: its
// pairs of the vt100's character and its own), ASCII approximations for the
// rest. A glyph of the line-drawing set is LineDrawingGlyph(the byte to send).
using GlyphTable = std::array<char32_t, 256>;
GlyphTable MakeGlyphTable(bool utf8, int (*columns)(char32_t), std::string_view acsc = {});
char AsciiGlyph(uint8_t code);
// The vt100 line-drawing character (acsc's first of a pair) a code page 437
// code is drawn with, or 0 where there is none: the double and mixed lines
// as single ones, the shades as the checkerboard.
char Vt100LineDrawing(uint8_t code);
inline constexpr char32_t kLineDrawingGlyph = 0x200000;  // beyond Unicode
constexpr char32_t LineDrawingGlyph(uint8_t byte) { return kLineDrawingGlyph | byte; }
constexpr bool IsLineDrawing(char32_t glyph) { return (glyph & kLineDrawingGlyph) != 0; }
// A glyph as the bytes the terminal is sent: UTF-8, or the line-drawing
// set's byte.
void AppendGlyph(std::string& out, char32_t glyph);
inline size_t GlyphBytes(char32_t glyph) {
  return glyph < 0x80 || IsLineDrawing(glyph) ? 1 : glyph < 0x800 ? 2 : glyph < 0x10000 ? 3 : 4;
}

struct CellContext {
  ColourDepth depth = ColourDepth::kXterm256;
  const GlyphTable* glyphs = nullptr;
  // The line-drawing set in and out (smacs, rmacs), for the closing picture.
  std::string_view line_drawing_on, line_drawing_off;
  bool blink_on = true;
  bool intensity_backgrounds = false;  // bit 7 is a bright background, not blinking
};

Style StyleOf(uint8_t code, uint8_t attr, const CellContext& context);
// Whether the cell looks different in the two blink phases.
bool CellBlinks(uint8_t code, uint8_t attr, const CellContext& context);
bool PageBlinks(std::span<const uint8_t> page, const CellContext& context);

// The SGR parameters of a colour as foreground or background: "31", "38;5;19",
// "48;2;0;0;170".
std::string SgrColour(Colour c, bool foreground);
// The SGR sequence (ECMA-48) that sets a pen's colours and renditions from a
// reset state, e.g. "\x1b[0;1;38;5;227;48;5;19m".
std::string Sgr(const Pen& pen);

// The closing picture left on the terminal after the program: the rows of the
// page above the cursor's row (at most width columns of them), printed from the
// top left of a cleared screen, so that whatever follows starts on the
// cursor's row. Empty when the cursor is on the first row.
std::string ClosingScreen(std::span<const uint8_t> page, pc::Cursor cursor, const CellContext& context, int width);

}  // namespace hosts::terminal
