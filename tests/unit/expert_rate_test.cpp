// talven-expert rate: a recorded hand with one clearly best move, worked out by
// hand; the record format, written by the game's recorder and read back; and
// the tool's answers to bad files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/record/record.h"
#include "tools/expert/cli.h"
#include "tools/expert/json.h"
#include "tools/expert/rate.h"
#include "tools/expert/records.h"

namespace {

using expert_tool::HandRecord;

// Cards 1 to 23 fill every box but 2 and 15; the 24th card, the six of hearts,
// makes a straight flush in box 2 (row 5H _ 7H 8H 9H) and nothing in box 15.
// The player put it in box 15 and the ten of hearts came last, into box 2.
//
//    5H  __  7H  8H  9H      The eight full lines make 25 points: pairs in row 2
//    6C  KC 10D  6D  JS      (sixes), row 4 (twos), column 1 (sixes), both
//    4S  QD  KD  AC  __      diagonals (kings; sixes); busts elsewhere.
//   10C  2S  QS  7S  2D
//    6S  3C  8D 10S  4C
//
// 28 cards are unseen at card 24: A D H S, 2 C H, 3 D H S, 4 D H, 5 C D S, 7 C D,
// 8 C S, 9 C D S, 10 H, J C D H, Q C H, K H S (no six: the other three are placed).
//
// Six of hearts in box 2: row 1 is a straight flush (100), column 2 (6H KC QD 2S
// 3C) a bust. The last card u goes to box 15: row 3 (4S QD KD AC u) pairs with a
// 4, Q, K or A (9 cards), column 5 (9H JS u 2D 4C) with a 9, J, 2 or 4 (10
// cards): 95/28 on average. Expected total 25 + 100 + 95/28.
// Six of hearts in box 15: row 3 and column 5 are busts. u goes to box 2: row 1
// (5H u 7H 8H 9H) is a flush with any of the 8 hearts (200) and a pair with a
// non-heart 5, 7, 8 or 9 (10 cards, 50); column 2 (u KC QD 2S 3C) pairs with a
// K, Q, 2 or 3 (9 cards, 45): 295/28. Expected total 25 + 295/28.
// Given up: 100 - 200/28 = 650/7.
const char kRecordedHand[] =
    "{\"date\":\"03-05-2026\","
    "\"cards\":[305,307,308,309,106,113,210,206,411,404,212,213,101,110,402,412,407,202,406,103,208,410,104,"
    "306,310],"
    "\"boxes\":[1,3,4,5,6,7,8,9,10,11,12,13,14,16,17,18,19,20,21,22,23,24,25,15,2],"
    "\"total\":50,\"replay\":false,\"hidden\":true}";

class RateFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/talven-rate-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  int Cli(const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::ostringstream o, e;
    const int status = expert_tool::RunCli(args, {false, 1}, o, e);
    out = o.str();
    err = e.str();
    return status;
  }
  std::filesystem::path dir_;
};

TEST(Rate, TheClearlyBestMoveAndWhatThePlayersBoxGaveUp) {
  HandRecord hand;
  std::string error;
  ASSERT_TRUE(expert_tool::ParseRecord(kRecordedHand, hand, error)) << error;
  EXPECT_EQ(hand.total, 50);
  EXPECT_TRUE(hand.hidden);

  const expert_tool::CardRating r = expert_tool::RateCard(hand, 23, 10, 1);
  EXPECT_EQ(r.card, 306);
  EXPECT_EQ(r.player_box, 15);
  EXPECT_EQ(r.expert_box, 2);
  EXPECT_NEAR(r.expert_expected, 125.0 + 95.0 / 28.0, 1e-9);
  EXPECT_NEAR(r.player_expected, 25.0 + 295.0 / 28.0, 1e-9);
  EXPECT_NEAR(r.given_up, 650.0 / 7.0, 1e-9);

  // The last card has one place: nothing to give up.
  const expert_tool::CardRating last = expert_tool::RateCard(hand, 24, 10, 1);
  EXPECT_EQ(last.expert_box, 2);
  EXPECT_EQ(last.given_up, 0.0);
  EXPECT_EQ(last.expert_expected, 50.0);
}

TEST_F(RateFile, ToolReportsTheCardsAndTotalsTheSameOnAnyNumberOfThreads) {
  const std::string path = Write("hands.jsonl", std::string(kRecordedHand) + "\n");
  std::string one, three, err;
  ASSERT_EQ(Cli({"rate", path, "--json", "--strength", "8", "--threads", "1"}, one, err), 0) << err;
  ASSERT_EQ(Cli({"rate", path, "--json", "--strength", "8", "--threads", "3"}, three, err), 0) << err;
  EXPECT_EQ(one, three);

  expert_tool::Json doc;
  std::string error;
  ASSERT_TRUE(expert_tool::ParseJson(one, doc, error)) << error;
  const expert_tool::Json& h = doc.Find("hands")->items.at(0);
  EXPECT_EQ(h.Find("total")->number, 50);
  EXPECT_EQ(h.Find("line")->number, 1);
  const expert_tool::Json& c24 = h.Find("cards")->items.at(23);
  EXPECT_EQ(c24.Find("card")->text, "6H");
  EXPECT_EQ(c24.Find("box")->number, 15);
  EXPECT_EQ(c24.Find("expert_box")->number, 2);
  EXPECT_NEAR(c24.Find("given_up")->number, 650.0 / 7.0, 1e-4);
  EXPECT_NEAR(c24.Find("expert_expected")->number, 125.0 + 95.0 / 28.0, 1e-4);
  // The expert's own play of the same cards is a total the grid can make.
  const double expertTotal = h.Find("expert_total")->number;
  EXPECT_GE(expertTotal, 0);
  EXPECT_EQ(static_cast<int>(expertTotal) % 5, 0);

  std::string text;
  ASSERT_EQ(Cli({"rate", path, "--strength", "8", "--threads", "2"}, text, err), 0) << err;
  EXPECT_NE(text.find("   24 6H       15       2      35.54     128.39     92.86  *"), std::string::npos) << text;
  EXPECT_NE(text.find("your total 50; the expert's on the same cards "), std::string::npos) << text;
}

TEST_F(RateFile, BadFilesAreToldByLineAndReason) {
  const std::string good = kRecordedHand;
  auto with = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const struct {
    const char* name;
    std::string text;
    std::string message;  // after "FILE"
  } cases[] = {
      {"not JSON", "{\"date\":", ":1: not JSON (column 9: a value is missing)"},
      {"an array", good + "\n[1,2]\n", ":2: not a JSON object"},
      {"24 cards", "\n" + with("306,310", "306"), ":2: \"cards\" has 24 entries, not 25"},
      {"a card twice", with("307,", "305,"), ":1: card 2 (5H) was dealt twice"},
      {"not a card", with("305,", "0,"), ":1: card 1 (0) is not a card"},
      {"box 26", with("[1,3,", "[26,3,"), ":1: box 26 of card 1 is not 1 to 25"},
      {"a box twice", with("[1,3,", "[3,3,"), ":1: box 3 of card 2 was already filled"},
      {"wrong total", with("\"total\":50", "\"total\":55"),
       ":1: \"total\" is 55 but the cards in their boxes score 50"},
      {"no replay flag", with(",\"replay\":false", ""), ":1: \"replay\" is missing"},
      {"a text for a flag", with("\"hidden\":true", "\"hidden\":\"yes\""), ":1: \"hidden\" must be true or false"},
      {"half a number", with("\"total\":50", "\"total\":50.5"), ":1: \"total\" is not a whole number"},
      {"empty", "\n\n", ": no hands in the file"},
  };
  for (const auto& c : cases) {
    const std::string path = Write("bad.jsonl", c.text);
    std::string out, err;
    EXPECT_EQ(Cli({"rate", path}, out, err), 1) << c.name;
    EXPECT_EQ(err, "talven-expert: " + path + c.message + "\n") << c.name;
    EXPECT_EQ(out, "") << c.name;
  }
  std::string out, err;
  EXPECT_EQ(Cli({"rate", (dir_ / "none").string()}, out, err), 1);
  EXPECT_EQ(err, "talven-expert: " + (dir_ / "none").string() + ": No such file or directory\n");
  EXPECT_EQ(Cli({"rate", dir_.string()}, out, err), 1);
  EXPECT_EQ(err, "talven-expert: " + dir_.string() + ": is a folder, not a file of hands\n");
}

TEST_F(RateFile, BadCommandLinesAreUsageErrors) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "a command is needed: play, rate or learn"},
      {{"plya"}, "unknown command plya"},
      {{"play", "--seed", "1"}, "--deals is required"},
      {{"play", "--deals", "10"}, "--seed is required"},
      {{"play", "--deals", "ten", "--seed", "1"}, "--deals must be a whole number from 1 to 100000000, not \"ten\""},
      {{"play", "--deals", "10", "--seed", "1", "--strength", "0"}, "--strength must be a whole number from 1 to 1000000, not \"0\""},
      {{"play", "--deals", "10", "--seed", "1", "--fast"}, "unknown option --fast"},
      {{"rate"}, "rate needs one FILE"},
      {{"rate", "a", "--threads"}, "--threads needs a value"},
  };
  for (const auto& c : cases) {
    std::string out, err;
    EXPECT_EQ(Cli(c.args, out, err), 2) << c.message;
    EXPECT_EQ(err.substr(0, err.find('\n')), std::string("talven-expert: ") + c.message);
  }
}

TEST(RecordFormat, TheGamesRecorderWritesWhatRateReads) {
  talven::FinishedHand hand;
  HandRecord want;
  ASSERT_TRUE([&] {
    std::string error;
    return expert_tool::ParseRecord(kRecordedHand, want, error);
  }());
  for (int n = 1; n <= 25; ++n) {
    hand.Dealt[n] = want.cards[n - 1];
    hand.Box[n] = static_cast<int16_t>(want.boxes[n - 1]);
  }
  hand.TotalScore = 50;
  hand.HiddenMode = true;
  hand.Date = "03-05-2026";
  const std::string line = hosts::RecordLine(hand);
  EXPECT_EQ(line, std::string(kRecordedHand) + "\n");
  HandRecord got;
  std::string error;
  ASSERT_TRUE(expert_tool::ParseRecord(line, got, error)) << error;
  EXPECT_EQ(got.cards, want.cards);
  EXPECT_EQ(got.boxes, want.boxes);
  EXPECT_TRUE(got.hidden);
  EXPECT_FALSE(got.replay);
}

}  // namespace
