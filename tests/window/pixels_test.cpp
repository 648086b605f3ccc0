// The window's pixels, read back from the renderer, against the font tables:
// the title screen of the running game, blinking in both phases, the cursor,
// the monochrome attributes, the 9th-dot rule, the 8x8 look and the 4:3
// picture in its black bars.
#include <algorithm>
#include <cstdint>

#include "game/talven.h"
#include "hosts/common/blink.h"
#include "hosts/common/raster.h"
#include "window_fixture.h"

namespace window_test {
namespace {

using hosts::kVgaPalette;

hosts::Options PixelPerfect() {
  hosts::Options o;
  o.pixel_perfect = true;
  return o;
}

// The window's pictures; also run on X11 through each of SDL's renderers.
using WindowPixels = WindowTest;

// The machine's clock at frame n.
void AtFrame(uint64_t n) { pc::AdvanceClockTo(n * pc::machine().adapter.scan_lines_per_frame); }

TEST_F(WindowPixels, TitleScreenOfTheGameDrawnFromTheFont) {
  WindowHost& host = Open(PixelPerfect());
  Shot title;
  hosts::TextScreen screen;
  Probe probe(host, [&] {
    title = Read(host);
    screen = hosts::ScreenOf(pc::machine());
    throw pc::PowerOff{0};  // enough of the game
  });
  pc::machine().host = &probe;
  EXPECT_THROW(talven::Main(), pc::PowerOff);
  Keep(title, "window-title-vga");

  ASSERT_EQ(title.size, (Size{720, 400}));
  // Every pixel as the shared rasterizer draws the same screen.
  const hosts::Picture want = hosts::Render(screen, hosts::Look::kVga);
  int differ = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 720; ++x) differ += title.At(x, y) != want.Rgb(x, y);
  EXPECT_EQ(differ, 0);

  // And cell by cell from the font table: the frame's corners and its line
  // (whose 9th dot joins the next cell), the title's bracket, the banner's
  // blocks, the prompt's letters.
  const uint32_t blue = kVgaPalette[1], white = kVgaPalette[15], yellow = kVgaPalette[14];
  struct Expect {
    int row, col;
    uint8_t code;
    uint32_t fg, bg;
  };
  const Expect cells[] = {
      {1, 1, 0xDA, white, blue},  {1, 78, 0xBF, white, blue}, {22, 1, 0xC0, white, blue},  {22, 78, 0xD9, white, blue},
      {1, 40, 0xC4, white, blue}, {5, 1, 0xB3, white, blue},  {1, 2, '[', white, blue},    {1, 3, 'F', yellow, blue},
      {4, 21, 0xDB, white, blue}, {4, 26, 0xDB, white, blue}, {23, 16, 'H', yellow, blue}, {23, 20, 'E', yellow, blue},
  };
  for (const Expect& e : cells) {
    ASSERT_EQ(screen.cells[(e.row * 80 + e.col) * 2], e.code) << e.row << "," << e.col;
    EXPECT_EQ(CellMismatches(title, Vga(e.code), e.row, e.col, e.fg, e.bg), 0) << e.row << "," << e.col;
  }
  // The 9th dot: the frame's line runs on through it; the bracket's is blank.
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(title.At(40 * 9 + 8, 16 + y), title.At(40 * 9 + 7, 16 + y)) << y;
    EXPECT_EQ(title.At(2 * 9 + 8, 16 + y), blue) << y;
  }
}

TEST_F(WindowPixels, BlinkingCellInBothPhasesAndTheCursor) {
  WindowHost& host = Open(PixelPerfect());
  Put(3, 10, 'B', 0x8E);  // yellow on black, blinking
  Put(3, 11, 'b', 0xCE);  // yellow on red, blinking
  pc::SetCursorPosition(0, 6, 20);
  const uint32_t yellow = kVgaPalette[14], red = kVgaPalette[4], black = 0, grey = kVgaPalette[7];
  struct Phase {
    uint64_t frame;
    bool text_on, cursor_on;
  };
  // 16 frames on, 16 off for the text; 8 and 8 for the cursor.
  const Phase phases[] = {{0, true, true}, {8, true, false}, {16, false, true}, {24, false, false}, {32, true, true}};
  for (const Phase& p : phases) {
    AtFrame(p.frame);
    host.Present();
    const Shot shot = Read(host);
    Keep(shot, "window-blink-" + std::to_string(p.frame));
    EXPECT_EQ(CellMismatches(shot, Vga(p.text_on ? 'B' : ' '), 3, 10, yellow, black), 0) << p.frame;
    EXPECT_EQ(CellMismatches(shot, Vga(p.text_on ? 'b' : ' '), 3, 11, yellow, red), 0) << p.frame;
    // The underline cursor: font rows 13 and 14 in the cell's foreground.
    for (int y = 0; y < 16; ++y) {
      const bool lit = p.cursor_on && (y == 13 || y == 14);
      for (int x = 0; x < 9; ++x) EXPECT_EQ(shot.At(20 * 9 + x, 6 * 16 + y), lit ? grey : black) << p.frame << " " << y;
    }
  }
  // Hidden, it shows at no phase.
  pc::SetCursorVisible(false);
  AtFrame(40);
  host.Present();
  EXPECT_EQ(CellMismatches(Read(host), Vga(' '), 6, 20, grey, black), 0);
}

TEST_F(WindowPixels, MonochromeAttributesOnThePhosphor) {
  hosts::Options o = PixelPerfect();
  o.mono = true;
  struct Case {
    hosts::Phosphor phosphor;
    hosts::PhosphorColours colours;
  };
  for (const Case& c :
       {Case{hosts::Phosphor::kGreen, hosts::kGreenPhosphor}, Case{hosts::Phosphor::kAmber, hosts::kAmberPhosphor}}) {
    o.phosphor = c.phosphor;
    WindowHost& host = Open(o);
    ASSERT_EQ(pc::GetVideoState().mode, pc::kModeMono80);
    pc::SetCursorVisible(false);
    Put(2, 0, 'N', 0x07);  // normal
    Put(2, 1, 'I', 0x0F);  // intensity
    Put(2, 2, 'U', 0x01);  // underline
    Put(2, 3, 'V', 0x09);  // bright underline
    Put(2, 4, 'R', 0x70);  // reverse
    Put(2, 5, 'X', 0x00);  // nothing shows
    Put(2, 6, 'K', 0x87);  // blinking
    host.Present();
    const Shot shot = Read(host);
    Keep(shot, "window-mda");
    ASSERT_EQ(shot.size, (Size{720, 350}));
    const uint32_t normal = c.colours.normal, bright = c.colours.bright;
    EXPECT_EQ(CellMismatches(shot, Mda('N'), 2, 0, normal, 0), 0);
    EXPECT_EQ(CellMismatches(shot, Mda('I'), 2, 1, bright, 0), 0);
    EXPECT_EQ(CellMismatches(shot, Mda('R'), 2, 4, 0, normal), 0);
    EXPECT_EQ(CellMismatches(shot, Mda(' '), 2, 5, 0, 0), 0);
    EXPECT_EQ(CellMismatches(shot, Mda('K'), 2, 6, normal, 0), 0);
    // Underlined: the glyph, and font row 12 lit across the cell.
    for (auto [col, code, fg] : {std::tuple{2, uint8_t{'U'}, normal}, std::tuple{3, uint8_t{'V'}, bright}}) {
      for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 9; ++x) {
          const bool lit = y == 12 || Dot(Mda(code), x, y);
          EXPECT_EQ(shot.At(col * 9 + x, 2 * 14 + y), lit ? fg : 0u) << col << " " << x << "," << y;
        }
    }
    // The blinking cell's off phase.
    AtFrame(16);
    host.Present();
    EXPECT_EQ(CellMismatches(Read(host), Mda(' '), 2, 6, normal, 0), 0);
    host.Close();
  }
}

TEST_F(WindowPixels, NinthDotRuleOverTheWholeCodeRange) {
  WindowHost& host = Open(PixelPerfect());
  pc::SetCursorVisible(false);
  for (int code = 0; code < 256; ++code) Put(code / 64, code % 64, static_cast<uint8_t>(code), 0x07);
  host.Present();
  const Shot shot = Read(host);
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(CellMismatches(shot, Vga(static_cast<uint8_t>(code)), code / 64, code % 64, kVgaPalette[7], 0), 0)
        << "code " << code;
  }
}

TEST_F(WindowPixels, CgaLookDoublesEveryLine) {
  hosts::Options o = PixelPerfect();
  o.font = hosts::FontChoice::kCga;
  WindowHost& host = Open(o);
  pc::SetCursorVisible(false);
  const uint8_t codes[] = {'A', 0x03, 0xC4, 0xDB};
  for (int i = 0; i < 4; ++i) Put(5, i, codes[i], 0x1E);
  host.Present();
  const Shot shot = Read(host);
  Keep(shot, "window-cga");
  ASSERT_EQ(shot.size, (Size{640, 400}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CellMismatches(shot, Cga(codes[i]), 5, i, kVgaPalette[14], kVgaPalette[1]), 0);
}

// The monitor's shape: in a window of another shape the picture keeps 4:3,
// centred between black bars, scaled sharp bilinear.
TEST_F(WindowPixels, FourByThreeBetweenBlackBars) {
  WindowHost& host = Open(hosts::Options{});
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) Put(row, col, ' ', 0x10);  // blue everywhere
  pc::SetCursorVisible(false);
  host.Present();
  Shot shot = Read(host);
  EXPECT_EQ(shot.size, (Size{720, 540}));  // the first window fits the picture
  Keep(shot, "window-4x3");

  struct Case {
    Size window;
    hosts::window::Rect picture;
  };
  const Case cases[] = {
      {{1000, 540}, {140, 0, 720, 540}},   // wider: bars left and right
      {{720, 700}, {0, 80, 720, 540}},     // taller: bars above and below
      {{1440, 1080}, {0, 0, 1440, 1080}},  // twice the size, no bars
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Resize(host, c.window));
    shot = Read(host);
    ASSERT_EQ(shot.size, c.window);
    const hosts::window::Rect& r = c.picture;
    for (int y = 0; y < shot.size.height; y += 5)
      for (int x = 0; x < shot.size.width; x += 5) {
        const bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
        ASSERT_EQ(shot.At(x, y), inside ? kVgaPalette[1] : 0u)
            << c.window.width << "x" << c.window.height << " at " << x << "," << y;
      }
  }
}

// Sharp bilinear at twice the width: whole columns of the picture's dots (no
// blur across), rows blended only between neighbours.
TEST_F(WindowPixels, SharpBilinearKeepsDotsWhole) {
  WindowHost& host = Open(hosts::Options{});
  pc::SetCursorVisible(false);
  for (int code = 0; code < 256; ++code) Put(code / 64, code % 64, static_cast<uint8_t>(code), 0x0F);
  host.Present();
  ASSERT_TRUE(Resize(host, {1440, 1080}));
  const Shot shot = Read(host);
  ASSERT_EQ(shot.size, (Size{1440, 1080}));
  Keep(shot, "window-sharp-bilinear");
  const hosts::Picture& dots = host.rasterizer().picture();
  int blurred_across = 0, outside_neighbours = 0;
  for (int y = 0; y < 4 * 16 * 1080 / 400; ++y) {
    // The picture's rows that the linear step blends at this line.
    const double source_y = (y + 0.5) * 400.0 / 1080.0 - 0.5;
    const int above = std::max(0, static_cast<int>(source_y)), below = std::min(399, above + 1);
    for (int x = 0; x < 64 * 9 * 2; ++x) {
      if (shot.At(x, y) != shot.At(x ^ 1, y)) ++blurred_across;
      const uint32_t a = dots.Rgb(x / 2, above) & 0xFF, b = dots.Rgb(x / 2, below) & 0xFF, got = shot.At(x, y) & 0xFF;
      if (got + 1 < std::min(a, b) || got > std::max(a, b) + 1) ++outside_neighbours;
    }
  }
  EXPECT_EQ(blurred_across, 0);
  EXPECT_EQ(outside_neighbours, 0);
}

TEST(WindowDriver, OnlyDriversThatShowAWindowUnlessAskedFor) {
  struct Case {
    const char* driver;
    const char* asked_for;
    bool shows;
  };
  const Case cases[] = {
      {"x11", nullptr, true},           {"wayland", nullptr, true}, {"x11", "wayland", true},
      {"offscreen", nullptr, false},    {"dummy", nullptr, false},  {"offscreen", "x11", false},
      {"offscreen", "offscreen", true}, {"dummy", "DUMMY", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hosts::window::DriverShowsWindow(c.driver, c.asked_for), c.shows) << c.driver << " " << c.asked_for;
}

}  // namespace
}  // namespace window_test
