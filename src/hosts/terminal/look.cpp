#include "hosts/terminal/look.h"

#include "hosts/common/blink.h"
#include "hosts/common/cp437.h"
#include "hosts/common/palette.h"

namespace hosts::terminal {

namespace {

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
constexpr std::string_view kAsciiLow =   // 0 to 31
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

static_assert(kAsciiLow.size() == 32 && kAsciiHigh.size() == 128);

}  // namespace

int XtermColour(int pc_colour) {
  const uint32_t rgb = kVgaPalette[pc_colour & 15];
  int best = 16;
  for (int i = 17; i < 256; ++i)
    if (Distance(XtermRgb(i), rgb) < Distance(XtermRgb(best), rgb)) best = i;
  return best;
}

int AnsiColour(int pc_colour) { return kAnsiOfPc[pc_colour & 7]; }

int PairCount(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::kXterm256: return kXtermPairs;
    case ColourDepth::kAnsi8: return kAnsiPairs - 1;
    case ColourDepth::kMono: return 0;
  }
  return 0;
}

// Xterm pairs: 1 + fg + 16 bg, in PC colours. ANSI pairs: fg + 8 bg in ANSI
// colours, all 64 of them, as many a terminal of eight colours has: white on
// black, the commonest, is pair 0 (the default colours, set to white on black),
// and black on black takes its number 7.
PairColours ColoursOfPair(ColourDepth depth, int pair) {
  if (depth == ColourDepth::kXterm256)
    return {XtermColour((pair - 1) % 16), XtermColour((pair - 1) / 16)};
  if (pair == 0) return {7, 0};
  if (pair == 7) return {0, 0};
  return {pair % 8, pair / 8};
}

namespace {

int16_t AnsiPair(int fg, int bg) {
  const int p = fg + 8 * bg;
  return static_cast<int16_t>(p == 7 ? 0 : p == 0 ? 7 : p);
}

}  // namespace

char AsciiGlyph(uint8_t code) {
  if (code < 32) return kAsciiLow[code];
  if (code < 127) return static_cast<char>(code);
  if (code == 127) return '^';
  return kAsciiHigh[code - 128];
}

GlyphTable MakeGlyphTable(bool utf8, int (*columns)(char32_t)) {
  GlyphTable table{};
  for (int code = 0; code < 256; ++code) {
    const char32_t u = Cp437ToUnicode(static_cast<uint8_t>(code));
    const bool shown = utf8 && (u < 0x80 || columns(u) == 1);
    table[code] = shown ? u : static_cast<char32_t>(AsciiGlyph(static_cast<uint8_t>(code)));
  }
  return table;
}

Style StyleOf(uint8_t code, uint8_t attr, const CellContext& context) {
  const bool blinking = AttributeBlinks(attr, context.intensity_backgrounds);
  // In the blink's off phase the foreground is drawn in the background colour.
  const bool glyph_hidden = blinking && !context.blink_on;
  Style s;
  s.glyph = glyph_hidden ? U' ' : (*context.glyphs)[code];

  switch (context.depth) {
    case ColourDepth::kMono: {
      // The monochrome adapter: grey on black, black on grey, underline for
      // foreground 1 on black, nothing at all for black on black.
      const int low = attr & 0x77;
      if (low == 0x00) {
        s.glyph = U' ';
        return s;
      }
      if (low == 0x70) {
        s.renditions = kReverse;
      } else {
        if (attr & 0x08) s.renditions |= kBold;
        if (low == 0x01 && !glyph_hidden) s.renditions |= kUnderline;
      }
      return s;
    }
    case ColourDepth::kXterm256: {
      const int fg = attr & 0x0F;
      const bool bright_bg = context.intensity_backgrounds && context.bright_background_pairs;
      const int bg = bright_bg ? attr >> 4 : (attr >> 4) & 7;
      s.pair = static_cast<int16_t>(1 + fg + 16 * bg);
      return s;
    }
    case ColourDepth::kAnsi8: {
      s.pair = AnsiPair(AnsiColour(attr & 7), AnsiColour((attr >> 4) & 7));
      if (attr & 0x08) s.renditions = kBold;
      return s;
    }
  }
  return s;
}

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

std::string Sgr(const Style& style, ColourDepth depth) {
  std::string s = "\x1b[0";
  if (style.renditions & kBold) s += ";1";
  if (style.renditions & kUnderline) s += ";4";
  if (style.renditions & kReverse) s += ";7";
  if (depth != ColourDepth::kMono) {
    const PairColours c = ColoursOfPair(depth, style.pair);
    if (depth == ColourDepth::kXterm256) {
      s += ";38;5;" + std::to_string(c.fg) + ";48;5;" + std::to_string(c.bg);
    } else {
      s += ";3" + std::to_string(c.fg) + ";4" + std::to_string(c.bg);
    }
  }
  return s + "m";
}

std::string ClosingScreen(std::span<const uint8_t> page, pc::Cursor cursor, const CellContext& context,
                          int width) {
  if (cursor.row == 0 || width <= 0) return {};
  const int cols = width < pc::kColumns ? width : pc::kColumns;
  std::string out = "\x1b[0m\x1b[H\x1b[2J";
  for (int row = 0; row < cursor.row; ++row) {
    Style current{U'\0', -1, 0xFF};
    for (int col = 0; col < cols; ++col) {
      const size_t at = static_cast<size_t>(row * pc::kColumns + col) * 2;
      const Style s = StyleOf(page[at], page[at + 1], context);
      if (s.pair != current.pair || s.renditions != current.renditions) out += Sgr(s, context.depth);
      current = s;
      AppendUtf8(out, s.glyph);
    }
    out += "\x1b[0m\r\n";
  }
  return out;
}

}  // namespace hosts::terminal
