// What talven-expert prints: texts from a file with their control characters
// made visible, cards with symbols or letters, paragraphs wrapped, and the
// words for what a placement did to its lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expert/board.h"
#include "expert/explain.h"
#include "tools/expert/arguments.h"
#include "tools/expert/text.h"

namespace {

using expert_tool::Style;

// Control bytes turn into a caret and the byte with bit 40h flipped: 1Bh gives ^[ (5Bh) and 7Fh
// gives ^? (3Fh). Bytes shown as \xNN are escaped one by one, so a two-byte character yields two
// escapes.
TEST(Text, ControlCharactersAreMadeVisible) {
  const struct {
    // A std::string and not a char pointer, because one row has a zero byte in front and needs its
    // length given. The C1 row splits its literal so that the hex escape does not take in the
    // digits 31 that follow.
    std::string in;
    std::string utf8, ascii;
  } cases[] = {
      {"03-05-2026", "03-05-2026", "03-05-2026"},
      {"03\x1b[2J", "03^[[2J", "03^[[2J"},
      {"a\tb\rc\nd\x7f", "a^Ib^Mc^Jd^?", "a^Ib^Mc^Jd^?"},
      {std::string("\0z", 2), "^@z", "^@z"},
      {"caf\xc3\xa9", "caf\xc3\xa9", "caf\\xC3\\xA9"},  // é: UTF-8 where the terminal takes it
      {"\xc2\x9b"
       "31m",
       "\\xC2\\x9B31m", "\\xC2\\x9B31m"},  // CSI, a C1 control
      {"\xe2\x80\xae"
       "txt",
       "\\xE2\\x80\\xAEtxt", "\\xE2\\x80\\xAEtxt"},  // a right-to-left override
      {"\xff\xc3", "\\xFF\\xC3", "\\xFF\\xC3"},      // not UTF-8
      {"\xc0\xaf", "\\xC0\\xAF", "\\xC0\\xAF"},      // an overlong slash
  };
  for (const auto& c : cases) {
    EXPECT_EQ(expert_tool::Visible(c.in, Style{true}), c.utf8) << c.utf8;
    EXPECT_EQ(expert_tool::Visible(c.in, Style{false}), c.ascii) << c.ascii;
  }
}

TEST(Text, CardsWithSymbolsOrLetters) {
  // The code is suit times 100 plus rank, with suits 1 clubs, 2 diamonds, 3 hearts and 4 spades:
  // 306 is the six of hearts, 413 the king of spades. This is not the numbering of Card() below.
  EXPECT_EQ(expert_tool::CardText(306, Style{true}), "6\u2665");
  EXPECT_EQ(expert_tool::CardText(306, Style{false}), "6H");
  EXPECT_EQ(expert_tool::CardText(110, Style{true}), "10\u2663");
  EXPECT_EQ(expert_tool::CardText(413, Style{false}), "KS");
  EXPECT_EQ(expert_tool::CardText(201, Style{true}), "A\u2666");
  // Zero has no suit or rank and prints as a question mark.
  EXPECT_EQ(expert_tool::CardText(0, Style{true}), "?");
  // Width counts characters, not bytes: this text is five bytes long but takes three columns.
  EXPECT_EQ(expert_tool::Columns("10\u2663"), 3);
  // Padding goes by columns too. The text already has four bytes, so padding by bytes would add no
  // blanks.
  EXPECT_EQ(expert_tool::Right("6\u2665", 4), "  6\u2665");
}

TEST(Text, ParagraphsWrapAtBlanks) {
  // The arguments after the text are the width, the first line's indent and the indent of the
  // later lines.
  EXPECT_EQ(expert_tool::Wrap("one two three four", 9, 0, 2), "one two\n  three\n  four\n");
  EXPECT_EQ(expert_tool::Wrap("one two", 40, 2, 4), "  one two\n");
  // A word longer than the width stays whole on a line of its own.
  EXPECT_EQ(expert_tool::Wrap("averyveryverylongword x", 8, 0, 1), "averyveryverylongword\n x\n");
  // Empty text gives no line at all, not even a newline.
  EXPECT_EQ(expert_tool::Wrap("", 8, 0, 0), "");
}

TEST(Arguments, JoinedOrFollowingValuesFlagsAndTheRest) {
  // The flag says whether the option takes a value. An argument is cut at its first equals sign,
  // so --deals=a=b keeps a=b as the value and --fast=1 is reported as --fast.
  const std::vector<expert_tool::KnownOption> known = {{"--deals", true}, {"--json", false}};
  const struct {
    std::vector<std::string> args;
    bool ok;
    std::string deals, error;
    std::vector<std::string> positional;
  } cases[] = {
      {{"--deals", "10"}, true, "10", "", {}},
      {{"--deals=10"}, true, "10", "", {}},
      {{"--deals=a=b", "x"}, true, "a=b", "", {"x"}},
      {{"--deals="}, true, "", "", {}},
      {{"--json", "f"}, true, "", "", {"f"}},
      {{"--", "--deals", "-"}, true, "", "", {"--deals", "-"}},
      {{"--deals"}, false, "", "--deals needs a value", {}},
      {{"--json=1"}, false, "", "--json takes no value", {}},
      {{"--fast"}, false, "", "unknown option --fast", {}},
      {{"--fast=1"}, false, "", "unknown option --fast", {}},
  };
  for (const auto& c : cases) {
    expert_tool::Arguments a;
    std::string error;
    // Every row needs at least one argument, since the first one labels a failure.
    EXPECT_EQ(expert_tool::ParseArguments(c.args, known, a, error), c.ok) << c.args[0];
    EXPECT_EQ(error, c.error) << c.args[0];
    if (!c.ok) continue;
    // An option that was not given compares as empty text here.
    EXPECT_EQ(a.values.count("--deals") ? a.values.at("--deals") : "", c.deals) << c.args[0];
    EXPECT_EQ(a.positional, c.positional) << c.args[0];
  }
}

// Ranks run from 1 (ace) to 13 (king), giving 0 to 51: the five of hearts is 2 * 13 + 5 - 1 = 30.
constexpr int Card(int rank, int suit) { return suit * 13 + rank - 1; }  // suit 0 clubs .. 3 spades
constexpr int C = 0, D = 1, H = 2, S = 3;

// Points are named only once a line has all five cards, and a line whose hand or draw is unchanged
// in an unfinished row, such as a pair given a queen, is passed over.
TEST(Explain, WhatAPlacementDidToItsLines) {
  struct Placed {
    int box, card;
  };
  const struct {
    std::vector<Placed> grid;  // boxes 0..24
    Placed card;
    // Chooses the verb form: "broke" for kPast, "broken" for kWouldHave, to follow "would have".
    expert::Tense tense;
    std::vector<std::string> want;
  } cases[] = {
      // Row 1: 5 7 8 9 of hearts; the six in box 2.
      {{{0, Card(5, H)}, {2, Card(7, H)}, {3, Card(8, H)}, {4, Card(9, H)}},
       {1, Card(6, H)},
       expert::Tense::kWouldHave,
       {"made a straight flush in row 1 (100 points)"}},
      // The four hearts and a club: no flush, no straight.
      {{{0, Card(5, H)}, {2, Card(7, H)}, {3, Card(8, H)}, {4, Card(9, H)}},
       {1, Card(13, C)},
       expert::Tense::kPast,
       {"broke row 1's straight flush draw, leaving a bust (0 points)"}},
      {{{0, Card(5, H)}, {1, Card(7, H)}}, {2, Card(8, H)}, expert::Tense::kPast, {"kept row 1's straight flush draw"}},
      {{{0, Card(5, H)}, {1, Card(7, H)}},
       {2, Card(8, C)},
       expert::Tense::kWouldHave,
       {"broken row 1's flush draw", "kept row 1's straight draw"}},
      {{{0, Card(5, H)}}, {1, Card(9, H)}, expert::Tense::kPast, {"started a straight flush draw in row 1"}},
      {{{0, Card(6, C)}, {1, Card(6, D)}, {2, Card(2, S)}},
       {3, Card(6, H)},
       expert::Tense::kPast,
       {"made three sixes in row 1"}},
      {{{0, Card(6, C)}, {1, Card(6, D)}}, {2, Card(12, S)}, expert::Tense::kPast, {}},
      // A pair ends the draws without a word more.
      {{{0, Card(5, H)}, {1, Card(7, H)}}, {2, Card(5, C)}, expert::Tense::kPast, {"made a pair of fives in row 1"}},
      // A full row of nothing; column 5 gets its first card.
      {{{10, Card(4, S)}, {11, Card(12, D)}, {12, Card(13, D)}, {13, Card(1, C)}},
       {14, Card(6, H)},
       expert::Tense::kPast,
       {"left row 3 a bust (0 points)"}},
      // Box 13, the centre, is in four lines: row 3 stays a pair, column 3 makes one.
      {{{10, Card(3, C)}, {11, Card(3, D)}, {13, Card(9, S)}, {14, Card(10, S)}, {2, Card(12, H)}},
       {12, Card(12, C)},
       expert::Tense::kPast,
       {"left row 3 a pair (5 points)", "made a pair of queens in column 3"}},
  };
  for (const auto& c : cases) {
    // Starts from EmptyGrid() because 0 is a card, the ace of clubs, and cannot stand for an empty
    // box.
    expert::Grid g = expert::EmptyGrid();
    for (const Placed& p : c.grid) g[p.box] = static_cast<int8_t>(p.card);
    // The grid is the one before the placement, with the target box still empty. The texts must
    // match in order, the row's before the column's.
    EXPECT_EQ(expert::Effects(g, c.card.box, c.card.card, c.tense), c.want) << c.want.size();
  }
  EXPECT_EQ(expert::Join({"a", "b", "c"}), "a, b and c");
  // Names count boxes from 1, while the code counts from 0: this diagonal runs from box index 4 to
  // 20.
  EXPECT_EQ(expert::LineName(11), "diagonal 5-21");
  // Index 14 is row 14 / 5 + 1 = 3 and column 14 % 5 + 1 = 5.
  EXPECT_EQ(expert::BoxName(14), "box 15 (row 3, column 5)");
}

}  // namespace
