/*
 * Renders text screens in the VGA, MDA and CGA looks and compares the pixels with colours worked
 * out from the character, the attribute and the font. Most tests start from a blank screen, put a
 * few cells on it, render it and cut single cells out of the picture. The incremental rasterizer
 * is tested separately: it keeps its picture from one step to the next, and after each step that
 * picture must equal a full render of the same screen.
 */
#include "hosts/common/raster.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "hosts/common/palette.h"

namespace {

using hosts::Look;

// Colours are 0xRRGGBB without alpha, the form Rgb returns. The greens come from the palette, so
// these tests follow it if it changes.
constexpr uint32_t kBlack = 0x000000, kBlue = 0x0000AA, kRed = 0xAA0000, kGrey = 0xAAAAAA;
constexpr uint32_t kBrightBlue = 0x5555FF, kYellow = 0xFFFF55, kWhite = 0xFFFFFF;
constexpr uint32_t kGreen = hosts::kGreenPhosphor.normal, kBrightGreen = hosts::kGreenPhosphor.bright;

// Cells are pairs of code and attribute, 80 to a row, so row 24, column 79 lands at bytes 3998 and
// 3999. Nothing checks the range.
void Put(hosts::TextScreen& s, int row, int col, uint8_t code, uint8_t attr) {
  s.cells[(row * 80 + col) * 2] = code;
  s.cells[(row * 80 + col) * 2 + 1] = attr;
}

// A screen of blanks in attr 07h.
hosts::TextScreen Blank() {
  hosts::TextScreen s;
  for (int i = 0; i < pc::kPageCells; ++i) {
    s.cells[2 * i] = ' ';
    s.cells[2 * i + 1] = 0x07;
  }
  return s;
}

// The colours of one cell's pixels: [pixel line][dot].
std::vector<std::vector<uint32_t>> CellPixels(const hosts::Picture& p, Look look, int row, int col) {
  const hosts::LookGeometry g = hosts::GeometryOf(look);
  // Counts pixel lines, not font rows: CGA has 8 font rows shown twice, 16 lines. Every position
  // in the picture is a multiple of this, so leaving out the repeat would cut out the wrong cell.
  const int lines = g.cell_height * g.line_repeat;
  std::vector<std::vector<uint32_t>> out(lines, std::vector<uint32_t>(g.cell_width));
  for (int y = 0; y < lines; ++y) {
    for (int x = 0; x < g.cell_width; ++x) out[y][x] = p.Rgb(col * g.cell_width + x, row * lines + y);
  }
  return out;
}

// The font's bit for dot x (0-7) of font row r.
bool FontBit(Look look, uint8_t code, int r, int x) { return (hosts::GlyphRows(look, code)[r] >> (7 - x)) & 1; }

// Dots 0-7 of every row: the glyph's set bits in ink, clear bits in paper.
void ExpectGlyph(const hosts::Picture& p, Look look, int row, int col, uint8_t code, uint32_t ink, uint32_t paper,
                 const std::string& what) {
  const auto cell = CellPixels(p, look, row, col);
  const hosts::LookGeometry g = hosts::GeometryOf(look);
  for (int y = 0; y < static_cast<int>(cell.size()); ++y) {
    for (int x = 0; x < 8; ++x) {
      ASSERT_EQ(cell[y][x], FontBit(look, code, y / g.line_repeat, x) ? ink : paper)
          << what << ": line " << y << ", dot " << x;
    }
  }
}

TEST(Raster, GeometryOfTheLooks) {
  struct Case {
    Look look;
    int width, height;
  };
  // The sizes are 80 by 25 cells: 80 * 9 = 720 wide for VGA and MDA, 80 * 8 = 640 for CGA; 25 * 16
  // = 400 high, or 25 * 14 = 350 for MDA.
  for (const Case& c : {Case{Look::kVga, 720, 400}, Case{Look::kMda, 720, 350}, Case{Look::kCga, 640, 400}}) {
    const hosts::Picture p = hosts::Render(Blank(), c.look);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.pixels.size(), static_cast<size_t>(c.width) * c.height);
  }
}

TEST(Raster, GlyphBitsInForegroundClearBitsInBackground) {
  struct Case {
    Look look;
    int row, col;
    uint8_t code, attr;
    uint32_t fg, bg;
  };
  // The low half of the attribute is the foreground and the high half the background: 1Eh is
  // colour 14, yellow, on colour 1, blue. Some cells sit in the corners, where a wrong stride or
  // offset would show.
  const Case cases[] = {
      {Look::kVga, 0, 0, 'A', 0x1E, kYellow, kBlue},         {Look::kVga, 24, 79, 0x03, 0x4F, kWhite, kRed},
      {Look::kVga, 12, 40, 0xB2, 0x07, kGrey, kBlack},       {Look::kMda, 0, 0, 'A', 0x07, kGreen, kBlack},
      {Look::kMda, 24, 79, 'g', 0x0F, kBrightGreen, kBlack}, {Look::kCga, 3, 7, 'S', 0x70, kBlack, kGrey},
      {Look::kCga, 24, 0, 0x05, 0x1C, 0xFF5555, kBlue},
  };
  for (const Case& c : cases) {
    hosts::TextScreen s = Blank();
    Put(s, c.row, c.col, c.code, c.attr);
    ExpectGlyph(hosts::Render(s, c.look), c.look, c.row, c.col, c.code, c.fg, c.bg,
                "look " + std::to_string(static_cast<int>(c.look)) + " code " + std::to_string(c.code));
  }
}

TEST(Raster, BlinkBitAndIntensityBackgrounds) {
  struct Case {
    Look look;
    uint8_t attr;
    bool intensity, blink_on;
    // Bit 7 of the attribute has two meanings. With blinking, 9Eh is yellow on blue and the glyph
    // vanishes in the off phase. With intensity backgrounds the same 9Eh is steady yellow on
    // bright blue, whatever the phase. On MDA, 87h keeps its black background even then.
    uint32_t ink, paper;  // ink == paper: the glyph is hidden
  };
  const Case cases[] = {
      {Look::kVga, 0x9E, false, true, kYellow, kBlue},      {Look::kVga, 0x9E, false, false, kBlue, kBlue},
      {Look::kVga, 0x9E, true, true, kYellow, kBrightBlue}, {Look::kVga, 0x9E, true, false, kYellow, kBrightBlue},
      {Look::kVga, 0x1E, false, false, kYellow, kBlue},     {Look::kCga, 0xF0, false, false, kGrey, kGrey},
      {Look::kCga, 0xF0, true, false, kBlack, kWhite},      {Look::kMda, 0x87, false, true, kGreen, kBlack},
      {Look::kMda, 0x87, false, false, kBlack, kBlack},     {Look::kMda, 0x87, true, false, kGreen, kBlack},
      {Look::kMda, 0xF0, false, false, kGreen, kGreen},     {Look::kMda, 0xF0, true, false, kBlack, kBrightGreen},
  };
  for (const Case& c : cases) {
    hosts::TextScreen s = Blank();
    s.intensity_backgrounds = c.intensity;
    s.text_blink_on = c.blink_on;
    Put(s, 7, 9, 'W', c.attr);
    ExpectGlyph(hosts::Render(s, c.look), c.look, 7, 9, 'W', c.ink, c.paper,
                "look " + std::to_string(static_cast<int>(c.look)) + " attr " + std::to_string(c.attr) +
                    (c.intensity ? " intensity" : " blink") + (c.blink_on ? " on" : " off"));
  }
}

TEST(Raster, NinthDotRepeatsTheEighthForLineDrawingCodes) {
  struct Case {
    Look look;
    uint8_t code;
    int row;     // font row
    bool ninth;  // the 9th dot is lit
  };
  // Codes C0h to DFh copy the eighth dot into the ninth, so that horizontal lines join between
  // cells. DDh is in that range but fills the left half, so its copy is dark; B2h and BAh lie
  // outside it and never get one. CGA cells are eight dots wide and have no ninth.
  const Case cases[] = {
      {Look::kVga, 0xC4, 7, true},  {Look::kVga, 0xC4, 6, false}, {Look::kVga, 'A', 7, false},
      {Look::kVga, 0xDB, 0, true},  {Look::kVga, 0xDB, 15, true}, {Look::kVga, 0xB2, 0, false},
      {Look::kVga, 0xDD, 3, false}, {Look::kVga, 0xDE, 3, true},  {Look::kMda, 0xC4, 7, true},
      {Look::kMda, 'A', 7, false},  {Look::kMda, 0xCD, 5, true},  {Look::kMda, 0xBA, 6, false},
  };
  for (const Case& c : cases) {
    hosts::TextScreen s = Blank();
    Put(s, 2, 3, c.code, 0x0F);
    // Attribute 0Fh is bright white in colour but the bright phosphor on MDA.
    const uint32_t lit = c.look == Look::kMda ? kBrightGreen : kWhite;
    const auto cell = CellPixels(hosts::Render(s, c.look), c.look, 2, 3);
    EXPECT_EQ(cell[c.row][8], c.ninth ? lit : kBlack) << "code " << int{c.code} << " row " << c.row;
  }
  // ▓ has the 8th dot set where the 9th stays dark: the rule, not the glyph.
  EXPECT_TRUE(FontBit(Look::kVga, 0xB2, 0, 7));
}

TEST(Raster, MonochromeAttributes) {
  struct Case {
    uint8_t attr;
    uint32_t ink, paper;
    bool underline;
  };
  // MDA knows few attributes. 00h, 08h, 80h and 88h show nothing, 70h and 78h are reversed, and
  // the others here are plain on black, bright when bit 3 is set. The underline needs foreground 1
  // on background 0, so 01h, 09h and 81h have it while 11h and 71h do not.
  const Case cases[] = {
      {0x07, kGreen, kBlack, false},      {0x0F, kBrightGreen, kBlack, false}, {0x01, kGreen, kBlack, true},
      {0x09, kBrightGreen, kBlack, true}, {0x81, kGreen, kBlack, true},        {0x70, kBlack, kGreen, false},
      {0x78, kBlack, kGreen, false},      {0x00, kBlack, kBlack, false},       {0x08, kBlack, kBlack, false},
      {0x80, kBlack, kBlack, false},      {0x88, kBlack, kBlack, false},       {0x1E, kBrightGreen, kBlack, false},
      {0x71, kGreen, kBlack, false},      {0x11, kGreen, kBlack, false},       {0x02, kGreen, kBlack, false},
  };
  for (const Case& c : cases) {
    hosts::TextScreen s = Blank();
    Put(s, 4, 4, 'A', c.attr);
    const hosts::Picture p = hosts::Render(s, Look::kMda);
    const auto cell = CellPixels(p, Look::kMda, 4, 4);
    const std::string what = "attr " + std::to_string(c.attr);
    for (int y = 0; y < 14; ++y) {
      for (int x = 0; x < 9; ++x) {
        // The underline crosses all nine dots. The glyph test stops at x < 8 because the font has
        // no bit for the ninth, and A is not a line-drawing code that would repeat one.
        const bool underline_dot = c.underline && y == 12;
        const bool set = x < 8 && FontBit(Look::kMda, 'A', y, x);
        EXPECT_EQ(cell[y][x], set || underline_dot ? c.ink : c.paper) << what << " line " << y << " dot " << x;
      }
    }
  }
  // The underline goes when a blinking cell hides.
  hosts::TextScreen s = Blank();
  Put(s, 4, 4, 'A', 0x81);
  s.text_blink_on = false;
  const auto hidden = CellPixels(hosts::Render(s, Look::kMda), Look::kMda, 4, 4);
  EXPECT_EQ(hidden[12], std::vector<uint32_t>(9, kBlack));
}

TEST(Raster, PhosphorsGiveTheMonochromeColours) {
  hosts::TextScreen s = Blank();
  // Full blocks leave no paper in their cells, so one sample each is enough: x = 4 is in the first
  // cell, 13 in the second, and 22 in a blank one.
  Put(s, 0, 0, 0xDB, 0x07);
  Put(s, 0, 1, 0xDB, 0x0F);
  for (const hosts::PhosphorColours& ph : {hosts::kGreenPhosphor, hosts::kAmberPhosphor, hosts::kWhitePhosphor}) {
    const hosts::Picture p = hosts::Render(s, Look::kMda, hosts::PixelFormat::kArgb8888, ph);
    EXPECT_EQ(p.Rgb(4, 4), ph.normal);
    EXPECT_EQ(p.Rgb(13, 4), ph.bright);
    EXPECT_EQ(p.Rgb(22, 4), kBlack);
  }
}

TEST(Raster, CursorRows) {
  struct Case {
    Look look;
    std::set<int> lines;  // pixel lines of the cell the cursor covers
  };
  const Case cases[] = {
      {Look::kVga, {13, 14}},
      {Look::kMda, {11, 12}},
      {Look::kCga, {12, 13, 14, 15}},  // font rows 6 and 7, each shown twice
  };
  for (const Case& c : cases) {
    // A cell that blinks and is hidden: the cursor still shows in its foreground.
    hosts::TextScreen s = Blank();
    // In 8Fh the glyph is hidden by the blink phase, so the cell is plain background and any lit
    // line must come from the cursor.
    Put(s, 10, 40, 'A', 0x8F);
    s.text_blink_on = false;
    s.cursor = {10, 40};
    // Taken before the cursor is made visible; this is the reference for the lines outside the
    // cursor and for both hidden states below.
    const auto without = CellPixels(hosts::Render(s, c.look), c.look, 10, 40);
    s.cursor_visible = true;
    const auto with = CellPixels(hosts::Render(s, c.look), c.look, 10, 40);
    const uint32_t fg = c.look == Look::kMda ? kBrightGreen : kWhite;
    for (int y = 0; y < static_cast<int>(with.size()); ++y) {
      if (c.lines.count(y)) {
        EXPECT_EQ(with[y], std::vector<uint32_t>(with[y].size(), fg)) << "look " << int(c.look) << " line " << y;
      } else {
        EXPECT_EQ(with[y], without[y]) << "look " << int(c.look) << " line " << y;
      }
    }
    // Off in the cursor's off phase, and when it is hidden.
    s.cursor_on = false;
    EXPECT_EQ(CellPixels(hosts::Render(s, c.look), c.look, 10, 40), without);
    s.cursor_on = true;
    s.cursor_visible = false;
    EXPECT_EQ(CellPixels(hosts::Render(s, c.look), c.look, 10, 40), without);
  }
  // A cursor parked off the screen draws nothing.
  hosts::TextScreen s = Blank();
  s.cursor_visible = true;
  // Rows run from 0 to 24, so 25 is the first one below the screen. Comparing whole pictures also
  // catches a cursor drawn in some other cell.
  s.cursor = {25, 0};
  EXPECT_EQ(hosts::Render(s, Look::kVga).pixels, hosts::Render(Blank(), Look::kVga).pixels);
}

TEST(Raster, CgaShowsEveryLineTwice) {
  hosts::TextScreen s = Blank();
  for (int col = 0; col < 80; ++col) Put(s, 5, col, static_cast<uint8_t>('A' + col % 26), 0x1E);
  const hosts::Picture p = hosts::Render(s, Look::kCga);
  // Steps over the pairs 0 and 1, 2 and 3 and so on. The glyph check afterwards is needed because
  // a blank picture would pass this loop as well.
  for (int y = 0; y < 400; y += 2) {
    for (int x = 0; x < 640; ++x) ASSERT_EQ(p.Rgb(x, y), p.Rgb(x, y + 1)) << "line " << y << ", x " << x;
  }
  ExpectGlyph(p, Look::kCga, 5, 2, 'C', kYellow, kBlue, "C");
}

// The rasterizer's picture after each step must be what a full render of the
// same screen gives; the rectangle says which cells it redrew.
class DirtyCells : public ::testing::Test {
 protected:
  // Change screen_ first, then call this. Each call makes the current screen the one the next call
  // is compared with, so a test begins with a Step whose result it ignores when it only wants a
  // starting point.
  hosts::DirtyRect Step() {
    const hosts::DirtyRect rect = rasterizer_.Update(screen_);
    EXPECT_EQ(rasterizer_.picture().pixels, hosts::Render(screen_, Look::kVga).pixels);
    return rect;
  }
  // Takes cell bounds, both ends included, and gives left, top, width and height in pixels.
  // Cells(1, 1, 1, 2) is 9, 16, 18, 16. The 9 and 16 fit the VGA look only.
  static hosts::DirtyRect Cells(int top, int left, int bottom, int right) {
    return {left * 9, top * 16, (right - left + 1) * 9, (bottom - top + 1) * 16};
  }
  hosts::Rasterizer rasterizer_{Look::kVga};
  hosts::TextScreen screen_ = Blank();
};

TEST_F(DirtyCells, FirstUpdateDrawsAllThenNothingChanged) {
  EXPECT_EQ(Step(), (hosts::DirtyRect{0, 0, 720, 400}));
  EXPECT_TRUE(Step().empty());
}

TEST_F(DirtyCells, OneCellItsRectangle) {
  Step();
  Put(screen_, 3, 10, 'x', 0x07);
  EXPECT_EQ(Step(), Cells(3, 10, 3, 10));
  Put(screen_, 3, 10, 'x', 0x1F);  // the attribute alone
  EXPECT_EQ(Step(), Cells(3, 10, 3, 10));
  // Writes the values already there: what counts is a difference in content, not that the cell was
  // written.
  Put(screen_, 3, 10, 'x', 0x1F);
  EXPECT_TRUE(Step().empty());
}

TEST_F(DirtyCells, BlinkPhaseRedrawsOnlyBlinkingCells) {
  Put(screen_, 2, 5, 'B', 0x8E);
  Put(screen_, 9, 50, 'B', 0x8E);
  Put(screen_, 20, 70, 'N', 0x0E);
  Step();
  screen_.text_blink_on = false;
  // One rectangle encloses both blinking cells, so it also spans the unchanged ones between them.
  // The steady N at row 20, column 70 must stay outside it.
  EXPECT_EQ(Step(), Cells(2, 5, 9, 50));
  screen_.text_blink_on = true;
  EXPECT_EQ(Step(), Cells(2, 5, 9, 50));
  screen_.intensity_backgrounds = true;  // the blinking cells get bright backgrounds instead
  EXPECT_EQ(Step(), Cells(2, 5, 9, 50));
  screen_.text_blink_on = false;  // nothing blinks now
  EXPECT_TRUE(Step().empty());
}

TEST_F(DirtyCells, CursorMovesRedrawTheOldAndTheNewCell) {
  screen_.cursor_visible = true;
  screen_.cursor = {1, 1};
  Step();
  screen_.cursor = {1, 2};
  EXPECT_EQ(Step(), Cells(1, 1, 1, 2));
  screen_.cursor = {20, 70};
  // The old cell has to be redrawn to wipe the cursor away, so a long jump gives a large rectangle
  // from one cell to the other.
  EXPECT_EQ(Step(), Cells(1, 2, 20, 70));
  screen_.cursor_on = false;
  EXPECT_EQ(Step(), Cells(20, 70, 20, 70));
  screen_.cursor = {5, 5};  // moved while in its off phase: nothing to show
  EXPECT_TRUE(Step().empty());
  screen_.cursor_on = true;
  EXPECT_EQ(Step(), Cells(5, 5, 5, 5));
  screen_.cursor_visible = false;
  EXPECT_EQ(Step(), Cells(5, 5, 5, 5));
}

TEST(Raster, PixelFormats) {
  EXPECT_EQ(hosts::PackPixel(0x123456, hosts::PixelFormat::kArgb8888), 0xFF123456u);
  // This format is defined by the order of bytes in memory, not by the value of the integer.
  // Copying the bytes out checks that on machines of either byte order, which comparing with a
  // constant would not.
  const uint32_t rgba = hosts::PackPixel(0x123456, hosts::PixelFormat::kRgba32);
  uint8_t bytes[4];
  std::memcpy(bytes, &rgba, 4);
  EXPECT_EQ(bytes[0], 0x12);
  EXPECT_EQ(bytes[1], 0x34);
  EXPECT_EQ(bytes[2], 0x56);
  EXPECT_EQ(bytes[3], 0xFF);
  for (auto format : {hosts::PixelFormat::kArgb8888, hosts::PixelFormat::kRgba32}) {
    // Unpacking drops the alpha that packing set to FFh.
    EXPECT_EQ(hosts::UnpackPixel(hosts::PackPixel(0xA1B2C3, format), format), 0xA1B2C3u);
  }
  // Both formats draw the same picture.
  hosts::TextScreen s = Blank();
  Put(s, 0, 0, 'A', 0x1E);
  const hosts::Picture argb = hosts::Render(s, Look::kVga, hosts::PixelFormat::kArgb8888);
  const hosts::Picture bytes_order = hosts::Render(s, Look::kVga, hosts::PixelFormat::kRgba32);
  for (int y = 0; y < 16; ++y) {
    // Eighteen dots take in the A and the blank cell beside it, so both colours of one attribute
    // and those of its neighbour are compared.
    for (int x = 0; x < 18; ++x) EXPECT_EQ(argb.Rgb(x, y), bytes_order.Rgb(x, y));
  }
}

}  // namespace
