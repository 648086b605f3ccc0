/*
 * Checks the block-letter banners, eight by eight cells a character, on the display and in a
 * memory buffer. SetUp powers the machine on with the headless host, so each test starts from a
 * blank page, and tests with several cases power on again to clear it. Most then draw and compare
 * a snapshot with the font's own glyphs, through ExpectBanner, or with another snapshot. Banner
 * and snapshot positions count from 1, the machine's cursor from 0.
 */
#include "screen/blockprint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "pc/machine.h"

namespace {

class BlockPrint : public ::testing::Test {
 protected:
  void SetUp() override { pc::PowerOn(&host, pc::AdapterKind::kVga); }

  // The expected banner, pixel by pixel from the font: cells of set pixels
  // hold ch in attr, all others keep the power-on blank.
  static void ExpectBanner(const hosts::Snapshot& s, std::string_view text, int row, int column, uint8_t ch,
                           uint8_t attr) {
    // The whole page is compared, so a stray cell far from the banner fails too.
    for (int r = 1; r <= 25; ++r) {
      for (int c = 1; c <= 80; ++c) {
        bool set = false;
        // For a banner at column 22, column 31 is i = 1, bit = 1: the second pixel of the second
        // letter. Left of the banner bit can be negative, so the test of c below must come before
        // the shift.
        const int k = r - row, i = (c - column) / 8, bit = (c - column) % 8;
        if (k >= 0 && k < 8 && c >= column && i < static_cast<int>(text.size())) {
          const uint8_t code = static_cast<uint8_t>(text[static_cast<size_t>(i)]) & 127;
          set = (pc::Glyph(code)[static_cast<size_t>(k)] & (0x80 >> bit)) != 0;
        }
        ASSERT_EQ(s.Char(r, c), set ? ch : ' ') << r << "," << c;
        ASSERT_EQ(s.Attr(r, c), set ? attr : 0x07) << r << "," << c;
      }
    }
  }

  hosts::HeadlessHost host;
};

TEST_F(BlockPrint, FillCharacter) {
  struct Case {
    std::string fill;
    uint8_t ch;
  };
  // No fill means the full block, 219; of a longer fill only the first character counts.
  const Case cases[] = {{"", 219}, {"#", '#'}, {"*#+", '*'}, {"\xB0", 176}};
  for (const Case& c : cases) {
    pc::PowerOn(&host, pc::AdapterKind::kVga);
    // The attribute 10Fh is wider than a byte, and the cells must hold its low byte, 0Fh.
    screen::BlockPrint("AB", c.fill, 5, 22, 0x10F);
    ExpectBanner(host.Screen(), "AB", 5, 22, c.ch, 0x0F);
  }
}

TEST_F(BlockPrint, TheGamesBannersFit) {
  screen::BlockPrint("HELLO", "", 5, 22, 0x1F);
  screen::BlockPrint("ABCDEFGHI", "", 14, 6, 0x1F);
  // Two banners, rows 5 to 12 columns 22 to 61 and rows 14 to 21 columns 6 to 77.
  const hosts::Snapshot s = host.Screen();
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      // Five letters of 8 columns cover 40, so 22 to 61; nine cover 72, so 6 to 77. Only cells
      // outside both are checked here, by attribute.
      const bool first = r >= 5 && r <= 12 && c >= 22 && c <= 61;
      const bool second = r >= 14 && r <= 21 && c >= 6 && c <= 77;
      if (!first && !second) {
        ASSERT_EQ(s.Attr(r, c), 0x07) << r << "," << c;
      }
    }
  }
  EXPECT_EQ(s.Char(5, 22 + 8 * 5), ' ');  // just past the first banner
}

TEST_F(BlockPrint, EmptyAndBlankTextsDrawNothing) {
  for (const std::string text : {"", " ", "    ", "\xA0"}) {  // A0h is the blank's glyph too
    pc::PowerOn(&host, pc::AdapterKind::kVga);
    // Text already under the banner's place shows whether a blank banner erases or recolours
    // cells, which an empty page would show less fully.
    screen::ScreenPrint("under", 5, 22, 0x4E, 0, 1);
    // A position no banner here starts from, so that any cursor movement shows.
    pc::SetCursorPosition(0, 9, 9);
    const auto before = host.Screen().cells;
    screen::BlockPrint(text, "", 5, 22, 0x1F);
    EXPECT_EQ(host.Screen().cells, before) << text.size();
    EXPECT_EQ(pc::GetCursorPosition(0).row, 9);
    EXPECT_EQ(pc::GetCursorPosition(0).col, 9);
  }
}

// C1h and 41h differ only in the top bit. Equal screens alone could both be wrong, so the last
// line also holds the result against the font.
TEST_F(BlockPrint, HighCodesUseTheGlyphOfTheLowHalf) {
  screen::BlockPrint("\xC1", "", 3, 3, 0x70);  // 193
  const auto high = host.Screen().cells;
  pc::PowerOn(&host, pc::AdapterKind::kVga);
  screen::BlockPrint("A", "", 3, 3, 0x70);  // 65
  EXPECT_EQ(host.Screen().cells, high);
  ExpectBanner(host.Screen(), "A", 3, 3, 219, 0x70);
}

TEST_F(BlockPrint, GlyphByte30hFillsTwoCells) {
  // Row 0 of the exclamation mark is 30h.
  ASSERT_EQ(pc::Glyph('!')[0], 0x30);
  screen::BlockPrint("!", "", 10, 30, 0x0E);
  const hosts::Snapshot s = host.Screen();
  for (int c = 30; c <= 37; ++c) {
    // 30h is 00110000 in binary, so bits 2 and 3 from the left are set: columns 32 and 33 of a
    // glyph that begins at 30.
    const bool filled = c == 32 || c == 33;
    EXPECT_EQ(s.Char(10, c), filled ? 219 : ' ') << c;
    EXPECT_EQ(s.Attr(10, c), filled ? 0x0E : 0x07) << c;
  }
}

TEST_F(BlockPrint, CursorLeftOnTheLastCellWritten) {
  screen::BlockPrint("AB", "", 5, 22, 0x1F);
  // Pixels go glyph row by glyph row across the text, left to right: the last
  // is the rightmost set pixel of the lowest glyph row that has one.
  int last_k = -1, last_col = -1;
  // The loops run in the drawing order, so the last assignment names the last cell written.
  for (int k = 0; k < 8; ++k) {
    for (int i = 0; i < 2; ++i) {
      for (int bit = 0; bit < 8; ++bit) {
        if (pc::Glyph(static_cast<uint8_t>("AB"[i]))[static_cast<size_t>(k)] & (0x80 >> bit)) {
          last_k = k;
          last_col = 22 + 8 * i + bit;
        }
      }
    }
  }
  ASSERT_GE(last_k, 0);
  // Row 5 + last_k counts from 1 and the cursor from 0, hence the 1 taken off.
  EXPECT_EQ(pc::GetCursorPosition(0).row, 5 + last_k - 1);
  EXPECT_EQ(pc::GetCursorPosition(0).col, last_col - 1);
}

TEST_F(BlockPrint, DrawsOnTheActivePage) {
  pc::machine().active_page = 2;
  screen::BlockPrint("A", "", 1, 1, 0x1F);
  const auto page0 = pc::Page(0), page2 = pc::Page(2);
  // Characters lie at even offsets and attributes at odd ones.
  for (size_t i = 0; i < page0.size(); i += 2) {
    ASSERT_EQ(page0[i], ' ');
    ASSERT_EQ(page0[i + 1], 0x07);
  }
  EXPECT_TRUE(std::any_of(page2.begin(), page2.end(), [](uint8_t x) { return x == 219; }));
  // Each page has its own cursor: drawing moves that of page 2 and leaves that of page 0 at the
  // top.
  EXPECT_NE(pc::GetCursorPosition(2).row, 0);
  EXPECT_EQ(pc::GetCursorPosition(0).row, 0);
}

TEST_F(BlockPrint, BufferBannerMatchesTheDisplayBanner) {
  struct Case {
    std::string text, fill;
    int row, column;
  };
  const Case cases[] = {{"AB", "", 5, 22}, {"xyz!", "*", 1, 1}, {"\x03\x04\x05\x06", "", 17, 49}};
  for (const Case& c : cases) {
    pc::PowerOn(&host, pc::AdapterKind::kVga);
    std::array<uint8_t, 4000> buffer{};
    // Taken before anything is drawn, so the buffer and the display start from the same blank
    // cells.
    screen::SaveScreen(buffer, 0, 1);
    screen::BlockPrint(c.text, c.fill, c.row, c.column, 0x2F);
    // Read after the display banner, so the later comparison shows that the buffer banner takes no
    // machine time.
    const uint64_t clock = pc::ScanLines();
    pc::SetCursorPosition(0, 0, 0);
    screen::BlockPrintBuffer(buffer, c.text, c.fill, c.row, c.column, 0x2F);
    EXPECT_EQ(buffer, host.Screen().cells) << c.text;
    EXPECT_EQ(pc::ScanLines(), clock);
    EXPECT_EQ(pc::GetCursorPosition(0).row, 0);  // no BIOS call
  }
}

TEST_F(BlockPrint, CellsOffThePageOrBufferAreDropped) {
  // Partly off the bottom right: only the part on the page is drawn, nothing
  // wraps into row 1 or the next row.
  screen::BlockPrint("AB", "", 20, 75, 0x1F);
  const hosts::Snapshot s = host.Screen();
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const int k = r - 20, bit = c - 75;
      // From row 20, column 75, the A keeps its first six rows and six columns. The B would start
      // at column 83, so none of it may appear.
      const bool set = k >= 0 && bit >= 0 && bit < 8 && (pc::Glyph('A')[static_cast<size_t>(k)] & (0x80 >> bit)) != 0;
      ASSERT_EQ(s.Attr(r, c), set ? 0x1F : 0x07) << r << "," << c;
    }
  }

  const auto& video = pc::machine().video;
  // All video memory past the first page, copied for comparison after each banner below.
  const std::vector<uint8_t> outside(video.begin() + pc::kPageBytes, video.end());
  struct Place {
    int row, column;
  };
  // The extreme values catch arithmetic that overflows; from INT_MAX - 3 a plain int sum passes
  // the limit at the fifth glyph row.
  const Place places[] = {{-3, -3},           {0, 0},          {24, 79}, {26, 1}, {1, 81}, {INT_MIN, INT_MIN},
                          {INT_MAX, INT_MAX}, {INT_MAX - 3, 1}};
  // Sixteen letters are 128 columns, wider than the page even from column 1.
  const std::string text = "ABCDEFGHIJKLMNOP";
  for (const Place& p : places) {
    screen::BlockPrint(text, "", p.row, p.column, 0x1F);
    EXPECT_TRUE(std::equal(outside.begin(), outside.end(), video.begin() + pc::kPageBytes));
    // No cells, a cell and a half, two rows of 160 bytes, and a full page.
    for (size_t size : {size_t{0}, size_t{3}, size_t{320}, size_t{4000}}) {
      constexpr size_t kGuard = 64;
      // The banner is given only the middle of this memory. A5h is neither the fill 219 nor the
      // attribute 1Fh, so a write of either into the 64 guard bytes on each side shows.
      std::vector<uint8_t> memory(size + 2 * kGuard, 0xA5);
      screen::BlockPrintBuffer(screen::Cells(memory.data() + kGuard, size), text, "", p.row, p.column, 0x1F);
      EXPECT_TRUE(std::all_of(memory.begin(), memory.begin() + kGuard, [](uint8_t x) { return x == 0xA5; }));
      EXPECT_TRUE(std::all_of(memory.end() - kGuard, memory.end(), [](uint8_t x) { return x == 0xA5; }));
    }
  }
}

}  // namespace
