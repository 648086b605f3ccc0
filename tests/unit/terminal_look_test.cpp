/*
 * Checks how one cell of the PC text page, a character code and an attribute byte, becomes what a
 * terminal is sent. The cases start from the colour numbers and the SGR parameters for them, go on
 * to whole styles at each colour depth, and end with glyph tables and the closing screen. Most of
 * them pass the two bytes and a CellContext to StyleOf and compare the glyph and pen it returns. A
 * CellContext points at its glyph table and does not own it, so the tables here are file constants
 * or locals declared before the context that uses them.
 */
#include "hosts/terminal/look.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "hosts/common/cp437.h"

namespace {

using namespace hosts::terminal;

// Every character is one column wide here, so no glyph is replaced on account of its width.
int OneColumn(char32_t) { return 1; }
// Only ☺, code 1 of code page 437, is two columns wide, which forces a replacement for that entry.
int Wide(char32_t ch) { return ch == U'☺' ? 2 : 1; }

// The first argument says whether the output is UTF-8. With false the table has to make do with
// ASCII, or with the terminal's line-drawing set when one is passed.
const GlyphTable kUnicode = MakeGlyphTable(true, &OneColumn);
const GlyphTable kAscii = MakeGlyphTable(false, &OneColumn);

// Fills in depth, glyphs and blink phase and leaves the other members at their defaults; among
// them intensity_backgrounds is off, so bit 7 of an attribute means blinking. Tests that need
// something else change their own copy.
CellContext Context(ColourDepth depth, bool blink_on = true) {
  CellContext c;
  c.depth = depth;
  c.glyphs = &kUnicode;
  c.blink_on = blink_on;
  return c;
}

TEST(TerminalLook, VgaColoursAsFixedXtermEntries) {
  //                         0   1   2   3    4    5    6    7    8   9  10  11   12   13   14   15
  const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  // Entries 16 to 231 of the xterm palette are a 6x6x6 cube numbered 16 + 36r + 6g + b. Brown is r
  // 3, g 1, b 0, so 16 + 108 + 6 = 130. The two greys, 248 and 240, come from the grey ramp that
  // starts at 232.
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(XtermColour(i), expected[i]) << "PC colour " << i;
    EXPECT_GE(XtermColour(i), 16) << "never the theme's colours";
  }
}

TEST(TerminalLook, TrueColourIsThePcsOwn) {
  const struct {
    uint8_t attr;
    // Decides what bit 7 means. For 0x9A with it set, the background is colour 9 (0x9A >> 4),
    // bright blue 0x5555FF; with it clear, the background is colour 1, blue 0x0000AA, and the bit
    // asks for blinking.
    bool intensity_backgrounds;
    uint32_t fg, bg;
  } rows[] = {
      // attribute  bright backgrounds  foreground  background
      {0x1E, false, 0xFFFF55, 0x0000AA},  // yellow on blue
      {0x06, false, 0xAA5500, 0x000000},  // brown on black
      {0x07, false, 0xAAAAAA, 0x000000}, {0x0F, false, 0xFFFFFF, 0x000000}, {0x74, false, 0xAA0000, 0xAAAAAA},
      {0x08, false, 0x555555, 0x000000}, {0x9A, false, 0x55FF55, 0x0000AA},  // bit 7 blinks
      {0x9A, true, 0x55FF55, 0x5555FF},                                      // or is a bright background
      {0xFD, true, 0xFF55FF, 0xFFFFFF},
  };
  for (const auto& r : rows) {
    CellContext c = Context(ColourDepth::kDirect);
    c.intensity_backgrounds = r.intensity_backgrounds;
    const Pen p = StyleOf('A', r.attr, c).pen;
    // The renditions are 0 in each row, even for the blinking 0x9A: the context is in the on
    // phase, and blinking leaves no mark in the pen.
    EXPECT_EQ(p, (Pen{Rgb(r.fg), Rgb(r.bg), 0})) << std::hex << int(r.attr);
  }
}

TEST(TerminalLook, SgrColours) {
  const struct {
    // A Colour is the default, a palette number or a 24-bit value, and each kind has its own SGR
    // form. Numbers 3 and 4 become 30 + 3 and 40 + 4, while 19 and 227 need the 5;n form.
    // Rgb(0x000000) must give 38;2;0;0;0, so a 24-bit black has to stay distinct from palette
    // entry 0.
    Colour c;
    bool foreground;
    const char* params;
  } rows[] = {
      {kDefaultColour, true, "39"},
      {kDefaultColour, false, "49"},
      {3, true, "33"},
      {4, false, "44"},
      {19, false, "48;5;19"},
      {227, true, "38;5;227"},
      {Rgb(0x0000AA), false, "48;2;0;0;170"},
      {Rgb(0xFFFF55), true, "38;2;255;255;85"},
      {Rgb(0x000000), true, "38;2;0;0;0"},
  };
  for (const auto& r : rows) EXPECT_EQ(SgrColour(r.c, r.foreground), r.params);
}

TEST(TerminalLook, AnsiColoursInPcOrder) {
  // black, blue, green, cyan, red, magenta, brown, grey; bright the same
  const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // PC colours have blue in bit 0 and red in bit 2, ANSI colours the reverse, so those two bits
  // trade places: brown is 6 (110) on the PC and 3 (011) in ANSI. Colours 8 to 15 repeat 0 to 7
  // because brightness is carried by the pen's bold.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(AnsiColour(i), expected[i % 8]);
}

TEST(TerminalLook, EveryAttributeHasColoursOfItsOwn) {
  for (ColourDepth depth : {ColourDepth::kXterm256, ColourDepth::kAnsi8}) {
    std::set<std::tuple<int, int, int>> pens;
    // Stops at 127 because bit 7 is the blink bit in this context and does not change the pen.
    // That leaves 16 foregrounds times 8 backgrounds, the 128 distinct pens expected below.
    for (int attr = 0; attr < 128; ++attr) {
      const Pen p = StyleOf('A', static_cast<uint8_t>(attr), Context(depth)).pen;
      pens.insert({p.fg, p.bg, p.renditions});
      if (depth == ColourDepth::kXterm256) {
        EXPECT_EQ(p.fg, XtermColour(attr & 15)) << attr;
        EXPECT_EQ(p.bg, XtermColour(attr >> 4)) << attr;
        EXPECT_EQ(p.renditions, 0);
      } else {
        EXPECT_EQ(p.fg, AnsiColour(attr & 7)) << attr;
        EXPECT_EQ(p.bg, AnsiColour(attr >> 4)) << attr;
        // With eight colours the bright half of the foregrounds is told apart by bold alone. 0x1E
        // gives foreground 3, background 4 and bold; without the bold it would look the same as
        // 0x16.
        EXPECT_EQ(p.renditions, (attr & 8) ? kBold : 0) << attr;
      }
    }
    EXPECT_EQ(pens.size(), 128u) << "no two attributes alike";
  }
}

// Without colours an attribute is shown by renditions only. Foreground 1 asks for an underline,
// 0x70 for reverse and bit 3 for bold, while 0x00, 0x08, 0x80 and 0x88 hide the character by
// turning its glyph into a blank.
TEST(TerminalLook, MonochromeRenditions) {
  struct Row {
    uint8_t attr;
    char32_t glyph;
    uint8_t renditions;
  };
  const Row rows[] = {
      //  attr  glyph  renditions
      {0x07, U'A', 0},
      {0x0F, U'A', kBold},
      {0x70, U'A', kReverse},
      {0x01, U'A', kUnderline},
      {0x09, U'A', kBold | kUnderline},
      {0x00, U' ', 0},
      {0x08, U' ', 0},
      {0x80, U' ', 0},
      {0x88, U' ', 0},
      {0x1E, U'A', kBold},  // colour attributes of a colour program: normal or bright
      {0x87, U'A', 0},      // blinking, on phase
  };
  // The character is 'A' in each row, so a blank glyph in the result comes from the attribute
  // alone.
  for (const Row& r : rows) {
    const Style s = StyleOf('A', r.attr, Context(ColourDepth::kMono));
    EXPECT_EQ(s.glyph, r.glyph) << int(r.attr);
    EXPECT_EQ(s.pen.renditions, r.renditions) << int(r.attr);
    EXPECT_EQ(s.pen.fg, kDefaultColour);
    EXPECT_EQ(s.pen.bg, kDefaultColour);
  }
}

TEST(TerminalLook, BlinkOffPhaseDrawsTheForegroundAsBackground) {
  for (ColourDepth depth : {ColourDepth::kXterm256, ColourDepth::kAnsi8, ColourDepth::kMono}) {
    // 0x9E is yellow on blue with the blink bit set. Between the phases only the glyph changes, ♥
    // to a blank, and the pen must stay equal so that the cell's background does not flicker.
    const Style on = StyleOf(3, 0x9E, Context(depth, true));
    const Style off = StyleOf(3, 0x9E, Context(depth, false));
    EXPECT_EQ(on.glyph, U'♥');
    EXPECT_EQ(off.glyph, U' ');
    EXPECT_EQ(on.pen, off.pen) << "the background stays";
    EXPECT_TRUE(CellBlinks(3, 0x9E, Context(depth)));
    EXPECT_FALSE(CellBlinks(3, 0x1E, Context(depth))) << "no blink bit";
    EXPECT_FALSE(CellBlinks(' ', 0x9E, Context(depth))) << "a blinking blank looks the same";
  }
  // The off phase is chosen on purpose: with bright backgrounds the phase must have no effect on
  // the pen. Yellow is 227 and colour 9, bright blue, is 63.
  CellContext bright = Context(ColourDepth::kXterm256, false);
  bright.intensity_backgrounds = true;
  EXPECT_FALSE(CellBlinks(3, 0x9E, bright)) << "bit 7 is a bright background";
  EXPECT_EQ(StyleOf(3, 0x9E, bright).pen, (Pen{227, 63, 0})) << "yellow on bright blue";
}

TEST(TerminalLook, PageBlinksWhenACellDoes) {
  std::array<uint8_t, pc::kPageBytes> page{};
  // The page alternates character and attribute bytes. Grey blanks without bit 7 give a page on
  // which nothing blinks.
  for (size_t i = 0; i < page.size(); i += 2) page[i] = ' ', page[i + 1] = 0x07;
  EXPECT_FALSE(PageBlinks(page, Context(ColourDepth::kXterm256)));
  // Byte 1000 is cell 500, row 6 and column 20, and the byte after it is that cell's attribute. A
  // single blinking cell anywhere inside the page has to be found.
  page[1000] = 'X';
  page[1001] = 0x8F;
  EXPECT_TRUE(PageBlinks(page, Context(ColourDepth::kXterm256)));
}

TEST(TerminalLook, GlyphsOfAllCodes) {
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(kUnicode[code], hosts::Cp437ToUnicode(static_cast<uint8_t>(code)));
    EXPECT_GE(kAscii[code], U' ') << code;
    EXPECT_LT(kAscii[code], 0x7F) << code << ": printable ASCII only";
  }
  const std::string boxes = "\xDA\xC4\xBF\xB3\xC9\xCD\xBB\xBA\xC5\xDB\xB0";
  std::string shown;
  // The cast to uint8_t matters: these codes lie above 0x7F, and where char is signed they would
  // index the table with a negative number.
  for (char c : boxes) shown += static_cast<char>(kAscii[static_cast<uint8_t>(c)]);
  EXPECT_EQ(shown, "+-+|+-+|+##");
  // Codes 3 to 6 are the card suits ♥♦♣♠. In ASCII each becomes the first letter of its name, so
  // that the suits can still be told apart.
  EXPECT_EQ(std::string({char(kAscii[3]), char(kAscii[4]), char(kAscii[5]), char(kAscii[6])}), "hdcs");
  EXPECT_EQ(kAscii[130], U'e');
  EXPECT_EQ(kAscii['A'], U'A');
  // A glyph the locale shows two columns wide would break the grid.
  EXPECT_EQ(MakeGlyphTable(true, &Wide)[1], U'o');
}

TEST(TerminalLook, LineDrawingSetOutsideUtf8) {
  // xterm's set has no solid block; the Linux console's gives its own bytes
  // (code page 437's) for the vt100's characters.
  const std::string xterm = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  // The string is a list of pairs: the vt100's name for a character, then the byte this terminal
  // wants for it. The last three pairs replace earlier ones, so the block is sent as octal 333
  // (0xDB), the horizontal line as 304 (0xC4) and the vertical as 263 (0xB3).
  const std::string linux_console =
      "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"
      "0\333q\304x\263";  // as if its entry said so (acsc's later pairs win)
  const GlyphTable with_xterm = MakeGlyphTable(false, &OneColumn, xterm);
  const GlyphTable with_linux = MakeGlyphTable(false, &OneColumn, linux_console);
  const GlyphTable in_utf8 = MakeGlyphTable(true, &OneColumn, xterm);
  const struct {
    uint8_t code;
    // LineDrawingGlyph(b) stands for byte b sent while the set is on and must differ from the
    // plain character: LineDrawingGlyph('q') is a line, U'q' a letter. Double lines share the
    // single ones' glyphs, and codes the set cannot show fall back to ASCII.
    char32_t xterm, linux_console;
  } rows[] = {
      // code   with xterm's set              with the console's
      {0xC4, LineDrawingGlyph('q'), LineDrawingGlyph(0xC4)},  // ─
      {0xCD, LineDrawingGlyph('q'), LineDrawingGlyph(0xC4)},  // ═ as ─
      {0xB3, LineDrawingGlyph('x'), LineDrawingGlyph(0xB3)},  // │
      {0xBA, LineDrawingGlyph('x'), LineDrawingGlyph(0xB3)},  // ║
      {0xDA, LineDrawingGlyph('l'), LineDrawingGlyph('l')},   // ┌
      {0xC9, LineDrawingGlyph('l'), LineDrawingGlyph('l')},   // ╔
      {0xD9, LineDrawingGlyph('j'), LineDrawingGlyph('j')},   // ┘
      {0xC5, LineDrawingGlyph('n'), LineDrawingGlyph('n')},   // ┼
      {0xDB, U'#', LineDrawingGlyph(0xDB)},                   // █: xterm's set has none
      {0xDF, U'#', LineDrawingGlyph(0xDB)},                   // ▀ as █
      {0xB1, LineDrawingGlyph('a'), LineDrawingGlyph('a')},   // ▒
      {0x04, LineDrawingGlyph('`'), LineDrawingGlyph('`')},   // ♦
      {0xF8, LineDrawingGlyph('f'), LineDrawingGlyph('f')},   // °
      {0x18, U'^', LineDrawingGlyph('-')},                    // ↑: only the console's has arrows
      {0x03, U'h', U'h'},                                     // ♥: in neither
      {'A', U'A', U'A'},
      {' ', U' ', U' '},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(with_xterm[r.code], r.xterm) << std::hex << int(r.code);
    EXPECT_EQ(with_linux[r.code], r.linux_console) << std::hex << int(r.code);
    EXPECT_EQ(in_utf8[r.code], hosts::Cp437ToUnicode(r.code)) << "UTF-8 needs no set";
  }
  // A cell of the set carries the set in its pen; its bytes are the set's.
  CellContext c = Context(ColourDepth::kXterm256);
  // From here on StyleOf must mark cells drawn from the set, because the same byte shows something
  // else when the set is off.
  c.glyphs = &with_xterm;
  EXPECT_EQ(StyleOf(0xC4, 0x1F, c).pen.renditions, kLineDrawing);
  EXPECT_EQ(StyleOf('A', 0x1F, c).pen.renditions, 0);
  std::string bytes;
  // A glyph of the set is appended as its raw byte and not encoded as UTF-8, so 0xC4 stays one
  // byte. GlyphBytes must count the same length, since drawing costs are compared in bytes.
  AppendGlyph(bytes, with_linux[0xC4]);
  AppendGlyph(bytes, with_xterm[0xC4]);
  EXPECT_EQ(bytes, "\xC4q");
  EXPECT_EQ(GlyphBytes(with_linux[0xC4]), 1U);
}

TEST(TerminalLook, ClosingScreenInTheLineDrawingSet) {
  const GlyphTable glyphs = MakeGlyphTable(false, &OneColumn, "qqxxllkk");
  std::array<uint8_t, pc::kPageBytes> page{};
  const uint8_t row[] = {0xDA, 0xC4, 'A', 0xBF};
  for (int i = 0; i < 4; ++i) page[2 * i] = row[i], page[2 * i + 1] = 0x07;
  for (int i = 4; i < 80; ++i) page[2 * i] = ' ', page[2 * i + 1] = 0x07;
  CellContext c = Context(ColourDepth::kMono);
  c.glyphs = &glyphs;
  c.line_drawing_on = "<on>";
  c.line_drawing_off = "<off>";
  // The cursor is on row 1, so only row 0 is written, cut to 8 columns. Neighbours from the set
  // share one switch, giving <on>lq<off>; the 'A' needs the set off and the last corner turns it
  // on again. Four blanks fill the row, and the set is off before the row ends.
  EXPECT_EQ(ClosingScreen(page, {1, 0}, c, 8), "\x1b[0m\x1b[H\x1b[2J\x1b[0m<on>lq<off>A<on>k<off>    \x1b[0m\r\n");
}

TEST(TerminalLook, SgrOfStyles) {
  // Each string starts with 0, so it holds whatever pen the terminal had before. Default colours
  // add no parameters, since the 0 has already restored them; that is why the monochrome strings
  // below carry renditions alone.
  EXPECT_EQ(Sgr(StyleOf('A', 0x1E, Context(ColourDepth::kXterm256)).pen), "\x1b[0;38;5;227;48;5;19m");
  EXPECT_EQ(Sgr(StyleOf('A', 0x1E, Context(ColourDepth::kAnsi8)).pen), "\x1b[0;1;33;44m");
  EXPECT_EQ(Sgr(StyleOf('A', 0x07, Context(ColourDepth::kAnsi8)).pen), "\x1b[0;37;40m");
  EXPECT_EQ(Sgr(StyleOf('A', 0x70, Context(ColourDepth::kMono)).pen), "\x1b[0;7m");
  EXPECT_EQ(Sgr(StyleOf('A', 0x09, Context(ColourDepth::kMono)).pen), "\x1b[0;1;4m");
}

TEST(TerminalLook, ClosingScreenIsTheRowsAboveTheCursor) {
  std::array<uint8_t, pc::kPageBytes> page{};
  for (size_t i = 0; i < page.size(); i += 2) page[i] = ' ', page[i + 1] = 0x07;
  // Text is written one cell after another, each cell two bytes at (row * 80 + col) * 2. The col++
  // sits in the second store so that both stores use the same column.
  const auto put = [&page](int row, int col, std::string_view text, uint8_t attr) {
    for (char c : text) {
      page[(row * 80 + col) * 2] = static_cast<uint8_t>(c);
      page[(row * 80 + col++) * 2 + 1] = attr;
    }
  };
  put(0, 0, "\xDA\xC4\xBF", 0x0F);
  put(1, 2, "Bye", 0x07);
  put(2, 0, "not shown", 0x07);
  const CellContext mono = Context(ColourDepth::kMono);
  // With the cursor on row 0 there is nothing to keep, so not even the screen clear is sent.
  EXPECT_EQ(ClosingScreen(page, {0, 0}, mono, 80), "") << "nothing above the cursor";
  // Width 5 cuts the rows: row 0 is the three box characters and two blanks, row 1 exactly "
  // Bye". The pen goes back to plain after the bold box, and each row ends with a reset before its
  // line break. Row 2 holds the cursor and is left out.
  EXPECT_EQ(ClosingScreen(page, {2, 0}, mono, 5),
            "\x1b[0m\x1b[H\x1b[2J"
            "\x1b[0;1m┌─┐\x1b[0m  \x1b[0m\r\n"
            "\x1b[0m  Bye\x1b[0m\r\n");
  const std::string full = ClosingScreen(page, {17, 0}, Context(ColourDepth::kXterm256), 80);
  size_t lines = 0;
  // Steps past each line break found, so none is counted twice. Rows 0 to 16 lie above cursor row
  // 17, which makes 17 of them.
  for (size_t at = 0; (at = full.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 17u) << "the prompt follows on row 18";
}

}  // namespace
