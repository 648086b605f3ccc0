// The title screen as the window and browser hosts draw it. Set
// TALVEN_PICTURE_DIR to a folder to keep the pictures there as PNG files.
#include <cstdlib>
#include <set>
#include <string>

#include "hosts/common/blink.h"
#include "hosts/common/png.h"
#include "hosts/common/raster.h"
#include "pc/machine.h"
#include "session.h"

namespace session {
namespace {

using hosts::Look;

constexpr uint32_t kBlue = 0x0000AA, kYellow = 0xFFFF55, kWhite = 0xFFFFFF;

hosts::TextScreen ScreenOf(const hosts::Snapshot& s) {
  const pc::Adapter& adapter = pc::InstalledAdapter();
  hosts::TextScreen screen;
  screen.cells = s.cells;
  screen.cursor = s.cursor;
  screen.cursor_visible = s.cursor_visible;
  screen.text_blink_on = hosts::BlinkOn(adapter, s.scan_lines);
  screen.cursor_on = hosts::CursorOn(adapter, s.scan_lines);
  return screen;
}

void Keep(const hosts::Picture& picture, const std::string& name) {
  if (const char* dir = std::getenv("TALVEN_PICTURE_DIR"); dir && *dir) {
    EXPECT_TRUE(hosts::WritePng(std::string(dir) + "/" + name + ".png", picture)) << name;
  }
}

std::set<uint32_t> Colours(const hosts::Picture& p) {
  std::set<uint32_t> colours;
  for (uint32_t pixel : p.pixels) colours.insert(hosts::UnpackPixel(pixel, p.format));
  return colours;
}

// Every pixel of a cell in one colour.
bool Solid(const hosts::Picture& p, Look look, int row, int col, uint32_t rgb) {
  const hosts::LookGeometry g = hosts::GeometryOf(look);
  const int lines = g.cell_height * g.line_repeat;
  for (int y = 0; y < lines; ++y) {
    for (int x = 0; x < g.cell_width; ++x) {
      if (p.Rgb(col * g.cell_width + x, row * lines + y) != rgb) return false;
    }
  }
  return true;
}

TEST_F(Session, TitlePictureVga) {
  host.Capture("title");
  Run();
  const hosts::Snapshot& s = host.capture("title");
  const hosts::Picture p = hosts::Render(ScreenOf(s), Look::kVga);
  Keep(p, "title-vga");
  ASSERT_EQ(p.width, 720);
  ASSERT_EQ(p.height, 400);
  EXPECT_EQ(Colours(p), (std::set<uint32_t>{kBlue, kYellow, kWhite}));
  // The banner's full blocks fill their whole cells, 9th dot included, so the
  // letters are solid; blanks are plain blue.
  int blocks = 0;
  Misses cells;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const std::string at = std::to_string(row) + "," + std::to_string(col);
      if (s.Char(row, col) == 219) {
        ++blocks;
        cells.Check(Solid(p, Look::kVga, row - 1, col - 1, kWhite), "block at " + at);
      } else if (s.Char(row, col) == ' ') {
        cells.Check(Solid(p, Look::kVga, row - 1, col - 1, kBlue), "blank at " + at);
      }
    }
  }
  EXPECT_TRUE(cells.none()) << cells;
  EXPECT_GT(blocks, 100);
  // The frame's bottom edge, └ to ┘, is one unbroken white line on the
  // horizontal stroke's pixel line, and blue above and below it.
  ASSERT_EQ(s.Text(23, 2, 2), "└");
  ASSERT_EQ(s.Text(23, 79, 79), "┘");
  const int stroke = 22 * 16 + 7;
  Misses line;
  for (int x = 1 * 9 + 4; x <= 78 * 9 + 4; ++x) {
    line.Check(p.Rgb(x, stroke) == kWhite, "not white at x " + std::to_string(x));
    line.Check(p.Rgb(x, stroke + 1) == kBlue, "not blue below it at x " + std::to_string(x));
  }
  EXPECT_TRUE(line.none()) << line;
  // No cursor: the title screen hides it.
  EXPECT_FALSE(s.cursor_visible);
}

TEST_F(Session, TitlePictureMonochromeAndCga) {
  host.Capture("title");
  Run(pc::AdapterKind::kMda);
  const hosts::Picture mda = hosts::Render(ScreenOf(host.capture("title")), Look::kMda);
  Keep(mda, "title-mda");
  EXPECT_EQ(mda.height, 350);
  const std::set<uint32_t> mono = Colours(mda);
  EXPECT_EQ(mono.count(0x000000), 1u);
  EXPECT_TRUE(mono.count(hosts::kGreenPhosphor.normal) || mono.count(hosts::kGreenPhosphor.bright));
  for (uint32_t c : mono) {
    EXPECT_TRUE(c == 0 || c == hosts::kGreenPhosphor.normal || c == hosts::kGreenPhosphor.bright) << std::hex << c;
  }

  NewHost();
  host.Capture("title");
  Run();
  const hosts::Snapshot& s = host.capture("title");
  const hosts::Picture cga = hosts::Render(ScreenOf(s), Look::kCga);
  Keep(cga, "title-cga");
  EXPECT_EQ(Colours(cga), (std::set<uint32_t>{kBlue, kYellow, kWhite}));
  Misses blocks;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      if (s.Char(row, col) == 219)
        blocks.Check(Solid(cga, Look::kCga, row - 1, col - 1, kWhite),
                     "block at " + std::to_string(row) + "," + std::to_string(col));
    }
  }
  EXPECT_TRUE(blocks.none()) << blocks;
}

}  // namespace
}  // namespace session
