// The opening: title screen, credit page, rules pages and the board they compose.
#include <algorithm>
#include <utility>
#include <vector>

#include "pc/machine.h"
#include "session.h"

namespace session {
namespace {

// These are PC text attributes, with the background in the high four bits and the foreground in
// the low four: 0x1E is colour 14 on colour 1.
constexpr int kHigh = 0x1F;    // bright white on blue
constexpr int kNormal = 0x1E;  // yellow on blue
constexpr int kCard = 0x70;    // black on white

// Wraps a screen buffer held by the program in a Snapshot, so that ExpectGolden and ExpectTexts
// can check it like a captured screen. Only the cells are filled; the other fields keep their
// defaults and say nothing about the buffer. std::copy checks no bounds, so the snapshot must have
// at least as many cells as the buffer.
hosts::Snapshot FromBuffer(const screen::ScreenBuffer& buffer) {
  hosts::Snapshot s;
  std::copy(buffer.begin(), buffer.end(), s.cells.begin());
  return s;
}

TEST_F(Session, TitleScreen) {
  // Captures and keys are queued on the host before Run() and read back by name after it, so their
  // order here is the order in which they take effect.
  host.Capture("title");
  Run();
  const hosts::Snapshot& s = host.capture("title");
  ExpectGolden(s, "title");
  // Each entry gives row, column, text and attribute. Rows and columns count from 1, as on the 25
  // by 80 screen.
  ExpectTexts(s, {
                     {2, 2, "┌[", kHigh},
                     {2, 4, "Free software from Talven", kNormal},
                     {2, 29, "]──", kHigh},
                     {2, 79, "┐", kHigh},
                     {23, 2, "└", kHigh},
                     {23, 79, "┘", kHigh},
                     {24, 17, "Hit ENTER to begin or SPACE BAR to skip the rules", kNormal},
                 });
  // The banner: one full block per set pixel of each letter's 8x8 glyph.
  const struct {
    const char* word;
    int row, column;
  } banners[] = {{"POKER", 5, 22}, {"PATCHWORK", 14, 6}};
  for (const auto& b : banners) {
    // Collects the mismatches of a whole word, so a shifted banner gives one message instead of
    // hundreds: POKER alone covers 5 x 64 = 320 cells.
    Misses cells;
    for (int i = 0; b.word[i]; ++i) {
      const auto glyph = pc::Glyph(static_cast<uint8_t>(b.word[i]));
      for (int k = 0; k < 8; ++k)
        for (int bit = 0; bit < 8; ++bit) {
          // Letters stand 8 columns apart with no gap. The O of POKER (i = 1) starts at column 22
          // + 8 = 30, and the word ends at column 61.
          const int row = b.row + k, col = b.column + 8 * i + bit;
          // The leftmost pixel of a glyph row is its highest bit, so bit 0 is read with a shift of
          // 7.
          const bool set = (glyph[k] >> (7 - bit)) & 1;
          const std::string at = std::to_string(row) + "," + std::to_string(col);
          cells.Check(s.Char(row, col) == (set ? 219 : ' '),
                      "character " + std::to_string(s.Char(row, col)) + " at " + at);
          // Blank cells must carry the bright attribute too, not just the blocks.
          cells.Check(s.Attr(row, col) == kHigh, "attribute " + std::to_string(s.Attr(row, col)) + " at " + at);
        }
    }
    EXPECT_TRUE(cells.none()) << b.word << ": " << cells;
  }
  EXPECT_FALSE(s.cursor_visible);
}

TEST_F(Session, TitleWindowGrowsOutOfItsCentre) {
  host.RecordFrames(true);
  host.Capture("title");
  Run();
  // Frames taken by the scan-line clock while the window grows: the top-left
  // corner moves out from the centre to row 2, column 2.
  std::vector<std::pair<int, int>> corners;
  for (const hosts::Snapshot& f : host.frames()) {
    // Scans from the top left, so the first bright corner found is the highest one in the frame,
    // and the leftmost in its row.
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c)
        if (f.Char(r, c) == 218 && f.Attr(r, c) == kHigh) {
          // Records a position only when it differs from the last one, so frames in which the
          // window stood still don't count as growth.
          if (corners.empty() || corners.back() != std::make_pair(r, c)) corners.emplace_back(r, c);
          // The break leaves only the column loop; setting r past 25 ends the row loop as well. It
          // must come after r has been recorded.
          r = 26;
          break;
        }
  }
  // This has to be an ASSERT: the calls to front() and back() below are undefined on an empty
  // list.
  ASSERT_GE(corners.size(), 3u) << "the growth should be seen in several frames";
  EXPECT_GE(corners.front().first, 8);
  EXPECT_GE(corners.front().second, 20);
  // Neither coordinate may move back towards the centre. One may stay put while the other moves,
  // so equality is allowed.
  for (size_t i = 1; i < corners.size(); ++i) {
    EXPECT_LE(corners[i].first, corners[i - 1].first);
    EXPECT_LE(corners[i].second, corners[i - 1].second);
  }
  EXPECT_EQ(corners.back(), std::make_pair(2, 2));
}

TEST_F(Session, SpaceBarSkipsStraightToTheFirstHand) {
  host.Type(" ").Capture("board");
  Run();
  const hosts::Snapshot& s = host.capture("board");
  ExpectTexts(s, {{8, 52, "ENTER A GRID NUMBER ->", kHigh}, {9, 52, "99 = quit  H = Help", kNormal}});
  // The title and the grid prompt take one wait each. A credit or rules page on the way would wait
  // for a key of its own and raise the count.
  EXPECT_EQ(host.key_waits(), 2);
}

TEST_F(Session, AnyOtherKeyShowsCreditAndRulesPages) {
  // Each capture follows the key that brings up its page. A letter, a function key and Escape are
  // used in turn, because any key should turn the page.
  host.Press(NamedKey::kEnter).Capture("credit").Type("a").Capture("rules1");
  host.Press(NamedKey::kF1).Capture("rules2").Press(NamedKey::kEscape).Capture("board");
  Run();
  const hosts::Snapshot& credit = host.capture("credit");
  ExpectGolden(credit, "credit");
  ExpectTexts(credit, {
                          {1, 1, "┌", kHigh},
                          {25, 80, "┘", kHigh},
                          {3, 20, "┌", kHigh},
                          {5, 60, "┘", kHigh},
                          {4, 22, "POKER PATCHWORK by the Talven project", kHigh},
                          {7, 25, "Version 1.0, released Dec 2026", kHigh},
                          {9, 16, "This program is free software under the MIT licence: you may", kNormal},
                          {24, 30, "Hit any key to continue", kNormal},
                      });
  // The royal flush in spades: ten, jack, queen, king, ace, black on white.
  const char* ranks[] = {"10", "J", "Q", "K", "A"};
  for (int i = 0; i < 5; ++i) {
    // Cards start 10 columns apart, at 20, 30 and so on to 60.
    const int col = 20 + 10 * i;
    // Only the ten has a two-character rank, so the first card is read over columns 21 to 22 and
    // the others over a single column.
    EXPECT_EQ(credit.Text(20, col + 1, col + (i == 0 ? 2 : 1)), ranks[i]);
    EXPECT_EQ(credit.Text(21, col + 1, col + 1), "♠");
    EXPECT_EQ(credit.Attr(21, col + 1), kCard);
    EXPECT_EQ(credit.Text(19, col - 1, col + 3), "┌───┐");
  }

  const hosts::Snapshot& rules1 = host.capture("rules1");
  ExpectGolden(rules1, "rules1");
  // Point-table rows 16 and 19 are bright on this page but normal on the board itself, so
  // EmptyBoard needs its own expectations for the same text.
  ExpectTexts(rules1, {
                          {1, 1, "┌[", kHigh},
                          {1, 3, "HOW TO PLAY POKER PATCHWORK", kHigh},
                          {2, 4, "┌", kNormal},
                          {23, 44, "┘", kNormal},
                          {3, 50, "Cards from a shuffled deck", kHigh},
                          {10, 50, "12 hands counts in the score.", kHigh},
                          {12, 50, " Point value of each hand:", kHigh},
                          {14, 51, "Straight Flush        100", kNormal},
                          {16, 51, "Straight               55", kHigh},
                          {19, 51, "Flush                  25", kHigh},
                          {22, 51, "Bust                    0", kNormal},
                          {24, 53, "Hit any key to continue", kHigh},
                          {5, 8, "1", kNormal},
                          {21, 40, "25", kNormal},
                          {6, 5, "_______│", kNormal},
                      });

  const hosts::Snapshot& rules2 = host.capture("rules2");
  ExpectGolden(rules2, "rules2");
  ExpectTexts(rules2, {
                          {1, 2, "[SPECIAL OPTIONS]", kHigh},
                          {4, 33, "INSTANT REPLAY", kHigh},
                          {5, 7, "┌", kHigh},
                          {11, 73, "┘", kHigh},
                          {6, 10, "If the last score is 10% higher than your average score, you", kNormal},
                          {14, 35, "HIDDEN MODE", kHigh},
                          {20, 10, "you put the cards?  That is the challenge of the hidden mode.", kNormal},
                          {24, 30, "Hit any key to continue", kHigh},
                      });
  // The rules pages lead to the same prompt that the space bar reaches directly.
  ExpectTexts(host.capture("board"), {{8, 52, "ENTER A GRID NUMBER ->", kHigh}});
}

TEST_F(Session, EmptyBoard) {
  host.Type(" ");
  Run();
  // Reads the board from the program's own state, which is still there after Run() returns,
  // instead of capturing the display.
  const hosts::Snapshot board = FromBuffer(talven::Run.BoardScreen);
  ExpectGolden(board, "board_empty");
  ExpectTexts(board, {
                         {2, 4, "┌────────", kHigh},
                         {23, 44, "┘", kHigh},
                         {13, 49, "┌[ Poker hand point value ]─┐", kHigh},
                         {14, 51, "Straight Flush        100", kNormal},
                         {16, 51, "Straight               55", kNormal},
                         {19, 51, "Flush                  25", kNormal},
                         {23, 49, "└", kHigh},
                         {8, 52, "ENTER A GRID NUMBER ->", kHigh},
                         {9, 52, "99 = quit  H = Help", kNormal},
                         {10, 56, "X = New Game", kNormal},
                         {5, 8, "1", kHigh},
                         {9, 40, "10", kHigh},
                         {21, 40, "25", kHigh},
                         {10, 5, "_______│_______│", kHigh},
                     });
  // Vertical lines replace the underscores where they cross, on every grid row.
  for (int col : {12, 20, 28, 36})
    for (int row = 3; row <= 22; ++row) EXPECT_EQ(board.Char(row, col), 179) << row << "," << col;
}

TEST_F(Session, MonochromeDisplayTakesMonochromeColours) {
  host.Capture("title").Type(" ").Capture("board");
  Run(pc::AdapterKind::kMda);
  // These fields hold what the run has set, so they are read after it. Both attributes have
  // background 0, unlike the blue of the colour display.
  EXPECT_FALSE(talven::Run.ColourDisplay);
  EXPECT_EQ(talven::Run.HighlightAttr, 0x0F);
  EXPECT_EQ(talven::Run.NormalAttr, 0x07);
  ExpectTexts(host.capture("title"), {{24, 17, "Hit ENTER", 0x07}, {2, 2, "┌", 0x0F}});
  // A red card is drawn black on white like every other.
  const hosts::Snapshot& b = host.capture("board");
  EXPECT_EQ(b.Attr(4, 63), kCard);
}

}  // namespace
}  // namespace session
