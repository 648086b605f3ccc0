/*
 * Checks the text-mode screen routines by result and by cost: cells are character and attribute
 * bytes in plain buffers or in the machine's video pages, and the scan-line clock tells how long a
 * call waited for the display. The fixture powers on a VGA machine before a test; tests for other
 * adapters power on again, which starts the clock from zero. Positions count from 1, and a display
 * call that ends with a fast argument skips the waiting when it is nonzero. The closing tests go
 * out of range and look for stray writes.
 */
#include "screen/video.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "console/runtime.h"
#include "hosts/headless/headless.h"
#include "pc/machine.h"

namespace {

using screen::Cells;
using screen::ScreenBuffer;

class Video : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::PowerOn(&host, pc::AdapterKind::kVga);
    // The blink mode record has to go back to 0 between tests, or what SplitAttribute answers
    // would depend on the test that ran before.
    console::ResetRuntime();
  }

  using View = std::span<const uint8_t>;
  static uint8_t Char(View cells, int row, int col) { return cells[Offset(row, col)]; }
  static uint8_t Attr(View cells, int row, int col) { return cells[Offset(row, col) + 1]; }
  static void Show(ScreenBuffer image) { screen::RestoreScreen(image, 0, 1); }
  // Row 2, column 1 is byte 160 and row 25, column 80 is byte 3998; a cell's attribute is the byte
  // after its character.
  static size_t Offset(int row, int col) { return static_cast<size_t>(((row - 1) * 80 + col - 1) * 2); }

  // A screen where every cell differs from its neighbours.
  static ScreenBuffer Pattern() {
    // Characters repeat after 90 cells and attributes after 251, so a pair comes again after
    // 22,590 cells, far past the 2,000 here. A cell copied from the wrong place therefore shows.
    ScreenBuffer b{};
    for (size_t i = 0; i < b.size(); i += 2) {
      b[i] = static_cast<uint8_t>('!' + (i / 2) % 90);
      b[i + 1] = static_cast<uint8_t>((i / 2) % 251);
    }
    return b;
  }

  // The video memory that lies outside page 0: the gap up to the next page and
  // every other page. Nothing written to page 0 may reach it.
  static std::vector<uint8_t> OutsidePage0() {
    const auto& v = pc::machine().video;
    return {v.begin() + pc::kPageBytes, v.end()};
  }

  hosts::HeadlessHost host;
};

// --- Attributes ------------------------------------------------------------

TEST_F(Video, MakeAttributeCombinesColours) {
  // Bit 7 is shared: bit 4 of the foreground (blink) and bit 3 of the background both set it. So
  // 31 on 1 gives 128 + 16 + 15 = 159, and 16 on 15 gives 240, the two being ORed, not added.
  // Higher bits are dropped: 63 acts as 31.
  struct Case {
    int fg, bg, attribute;
  };
  const Case cases[] = {
      {15, 1, 31},  {7, 0, 7},     {0, 7, 112},  {31, 1, 159},  {14, 9, 158},
      {16, 0, 128}, {16, 15, 240}, {63, 0, 143}, {-1, -1, 255},
  };
  for (const Case& c : cases) {
    int out = -99;
    screen::MakeAttribute(c.fg, c.bg, out);
    EXPECT_EQ(out, c.attribute) << c.fg << "," << c.bg;
    EXPECT_EQ(screen::MakeAttribute(c.fg, c.bg), c.attribute) << c.fg << "," << c.bg;
  }
}

// 159 is 0x9F. With the record nonzero, bit 7 goes to the foreground, giving 15 + 16 = 31 on 1;
// with the record at 0 it stays with the background, giving 15 on 9.
TEST_F(Video, SplitAttributeFollowsTheBlinkModeRecord) {
  int fg = 0, bg = 0;
  screen::SplitAttribute(fg, bg, 159);  // no SetBlinkMode in this run yet
  EXPECT_EQ(fg, 15);
  EXPECT_EQ(bg, 9);

  screen::SetBlinkMode(1);
  // SetBlinkMode has to switch the adapter along with the record, or the split would disagree with
  // what the display shows.
  EXPECT_FALSE(pc::machine().intensity_backgrounds);
  screen::SplitAttribute(fg, bg, 159);
  EXPECT_EQ(fg, 31);
  EXPECT_EQ(bg, 1);

  screen::SetBlinkMode(0);
  EXPECT_TRUE(pc::machine().intensity_backgrounds);
  screen::SplitAttribute(fg, bg, 159);
  EXPECT_EQ(fg, 15);
  EXPECT_EQ(bg, 9);

  // A new run starts with the record at 0 again.
  screen::SetBlinkMode(5);
  console::ResetRuntime();
  screen::SplitAttribute(fg, bg, 159);
  EXPECT_EQ(fg, 15);
  EXPECT_EQ(bg, 9);
}

// Each mode covers all 256 attribute bytes, 32 x 8 with blink and 16 x 16 without. The ranges must
// change with the mode, because 31 on 1 and 15 on 9 make the same byte, 159, and just one of them
// can come back.
TEST_F(Video, SplitAttributeInvertsMakeAttribute) {
  screen::SetBlinkMode(1);
  for (int f = 0; f < 32; ++f) {
    for (int b = 0; b < 8; ++b) {
      int fg = -1, bg = -1;
      screen::SplitAttribute(fg, bg, screen::MakeAttribute(f, b));
      EXPECT_EQ(fg, f);
      EXPECT_EQ(bg, b);
    }
  }
  screen::SetBlinkMode(0);
  for (int f = 0; f < 16; ++f) {
    for (int b = 0; b < 16; ++b) {
      int fg = -1, bg = -1;
      screen::SplitAttribute(fg, bg, screen::MakeAttribute(f, b));
      EXPECT_EQ(fg, f);
      EXPECT_EQ(bg, b);
    }
  }
}

TEST_F(Video, IsColourDisplayByVideoMode) {
  // The answer is -1 for yes and 0 for no; 99 beforehand shows that the call wrote it.
  int flag = 99;
  screen::IsColourDisplay(flag);
  EXPECT_EQ(flag, -1);     // mode 3
  pc::machine().mode = 2;  // black and white on a colour adapter
  screen::IsColourDisplay(flag);
  EXPECT_EQ(flag, -1);
  pc::PowerOn(&host, pc::AdapterKind::kMda);
  screen::IsColourDisplay(flag);
  EXPECT_EQ(flag, 0);
}

// --- Buffers ---------------------------------------------------------------

TEST_F(Video, ClearBufferBlanksEveryCell) {
  ScreenBuffer b = Pattern();
  screen::ClearBuffer(b, 0x11F);  // low byte
  for (size_t i = 0; i < b.size(); i += 2) {
    ASSERT_EQ(b[i], ' ');
    ASSERT_EQ(b[i + 1], 0x1F);
  }
}

TEST_F(Video, ClearCellsBlanksTheFirstRowsTimesColumnsCells) {
  struct Case {
    int rows, columns, cells;
  };
  // Both sizes count by their low byte: 258 rows act as 2, so 258 x 3 is 6 cells, and 0x1FF
  // columns act as 255, so 3 rows of them are 765. Zero rows clear nothing.
  const Case cases[] = {{2, 3, 6}, {258, 3, 6}, {0, 80, 0}, {25, 80, 2000}, {3, 0x1FF, 765}};
  for (const Case& c : cases) {
    ScreenBuffer b = Pattern();
    const ScreenBuffer before = b;
    screen::ClearCells(b, 0x4E, c.rows, c.columns);
    // The cleared cells are counted straight through the buffer, not laid out as a rectangle: 2 x
    // 3 blanks the first six cells of row 1 and leaves row 2 alone.
    for (int cell = 0; cell < 2000; ++cell) {
      const size_t at = static_cast<size_t>(cell * 2);
      if (cell < c.cells) {
        ASSERT_EQ(b[at], ' ') << c.rows << "x" << c.columns << " cell " << cell;
        ASSERT_EQ(b[at + 1], 0x4E);
      } else {
        ASSERT_EQ(b[at], before[at]) << c.rows << "x" << c.columns << " cell " << cell;
        ASSERT_EQ(b[at + 1], before[at + 1]);
      }
    }
  }
}

TEST_F(Video, BufferPrintRunsOnIntoTheNextRow) {
  ScreenBuffer b{};
  screen::ClearBuffer(b, 7);
  screen::BufferPrint(b, "xyz", 1, 79, 0x1E);
  EXPECT_EQ(Char(b, 1, 79), 'x');
  EXPECT_EQ(Char(b, 1, 80), 'y');
  EXPECT_EQ(Char(b, 2, 1), 'z');
  for (int col : {79, 80}) EXPECT_EQ(Attr(b, 1, col), 0x1E);
  EXPECT_EQ(Attr(b, 2, 1), 0x1E);
  EXPECT_EQ(Char(b, 2, 2), ' ');
  EXPECT_EQ(Attr(b, 2, 2), 7);
  EXPECT_EQ(Char(b, 1, 78), ' ');
}

TEST_F(Video, EmptyPrintsChangeNothing) {
  ScreenBuffer b = Pattern();
  const ScreenBuffer before = b;
  screen::BufferPrint(b, "", 10, 10, 0x70);
  EXPECT_EQ(b, before);
  screen::RestoreScreen(b, 0, 1);
  // The print below runs with fast 0, where cells cost time, so an unchanged clock shows that no
  // cell was waited for.
  const uint64_t clock = pc::ScanLines();
  screen::ScreenPrint("", 10, 10, 0x70, 0, 0);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), pc::Page(0).begin()));
  EXPECT_EQ(pc::ScanLines(), clock);
}

TEST_F(Video, BufferPrintWidthUsesItsRowLength) {
  std::vector<uint8_t> b(40 * 10 * 2, 0);
  // Row 2, column 39 of 40 is cell 40 + 38 = 78. The text fills 78 and 79 and runs on to 80, the
  // start of row 3.
  screen::BufferPrintWidth(b, "abc", 2, 39, 0x2A, 40);
  EXPECT_EQ(b[(40 + 38) * 2], 'a');
  EXPECT_EQ(b[(40 + 39) * 2], 'b');
  EXPECT_EQ(b[(80 + 0) * 2], 'c');
  EXPECT_EQ(b[(80 + 0) * 2 + 1], 0x2A);
  // None of the letters is 0x2A and the rest of the buffer is 0, so three matches mean exactly
  // three attributes written.
  EXPECT_EQ(std::count(b.begin(), b.end(), 0x2A), 3);
}

TEST_F(Video, PaintBufferRegionChangesOnlyAttributes) {
  struct Case {
    int top, left, bottom, right;
  };
  // Bounds are inclusive, so {7, 33, 7, 33} is one cell. Of the colour 0x1CE the low byte, 0xCE,
  // is used.
  const Case cases[] = {{7, 33, 7, 33}, {1, 1, 25, 80}, {8, 14, 14, 70}, {25, 80, 25, 80}};
  for (const Case& c : cases) {
    ScreenBuffer b = Pattern();
    const ScreenBuffer before = b;
    screen::PaintBufferRegion(b, c.top, c.left, c.bottom, c.right, 0x1CE);
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        const bool inside = row >= c.top && row <= c.bottom && col >= c.left && col <= c.right;
        ASSERT_EQ(Char(b, row, col), Char(before, row, col));
        ASSERT_EQ(Attr(b, row, col), inside ? 0xCE : Attr(before, row, col))
            << c.top << "," << c.left << " at " << row << "," << col;
      }
    }
  }
}

TEST_F(Video, PaintBufferRegionWidthUsesItsRowLength) {
  std::vector<uint8_t> b(20 * 5 * 2, 0);
  screen::PaintBufferRegionWidth(b, 2, 3, 3, 4, 0x5A, 20);
  for (int row = 1; row <= 5; ++row) {
    for (int col = 1; col <= 20; ++col) {
      const bool inside = row >= 2 && row <= 3 && col >= 3 && col <= 4;
      EXPECT_EQ(b[static_cast<size_t>(((row - 1) * 20 + col - 1) * 2 + 1)], inside ? 0x5A : 0);
    }
  }
}

TEST_F(Video, ReplaceBufferAttributeSwapsOneAttribute) {
  ScreenBuffer b{};
  screen::ClearBuffer(b, 0x17);
  screen::PaintBufferRegion(b, 3, 3, 4, 10, 0x70);
  screen::BufferPrint(b, "keep", 3, 3, 0x70);
  screen::ReplaceBufferAttribute(b, 0x170, 0x4F);  // low bytes
  EXPECT_EQ(Attr(b, 3, 3), 0x4F);
  EXPECT_EQ(Attr(b, 4, 10), 0x4F);
  EXPECT_EQ(Char(b, 3, 3), 'k');
  EXPECT_EQ(Attr(b, 1, 1), 0x17);
  // Two rows of eight cells make 16. The p of "keep" is itself 0x70, so a routine that swapped
  // character bytes as well would raise the count to 17.
  EXPECT_EQ(std::count_if(b.begin(), b.end(), [](uint8_t x) { return x == 0x4F; }), 16);
}

// --- Display ---------------------------------------------------------------

TEST_F(Video, ScreenCopiesAndTheirRetraceCost) {
  // Synchronised, a cell a visible line: 2,000 cells take four frames and
  // the visible lines of a fifth (VGA 4 x 449 + 400, CGA 9 x 262 + 200).
  // The save then starts in the vertical blank, so it waits for the next
  // frame first. The monochrome adapter moves every cell as one block.
  struct Case {
    pc::AdapterKind adapter;
    int fast;
    uint64_t after_restore, after_save;  // the clock, in scan lines
  };
  // The last column is the clock's total, not the save's own time: 2245 is 5 x 449, where the
  // save's frame begins, and 2196 more is its run. The -3 shows that fast is a flag, with no
  // meaning in its size or sign.
  const Case cases[] = {{pc::AdapterKind::kVga, 0, 2196, 2245 + 2196},
                        {pc::AdapterKind::kCga, 0, 2558, 2620 + 2558},
                        {pc::AdapterKind::kVga, 1, 0, 0},
                        {pc::AdapterKind::kVga, -3, 0, 0},
                        {pc::AdapterKind::kCga, 1, 0, 0},
                        {pc::AdapterKind::kMda, 0, 0, 0}};
  for (const Case& c : cases) {
    pc::PowerOn(&host, c.adapter);
    const char* name = pc::AdapterOf(c.adapter).name;
    const ScreenBuffer shown = Pattern();
    ScreenBuffer image = shown;
    screen::RestoreScreen(image, 0, c.fast);
    EXPECT_EQ(pc::ScanLines(), c.after_restore) << name << "/" << c.fast;
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), pc::Page(0).begin()));
    ScreenBuffer saved{};
    screen::SaveScreen(saved, 0, c.fast);
    EXPECT_EQ(saved, shown);
    EXPECT_EQ(pc::ScanLines(), c.after_save) << name << "/" << c.fast;
  }
}

TEST_F(Video, ScreenCopiesUseTheirPage) {
  const ScreenBuffer shown = Pattern();
  ScreenBuffer image = shown;
  screen::RestoreScreen(image, 2, 1);
  EXPECT_TRUE(std::equal(shown.begin(), shown.end(), pc::Page(2).begin()));
  EXPECT_EQ(pc::Page(0)[0], ' ');
  // Monochrome: one page, whatever the number.
  pc::PowerOn(&host, pc::AdapterKind::kMda);
  screen::RestoreScreen(image, 2, 0);
  EXPECT_TRUE(std::equal(shown.begin(), shown.end(), pc::Page(0).begin()));
}

TEST_F(Video, SaveRegionPacksTheRectangleAndRestoreRegionPutsItAnywhere) {
  const ScreenBuffer shown = Pattern();
  Show(shown);

  ScreenBuffer store{};
  // The filler shows where the packing ends: 7 rows of 57 columns are 399 cells, so the bytes from
  // 798 on must stay 0xEE.
  store.fill(0xEE);
  screen::SaveRegion(store, 8, 14, 14, 70, 0, 0);
  // One visible line a cell from the top of a frame: 399 fit within the 400 visible lines, so no
  // vertical blank adds to the count.
  EXPECT_EQ(pc::ScanLines(), 399u);
  for (int i = 0; i < 399; ++i) {
    // The store has no gaps between rows: cell 57 is row 9, column 14.
    const int row = 8 + i / 57, col = 14 + i % 57;
    ASSERT_EQ(store[static_cast<size_t>(i * 2)], Char(shown, row, col)) << i;
    ASSERT_EQ(store[static_cast<size_t>(i * 2 + 1)], Attr(shown, row, col)) << i;
  }
  EXPECT_TRUE(std::all_of(store.begin() + 798, store.end(), [](uint8_t x) { return x == 0xEE; }));

  // Same rectangle: the screen is back exactly.
  screen::PaintRegion(1, 1, 25, 80, 0x44, 0, 1);
  screen::ScreenPrint(std::string(2000, '#'), 1, 1, 0x44, 0, 1);
  screen::RestoreRegion(store, 8, 14, 14, 70, 0, 0);
  for (int row = 8; row <= 14; ++row) {
    for (int col = 14; col <= 70; ++col) {
      ASSERT_EQ(Char(pc::Page(0), row, col), Char(shown, row, col));
      ASSERT_EQ(Attr(pc::Page(0), row, col), Attr(shown, row, col));
    }
  }
  EXPECT_EQ(Char(pc::Page(0), 8, 13), '#');
  EXPECT_EQ(Char(pc::Page(0), 15, 14), '#');

  // Moved elsewhere: the saved content shows there, the rest is untouched.
  Show(shown);
  screen::RestoreRegion(store, 1, 20, 7, 76, 0, 1);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const bool moved = row <= 7 && col >= 20 && col <= 76;
      // Row 1, column 20 must show what was at row 8, column 14: seven rows up and six columns
      // right. The packed cells carry no row breaks, so the new rectangle needs the saved one's
      // width, 57 columns, to keep the rows aligned.
      const int from_row = moved ? row + 7 : row, from_col = moved ? col - 6 : col;
      ASSERT_EQ(Char(pc::Page(0), row, col), Char(shown, from_row, from_col)) << row << "," << col;
      ASSERT_EQ(Attr(pc::Page(0), row, col), Attr(shown, from_row, from_col));
    }
  }
}

TEST_F(Video, ScreenPrintWritesThePageAndWaitsPerCell) {
  screen::ScreenPrint("xyz", 1, 79, 0x1E, 0, 0);
  EXPECT_EQ(pc::ScanLines(), 3u);
  const hosts::Snapshot s = host.Screen();
  EXPECT_EQ(s.Text(1, 79, 80), "xy");
  EXPECT_EQ(s.Char(2, 1), 'z');
  EXPECT_EQ(s.Attr(2, 1), 0x1E);
  EXPECT_EQ(s.Attr(2, 2), 0x07);
  screen::ScreenPrint("page", 3, 3, 0x70, 1, 1);
  EXPECT_EQ(pc::ScanLines(), 3u);
  EXPECT_EQ(pc::Page(1)[Offset(3, 3)], 'p');
  EXPECT_EQ(pc::Page(0)[Offset(3, 3)], ' ');
}

TEST_F(Video, PaintRegionWritesAttributesAndWaitsPerCell) {
  screen::ScreenPrint("abc", 5, 10, 0x07, 0, 1);
  screen::PaintRegion(5, 10, 6, 12, 0x4F, 0, 0);
  EXPECT_EQ(pc::ScanLines(), 6u);
  const hosts::Snapshot s = host.Screen();
  EXPECT_EQ(s.Text(5, 10, 12), "abc");
  for (int row : {5, 6})
    for (int col = 10; col <= 12; ++col) EXPECT_EQ(s.Attr(row, col), 0x4F);
  EXPECT_EQ(s.Attr(5, 13), 0x07);
  EXPECT_EQ(s.Attr(7, 10), 0x07);
}

TEST_F(Video, ReplaceScreenAttributeIsAlwaysSynchronised) {
  screen::PaintRegion(2, 2, 3, 6, 0x70, 0, 1);  // 10 cells
  screen::ReplaceScreenAttribute(0x70, 0x1F);
  // Every read and every write, 2,010 waits: five frames of 400 visible
  // lines and 10 lines of the sixth.
  EXPECT_EQ(pc::ScanLines(), 5u * 449u + 10u);
  const hosts::Snapshot s = host.Screen();
  EXPECT_EQ(s.Attr(2, 2), 0x1F);
  EXPECT_EQ(s.Attr(3, 6), 0x1F);
  EXPECT_EQ(s.Attr(1, 1), 0x07);

  pc::PowerOn(&host, pc::AdapterKind::kMda);
  screen::ReplaceScreenAttribute(0x07, 0x70);
  EXPECT_EQ(pc::ScanLines(), 0u);
  EXPECT_EQ(host.Screen().Attr(25, 80), 0x70);
}

// The monochrome adapter shows no snow: every screen routine moves its cells
// as one block, fast 0 or not, and takes no time.
TEST_F(Video, MonochromeMovesCellsAsOneBlock) {
  const struct {
    const char* name;
    // A plain function pointer, so the lambdas capture nothing. The store comes in as an argument,
    // and calls that draw from no buffer leave it unnamed.
    void (*call)(Cells store);
    int row, column;  // a cell the call writes
    uint8_t ch, attr;
  } calls[] = {
      {"ScreenPrint", [](Cells) { screen::ScreenPrint("mono", 3, 5, 0x0F, 0, 0); }, 3, 6, 'o', 0x0F},
      {"PaintRegion", [](Cells) { screen::PaintRegion(1, 1, 25, 80, 0x70, 0, 0); }, 25, 80, ' ', 0x70},
      {"RestoreScreen", [](Cells store) { screen::RestoreScreen(store, 0, 0); }, 1, 1, 'M', 0x01},
      {"RestoreRegion", [](Cells store) { screen::RestoreRegion(store, 10, 10, 12, 20, 0, 0); }, 10, 10, 'M', 0x01},
      {"ReplaceScreenAttribute", [](Cells) { screen::ReplaceScreenAttribute(0x07, 0x0F); }, 25, 80, ' ', 0x0F},
  };
  for (const auto& c : calls) {
    pc::PowerOn(&host, pc::AdapterKind::kMda);
    ScreenBuffer store{};
    screen::ClearBuffer(store, 0x01);
    // A region's store is packed from its first cell, so the M turns up at the rectangle's corner,
    // 10,10, for RestoreRegion and at 1,1 for RestoreScreen.
    store[0] = 'M';
    c.call(store);
    EXPECT_EQ(pc::ScanLines(), 0u) << c.name;
    const hosts::Snapshot s = host.Screen();
    EXPECT_EQ(s.Char(c.row, c.column), c.ch) << c.name;
    EXPECT_EQ(s.Attr(c.row, c.column), c.attr) << c.name;
  }
  // And the copies the other way.
  pc::PowerOn(&host, pc::AdapterKind::kMda);
  screen::ScreenPrint("M", 1, 1, 0x01, 0, 1);
  ScreenBuffer saved{};
  screen::SaveScreen(saved, 0, 0);
  screen::SaveRegion(saved, 1, 1, 2, 2, 0, 0);
  EXPECT_EQ(pc::ScanLines(), 0u);
  EXPECT_EQ(saved[0], 'M');
}

TEST_F(Video, RetraceDelayCountsVisibleScanLines) {
  // Each unit ends with a visible line; one that meets the vertical blank
  // lasts until it ends, so a frame (VGA 449 lines) lets 400 units through.
  struct Case {
    pc::AdapterKind adapter;
    uint32_t count;
    uint64_t scan_lines;
  };
  // 65,535 units are 163 full frames and 335 lines: 163 x 449 + 335 = 73,522. One more unit adds
  // one line, so the count does not wrap at 16 bits. 70,000 is exactly 175 x 400 and ends with the
  // last visible line, 174 x 449 + 400 = 78,526, without the blank behind it.
  const Case cases[] = {
      {pc::AdapterKind::kVga, 0, 0},
      {pc::AdapterKind::kVga, 1, 1},
      {pc::AdapterKind::kVga, 400, 400},
      {pc::AdapterKind::kVga, 401, 450},  // the blank's 49 lines, then line 0
      {pc::AdapterKind::kVga, 65535, 73522},
      {pc::AdapterKind::kVga, 65536, 73523},
      {pc::AdapterKind::kVga, 70000, 78526},
      {pc::AdapterKind::kVga, UINT32_MAX, 4821100777},
      // The pause counts the lines of the port the BIOS names, whatever the
      // adapter: 200 of 262 on the CGA, 350 of 370 on the monochrome adapter.
      {pc::AdapterKind::kCga, 1234, 1606},
      {pc::AdapterKind::kMda, 1234, 1294},
  };
  for (const Case& c : cases) {
    pc::PowerOn(&host, c.adapter);
    screen::RetraceDelay(c.count);
    EXPECT_EQ(pc::ScanLines(), c.scan_lines) << pc::AdapterOf(c.adapter).name << " " << c.count;
  }
}

// --- Nothing outside its page or buffer ----------------------------------

// Calls with positions and sizes far outside the screen. Each runs against a
// buffer span of the given size in the middle of guard bytes, and against page
// 0; the guards and the rest of video memory must be untouched.
TEST_F(Video, OutOfRangeCallsStayInsideTheirMemory) {
  struct Call {
    const char* name;
    void (*buffer)(Cells);
    void (*display)();
  };
  // Static, so the lambdas can use it without a capture and still convert to function pointers.
  // Printed from row -5, its first 480 characters fall before the screen, the next 2,000 cover it
  // and the rest run past the end.
  static const std::string kLong(5000, 'L');
  const Call calls[] = {
      {"print before the start", [](Cells b) { screen::BufferPrint(b, "abcdef", 1, -3, 0x70); },
       [] { screen::ScreenPrint("abcdef", 1, -3, 0x70, 0, 0); }},
      {"print past the end", [](Cells b) { screen::BufferPrint(b, "abcdef", 25, 78, 0x70); },
       [] { screen::ScreenPrint("abcdef", 25, 78, 0x70, 0, 0); }},
      {"print on row 0 and row 26",
       [](Cells b) {
         screen::BufferPrint(b, "abc", 0, 1, 0x70);
         screen::BufferPrint(b, "abc", 26, 1, 0x70);
       },
       [] {
         screen::ScreenPrint("abc", 0, 1, 0x70, 0, 0);
         screen::ScreenPrint("abc", 26, 1, 0x70, 0, 0);
       }},
      {"print longer than the screen", [](Cells b) { screen::BufferPrint(b, kLong, -5, 1, 0x70); },
       [] { screen::ScreenPrint(kLong, -5, 1, 0x70, 0, 0); }},
      {"print at extreme positions",
       [](Cells b) {
         // At these values (row - 1) * 80 does not fit in an int, and a width of zero or below
         // describes no rows at all. Such positions have to be settled before they become an
         // index.
         screen::BufferPrint(b, "abc", INT_MIN, INT_MIN, 0x70);
         screen::BufferPrint(b, "abc", INT_MAX, INT_MAX, 0x70);
         screen::BufferPrintWidth(b, "abc", INT_MAX, INT_MAX, 0x70, INT_MIN);
         screen::BufferPrintWidth(b, "abc", 3, 3, 0x70, 0);
         screen::BufferPrintWidth(b, "abc", 3, 3, 0x70, -80);
       },
       [] {
         screen::ScreenPrint("abc", INT_MIN, INT_MIN, 0x70, 0, 0);
         screen::ScreenPrint("abc", INT_MAX, INT_MAX, 0x70, 0, 0);
       }},
      {"huge rectangle",
       [](Cells b) {
         screen::PaintBufferRegion(b, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0x70);
         screen::PaintBufferRegionWidth(b, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0x70, INT_MAX);
         screen::PaintBufferRegionWidth(b, 1, 1, 5, 5, 0x70, 0);
         screen::PaintBufferRegionWidth(b, 1, 1, 5, 5, 0x70, -7);
       },
       [] { screen::PaintRegion(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0x70, 0, 0); }},
      {"rectangle over the edges", [](Cells b) { screen::PaintBufferRegion(b, -3, 75, 30, 90, 0x70); },
       [] { screen::PaintRegion(-3, 75, 30, 90, 0x70, 0, 0); }},
      {"top below bottom", [](Cells b) { screen::PaintBufferRegion(b, 10, 10, 5, 5, 0x70); },
       [] { screen::PaintRegion(10, 10, 5, 5, 0x70, 0, 0); }},
      {"whole-buffer routines",
       [](Cells b) {
         screen::ClearBuffer(b, 0x70);
         screen::ClearCells(b, 0x70, 255, 255);
         screen::ReplaceBufferAttribute(b, 0x70, 0x71);
       },
       [] { screen::ReplaceScreenAttribute(0x07, 0x70); }},
      {"screen copies",
       [](Cells b) {
         screen::SaveScreen(b, 0, 0);
         screen::RestoreScreen(b, 0, 0);
       },
       [] {}},
      {"region copies with a small store",
       [](Cells b) {
         // A full screen needs 4,000 bytes, more than five of the eight sizes tried below, so both
         // directions have to stop at the end of the span.
         screen::SaveRegion(b, 1, 1, 25, 80, 0, 0);
         screen::RestoreRegion(b, 1, 1, 25, 80, 0, 0);
         screen::SaveRegion(b, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 1);
         screen::RestoreRegion(b, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 1);
         screen::SaveRegion(b, -2, 70, 30, 95, 0, 0);
         screen::RestoreRegion(b, -2, 70, 30, 95, 0, 0);
         screen::SaveRegion(b, 10, 10, 5, 5, 0, 0);
         screen::RestoreRegion(b, 10, 10, 5, 5, 0, 0);
       },
       [] {}},
  };
  // Nothing, less than a cell, one row (160), and a screen of 4,000 bytes with one byte less, one
  // more and twice the size. An odd size leaves half a cell at the end, where writing a full pair
  // would reach the guard.
  const size_t sizes[] = {0, 1, 7, 160, 3999, 4000, 4001, 8000};
  constexpr size_t kGuard = 64;
  for (const Call& call : calls) {
    for (size_t size : sizes) {
      std::vector<uint8_t> memory(size + 2 * kGuard, 0xA5);
      // Size 0 still gets a pointer between the two guards, so a single stray byte on either side
      // shows.
      call.buffer(Cells(memory.data() + kGuard, size));
      EXPECT_TRUE(std::all_of(memory.begin(), memory.begin() + kGuard, [](uint8_t x) { return x == 0xA5; }))
          << call.name << " size " << size;
      EXPECT_TRUE(std::all_of(memory.end() - kGuard, memory.end(), [](uint8_t x) { return x == 0xA5; }))
          << call.name << " size " << size;
    }
    // The buffer half may have drawn on the screen, so the machine starts afresh. The memory
    // outside page 0 is copied after that and before the call, or the comparison would pick up
    // older writes.
    pc::PowerOn(&host, pc::AdapterKind::kVga);
    const std::vector<uint8_t> outside = OutsidePage0();
    call.display();
    EXPECT_EQ(OutsidePage0(), outside) << call.name;
  }
}

TEST_F(Video, CellsOffTheScreenAreDroppedNotMoved) {
  screen::PaintRegion(-3, 75, 30, 90, 0x70, 0, 0);
  // Only the part on the screen is painted, each cell waiting once.
  EXPECT_EQ(pc::ScanLines(), 25u * 6u);
  const hosts::Snapshot s = host.Screen();
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(s.Attr(row, col), col >= 75 ? 0x70 : 0x07);
  }
  screen::ScreenPrint("abcdef", 25, 78, 0x1F, 0, 1);
  EXPECT_EQ(host.Screen().Text(25, 78, 80), "abc");
  // The letters d, e and f would lie past the last cell; they must not come round to the top left.
  EXPECT_EQ(host.Screen().Char(1, 1), ' ');
}

}  // namespace
