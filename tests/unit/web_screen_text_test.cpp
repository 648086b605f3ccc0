#include "hosts/web/screen_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/talven.h"
#include "hosts/headless/headless.h"

namespace {

using hosts::web::ChangedRows;
using hosts::web::ScreenRows;

std::array<uint8_t, pc::kPageBytes> Cells(const std::vector<std::string>& rows) {
  std::array<uint8_t, pc::kPageBytes> cells{};
  for (size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 0x07;
  }
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) cells[2 * (r * pc::kColumns + c)] = static_cast<uint8_t>(rows[r][c]);
  return cells;
}

TEST(WebScreenText, FramesAndBlocksAreBlanksSuitsAreNamed) {
  const struct {
    std::string row;  // code page 437
    std::string text;
  } cases[] = {
      {"", ""},
      {"   plain  words   ", "plain words"},
      {"\xDA\xC4\xC4[ Poker hand point value ]\xC4\xBF", "[ Poker hand point value ]"},
      {"\xB3 K \xB3 \xB3 \x06 \xB3", "K spades"},
      {"\x03\x04\x05\x06", "hearts diamonds clubs spades"},
      {"\xB3_______\xB3   1   \xB3", "1"},
      {"\xDB\xDB\xDB\xDB  \xB0\xB1\xB2", ""},
      {"caf\x82 \x9C"
       "5",
       "caf\xC3\xA9 \xC2\xA3"
       "5"},                         // accented letters and the pound sign in UTF-8
      {"A\x01Z", "A\xE2\x98\xBAZ"},  // a control code shows as its glyph
  };
  for (const auto& c : cases) {
    const std::vector<std::string> rows = ScreenRows(Cells({c.row}));
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0], c.text) << c.row;
    for (size_t r = 1; r < rows.size(); ++r) EXPECT_EQ(rows[r], "") << r;
  }
}

TEST(WebScreenText, TheBoardReadsAsItsWords) {
  hosts::HeadlessHost host;
  host.Press(hosts::NamedKey::kSpace).Capture("board").Type("7").Press(hosts::NamedKey::kEnter).Capture("placed");
  hosts::RunSession(host, talven::Main);
  const std::vector<std::string> board = ScreenRows(host.capture("board").cells);
  EXPECT_EQ(board[4], "1 2 3 4 5 hearts") << "the next card's suit beside the first row of boxes";
  EXPECT_EQ(board[7], "ENTER A GRID NUMBER ->");
  EXPECT_EQ(board[13], "Straight Flush 100");
  const std::vector<std::string> placed = ScreenRows(host.capture("placed").cells);
  // The 8 of hearts in box 7: its rank on the prompt's row, its suit in place
  // of the box's number.
  EXPECT_EQ(placed[7], "8 ENTER A GRID NUMBER ->");
  EXPECT_EQ(placed[8], "6 hearts 8 9 10 99 = quit H = Help");
  // What changed: the card in box 7 and the next card beside the board.
  EXPECT_EQ(ChangedRows(board, placed),
            "6\n1 2 3 4 5 clubs\n8 ENTER A GRID NUMBER ->\n6 hearts 8 9 10 99 = quit H = Help");
  EXPECT_EQ(ChangedRows(board, board), "");
}

}  // namespace
