/*
 * Turns the PC's text cells, a character code and an attribute byte each, into what a terminal can
 * show. MakeGlyphTable settles once how each code is drawn; StyleOf then joins that table, reached
 * through the context, with the attribute and the colour depth to give a glyph and a pen. Sgr and
 * AppendGlyph write these as bytes, and ClosingScreen runs the whole path over the rows above the
 * cursor. The blink tests also go through StyleOf, so they agree with what is drawn.
 */
#include "hosts/terminal/look.h"

#include "hosts/common/blink.h"
#include "hosts/common/cp437.h"
#include "hosts/common/palette.h"

namespace hosts::terminal {

namespace {

// Takes 16 to 255 only: the 6 x 6 x 6 cube, then the grey ramp from 232. Index 196 leaves 180
// after the 16 is taken off, so the levels are 5, 0, 0 and the colour is FF0000.
uint32_t XtermRgb(int index) {
  if (index >= 232) {
    const uint32_t v = static_cast<uint32_t>(8 + 10 * (index - 232));
    return v << 16 | v << 8 | v;
  }
  static constexpr std::array<uint32_t, 6> kLevel = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};
  const int i = index - 16;
  return kLevel[i / 36] << 16 | kLevel[i / 6 % 6] << 8 | kLevel[i % 6];
}

int Distance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int x = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    d += x * x;
  }
  return d;
}

// The PC's colour order (blue, green, cyan, red, magenta, brown, grey) against
// the ANSI order (red, green, yellow, blue, magenta, cyan, white).
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// ASCII stand-ins for the codes that are not ASCII, 16 to a line.
constexpr std::string_view kAsciiLow =  // 0 to 31
    " oohdcs**oomfdd*><|!PS_|^v><L-^v";
constexpr std::string_view kAsciiHigh =  // 128 to 255
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++-++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";

// AsciiGlyph indexes both tables without a bounds check, so a character lost in an edit must stop
// the build.
static_assert(kAsciiLow.size() == 32 && kAsciiHigh.size() == 128);

}  // namespace

int XtermColour(int pc_colour) {
  static const std::array<int, 16> nearest = [] {
    std::array<int, 16> table{};
    for (int c = 0; c < 16; ++c) {
      const uint32_t rgb = kVgaPalette[c];
      int best = 16;
      // The search leaves out 0 to 15, which users commonly recolour. For AA0000, index 124
      // (AF0000) is at distance 25 and 870000 at 1225, so 124 wins; on a tie the lower index
      // stays.
      for (int i = 17; i < 256; ++i)
        if (Distance(XtermRgb(i), rgb) < Distance(XtermRgb(best), rgb)) best = i;
      table[c] = best;
    }
    return table;
  }();
  return nearest[pc_colour & 15];
}

int AnsiColour(int pc_colour) { return kAnsiOfPc[pc_colour & 7]; }

char AsciiGlyph(uint8_t code) {
  if (code < 32) return kAsciiLow[code];
  if (code < 127) return static_cast<char>(code);
  if (code == 127) return '^';
  return kAsciiHigh[code - 128];
}

// Returns 0 where the vt100 set has no counterpart, which is not the character '0' that stands for
// the blocks. Double lines fall back to single ones: C4 and CD both give 'q'.
char Vt100LineDrawing(uint8_t code) {
  // 0xB0 to 0xDF: shades, lines and corners, blocks; 16 to a line.
  static constexpr std::string_view kBoxes =
      "aaaxuuukkuxkjjjk"  // B0 ░▒▓│┤╡╢╖╕╣║╗╝╜╛┐
      "mvwtqnttmlvwtqnv"  // C0 └┴┬├─┼╞╟╚╔╩╦╠═╬╧
      "vwwmmllnnjl00000"  // D0 ╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀
      ;
  static_assert(kBoxes.size() == 48);
  if (code >= 0xB0 && code < 0xE0) return kBoxes[code - 0xB0];
  switch (code) {
    case 0x04: return '`';  // ♦
    case 0x18: return '-';  // ↑
    case 0x19: return '.';  // ↓
    case 0x1A: return '+';  // →
    case 0x1B: return ',';  // ←
    case 0x9C: return '}';  // £
    case 0xE3: return '{';  // π
    case 0xF1: return 'g';  // ±
    case 0xF2: return 'z';  // ≥
    case 0xF3: return 'y';  // ≤
    case 0xF8: return 'f';  // °
    case 0xF9:              // ∙
    case 0xFA: return '~';  // ·
    default: return 0;
  }
}

GlyphTable MakeGlyphTable(bool utf8, int (*columns)(char32_t), std::string_view acsc) {
  std::array<uint8_t, 128> drawn_as{};  // the terminal's byte for each vt100 character
  // acsc holds pairs, the vt100 character and then the terminal's byte for it. An odd last
  // character is ignored, and an entry left at 0 means the terminal does not offer that character.
  for (size_t i = 0; i + 1 < acsc.size(); i += 2)
    if (static_cast<uint8_t>(acsc[i]) < 128)
      drawn_as[static_cast<uint8_t>(acsc[i])] = static_cast<uint8_t>(acsc[i + 1]);
  GlyphTable table{};
  for (int code = 0; code < 256; ++code) {
    const char32_t u = Cp437ToUnicode(static_cast<uint8_t>(code));
    const bool shown = utf8 && (u < 0x80 || columns(u) == 1);
    const uint8_t vt100 = static_cast<uint8_t>(Vt100LineDrawing(static_cast<uint8_t>(code)));
    if (shown) table[code] = u;
    else if (!utf8 && vt100 != 0 && drawn_as[vt100] != 0) table[code] = LineDrawingGlyph(drawn_as[vt100]);
    else table[code] = static_cast<char32_t>(AsciiGlyph(static_cast<uint8_t>(code)));
  }
  return table;
}

void AppendGlyph(std::string& out, char32_t glyph) {
  if (IsLineDrawing(glyph)) out += static_cast<char>(glyph & 0xFF);
  else AppendUtf8(out, glyph);
}

Style StyleOf(uint8_t code, uint8_t attr, const CellContext& context) {
  const bool blinking = AttributeBlinks(attr, context.intensity_backgrounds);
  // In the blink's off phase the foreground is drawn in the background colour.
  const bool glyph_hidden = blinking && !context.blink_on;
  Style s;
  s.glyph = glyph_hidden ? U' ' : (*context.glyphs)[code];
  // Tested on the glyph after hiding, so a blinked-out cell is a plain space outside line drawing.
  if (IsLineDrawing(s.glyph)) s.pen.renditions = kLineDrawing;

  switch (context.depth) {
    case ColourDepth::kMono: {
      // The monochrome adapter: grey on black, black on grey, underline for
      // foreground 1 on black, nothing at all for black on black.
      const int low = attr & 0x77;
      // The mask drops the intensity and blink bits, so 08, 80 and 88 are as blank as 00.
      if (low == 0x00) {
        s.glyph = U' ';
        s.pen.renditions = 0;
        return s;
      }
      if (low == 0x70) {
        s.pen.renditions |= kReverse;
      } else {
        if (attr & 0x08) s.pen.renditions |= kBold;
        // An underline would still show beneath the space of a hidden glyph.
        if (low == 0x01 && !glyph_hidden) s.pen.renditions |= kUnderline;
      }
      return s;
    }
    case ColourDepth::kXterm256: {
      s.pen.fg = XtermColour(attr & 0x0F);
      s.pen.bg = XtermColour(context.intensity_backgrounds ? attr >> 4 : (attr >> 4) & 7);
      return s;
    }
    case ColourDepth::kDirect: {
      s.pen.fg = Rgb(kVgaPalette[attr & 0x0F]);
      s.pen.bg = Rgb(kVgaPalette[context.intensity_backgrounds ? attr >> 4 : (attr >> 4) & 7]);
      return s;
    }
    case ColourDepth::kAnsi8: {
      s.pen.fg = AnsiColour(attr & 7);
      // Backgrounds have no intensity here, while a bright foreground becomes bold: attribute 9E
      // gives background 4, foreground 3 and bold.
      s.pen.bg = AnsiColour((attr >> 4) & 7);
      if (attr & 0x08) s.pen.renditions |= kBold;
      return s;
    }
  }
  return s;
}

// Compares both phases, so a blinking space, which looks the same in each, does not count; the
// context's own blink_on has no effect.
bool CellBlinks(uint8_t code, uint8_t attr, const CellContext& context) {
  if (!AttributeBlinks(attr, context.intensity_backgrounds)) return false;
  CellContext on = context, off = context;
  on.blink_on = true;
  off.blink_on = false;
  return StyleOf(code, attr, on) != StyleOf(code, attr, off);
}

bool PageBlinks(std::span<const uint8_t> page, const CellContext& context) {
  for (size_t i = 0; i + 1 < page.size(); i += 2)
    if (CellBlinks(page[i], page[i + 1], context)) return true;
  return false;
}

std::string SgrColour(Colour c, bool foreground) {
  const char* const ground = foreground ? "3" : "4";
  if (c == kDefaultColour) return std::string(ground) + "9";
  if (c < 8) return ground + std::to_string(c);
  if (!IsRgb(c)) return ground + std::string("8;5;") + std::to_string(c);
  return ground + std::string("8;2;") + std::to_string((c >> 16) & 0xFF) + ";" + std::to_string((c >> 8) & 0xFF) + ";" +
         std::to_string(c & 0xFF);
}

// Starts from a reset, so the result holds whatever pen came before: bold with foreground 3 on
// background 4 gives ESC [0;1;33;44m. Line drawing is left to the caller.
std::string Sgr(const Pen& pen) {
  std::string s = "\x1b[0";
  if (pen.renditions & kBold) s += ";1";
  if (pen.renditions & kUnderline) s += ";4";
  if (pen.renditions & kReverse) s += ";7";
  if (pen.fg != kDefaultColour) s += ";" + SgrColour(pen.fg, true);
  if (pen.bg != kDefaultColour) s += ";" + SgrColour(pen.bg, false);
  return s + "m";
}

std::string ClosingScreen(std::span<const uint8_t> page, pc::Cursor cursor, const CellContext& context, int width) {
  if (cursor.row == 0 || width <= 0) return {};
  // On a narrower terminal the rows are cut, as wrapping would push the later ones down.
  const int cols = width < pc::kColumns ? width : pc::kColumns;
  std::string out = "\x1b[0m\x1b[H\x1b[2J";
  for (int row = 0; row < cursor.row; ++row) {
    Pen current{-2, -2, 0xFF};  // none: the first cell sets its own
    bool line_drawing = false;
    for (int col = 0; col < cols; ++col) {
      const size_t at = static_cast<size_t>(row * pc::kColumns + col) * 2;
      Style s = StyleOf(page[at], page[at + 1], context);
      // Left in, this bit would make the pens differ, and send a needless Sgr, wherever text meets
      // line drawing.
      s.pen.renditions &= static_cast<uint8_t>(~kLineDrawing);  // a mode of its own, below
      if (s.pen != current) out += Sgr(s.pen);
      current = s.pen;
      if (IsLineDrawing(s.glyph) != line_drawing) {
        line_drawing = !line_drawing;
        out += line_drawing ? context.line_drawing_on : context.line_drawing_off;
      }
      AppendGlyph(out, s.glyph);
    }
    // Both the character set and the pen are put back before the line ends, so neither leaks into
    // the next row or into what is printed after the last one.
    if (line_drawing) out += context.line_drawing_off;
    out += "\x1b[0m\r\n";
  }
  return out;
}

}  // namespace hosts::terminal
