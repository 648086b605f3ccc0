// talven-expert rate: a recorded hand with one clearly best move, worked out by
// hand; its rating as a player reads it (a golden text); the record format,
// written by the game's recorder and read back; the tool's answers to bad files
// and bad command lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "hosts/record/record.h"
#include "tools/expert/cli.h"
#include "tools/expert/rate.h"
#include "tools/expert/records.h"
#include "version.h"

namespace {

using expert_tool::HandRecord;
using nlohmann::json;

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

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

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
  int Cli(const std::vector<std::string>& args, std::string& out, std::string& err, bool utf8 = false) {
    std::ostringstream o, e;
    expert_tool::Environment env;
    env.utf8 = utf8;
    env.pick_seed = [] { return uint64_t{4242}; };
    const int status = expert_tool::RunCli(args, env, o, e);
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
  hand.line = 1;

  for (const expert::Search search : {expert::Search::kAdaptive, expert::Search::kFull}) {
    const expert::RatingOptions options = expert_tool::RatingFor({10, search, 0.0, 1, 1}, hand);
    const expert::CardRating r = expert::RateCard(expert_tool::Played(hand), 23, options);
    EXPECT_EQ(r.player_box, 14);
    EXPECT_EQ(r.expert_box, 1);
    EXPECT_NEAR(r.expert_expected, 125.0 + 95.0 / 28.0, 1e-9);
    EXPECT_NEAR(r.player_expected, 25.0 + 295.0 / 28.0, 1e-9);
    EXPECT_NEAR(r.given_up, 650.0 / 7.0, 1e-9);
    EXPECT_EQ(r.error, 0.0);  // counted out
    EXPECT_TRUE(r.mistake);

    // The last card has one place: nothing to give up.
    const expert::CardRating last = expert::RateCard(expert_tool::Played(hand), 24, options);
    EXPECT_EQ(last.expert_box, 1);
    EXPECT_EQ(last.given_up, 0.0);
    EXPECT_EQ(last.expert_expected, 50.0);
    EXPECT_FALSE(last.mistake);
  }
}

// The whole text of a rating, suit symbols and all, at a fixed seed and
// strength: tests/golden/expert_rate.txt (TALVEN_UPDATE_GOLDEN=1 rewrites it).
TEST_F(RateFile, ARatingAsAPlayerReadsIt) {
  const std::string path = Write("hands.jsonl", std::string(kRecordedHand) + "\n");
  std::string out, err;
  ASSERT_EQ(Cli({"rate", path, "--strength=200", "--seed=7", "--threads=2", "--plays=3"}, out, err, true), 0) << err;
  EXPECT_EQ(err, "");
  out = Replace(out, dir_.string(), "DIR");
  const std::string golden = std::string(TALVEN_GOLDEN_DIR) + "/expert_rate.txt";
  if (const char* update = std::getenv("TALVEN_UPDATE_GOLDEN"); update && *update == '1')
    std::ofstream(golden, std::ios::binary) << out;
  std::ifstream in(golden, std::ios::binary);
  ASSERT_TRUE(in) << "missing " << golden << " (run with TALVEN_UPDATE_GOLDEN=1)";
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(out, want.str()) << "the rating differs from " << golden;

  // Without UTF-8 the same report in letters: nothing but ASCII.
  std::string ascii;
  ASSERT_EQ(Cli({"rate", path, "--strength=200", "--seed=7", "--threads=2", "--plays=3"}, ascii, err, false), 0) << err;
  EXPECT_TRUE(std::all_of(ascii.begin(), ascii.end(), [](char c) { return static_cast<unsigned char>(c) < 128; }));
  EXPECT_NE(ascii.find(" 24  6H "), std::string::npos) << ascii;
}

TEST_F(RateFile, ToolReportsTheSameOnAnyNumberOfThreadsAndTheTotalsAddUp) {
  const std::string path = Write("hands.jsonl", std::string(kRecordedHand) + "\n" + kRecordedHand + "\n");
  std::string one, three, err;
  ASSERT_EQ(Cli({"rate", path, "--json", "--strength", "40", "--threads", "1", "--plays", "3"}, one, err), 0) << err;
  ASSERT_EQ(Cli({"rate", path, "--json", "--strength", "40", "--threads", "3", "--plays", "3"}, three, err), 0) << err;
  EXPECT_EQ(one, three);

  const json doc = json::parse(one);
  EXPECT_EQ(doc["strength"], 40);
  EXPECT_EQ(doc["plays"], 3);
  ASSERT_EQ(doc["hands"].size(), 2u);
  int mistakes = 0;
  double handsGivenUp = 0.0;
  for (const json& h : doc["hands"]) {
    EXPECT_EQ(h["total"], 50);
    const json& c24 = h["cards"].at(23);
    EXPECT_EQ(c24["card"], "6H");
    EXPECT_EQ(c24["box"], 15);
    EXPECT_EQ(c24["expert_box"], 2);
    EXPECT_NEAR(c24["given_up"].get<double>(), 650.0 / 7.0, 1e-4);
    EXPECT_EQ(c24["error"], 0.0);
    EXPECT_EQ(c24["mistake"], true);
    // A hand's points given up are those of its mistakes; each mistake passes
    // the rule, and no card gives up less than nothing.
    double givenUp = 0.0;
    int count = 0;
    for (const json& c : h["cards"]) {
      const double g = c["given_up"].get<double>(), e = c["error"].get<double>();
      EXPECT_GE(g, 0.0);
      EXPECT_GE(e, 0.0);
      if (c["mistake"].get<bool>()) {
        givenUp += g;
        ++count;
        EXPECT_GT(g, expert::kMistakePoints);
        EXPECT_GT(g, expert::kMistakeErrors * e - 1e-3);
      }
    }
    EXPECT_NEAR(h["given_up"].get<double>(), givenUp, 1e-3);
    EXPECT_EQ(h["mistakes"], count);
    mistakes += count;
    handsGivenUp += givenUp;
    // The difference from the expert's median: the choices and the cards.
    const json& e = h["expert"];
    ASSERT_EQ(e["totals"].size(), 3u);
    std::vector<int> totals = e["totals"].get<std::vector<int>>();
    std::sort(totals.begin(), totals.end());
    EXPECT_EQ(e["median"], totals[1]);
    EXPECT_EQ(e["low"], totals[0]);
    EXPECT_EQ(e["high"], totals[2]);
    EXPECT_NEAR(50 - e["median"].get<int>(), h["cards_did"].get<double>() - h["given_up"].get<double>(), 1e-3);
    // The expert's grid is a grid.
    std::set<int> boxes;
    for (const json& b : e["median_boxes"]) boxes.insert(b.get<int>());
    EXPECT_EQ(boxes.size(), 25u);
    EXPECT_EQ(h.find("margin"), h.end());
  }
  EXPECT_EQ(doc["hands"][0]["line"], 1);
  EXPECT_EQ(doc["hands"][1]["line"], 2);
  EXPECT_EQ(doc["skipped"], json::array());
  EXPECT_EQ(doc["skipped_lines"], 0);
  EXPECT_EQ(doc["sums"]["hands"], 2);
  EXPECT_EQ(doc["sums"]["mistakes"], mistakes);
  EXPECT_NEAR(doc["sums"]["given_up"].get<double>(), handsGivenUp, 1e-3);
}

// One line cut short among good ones: one warning naming it, the rest rated.
TEST_F(RateFile, ABadLineAmongGoodOnesIsSkippedWithOneWarning) {
  const std::string good = kRecordedHand;
  const std::string path = Write("hands.jsonl", good + "\n" + good.substr(0, 40) + "\n\n" + good + "\n");
  std::string out, err;
  ASSERT_EQ(Cli({"rate", path, "--strength", "8"}, out, err), 0) << err;
  EXPECT_EQ(err, "talven-expert: " + path +
                     ":2: line skipped: not JSON (column 41: syntax error while parsing array - unexpected end of "
                     "input; expected ']')\n");
  EXPECT_NE(out.find("hand on line 1,"), std::string::npos);
  EXPECT_NE(out.find("hand on line 4,"), std::string::npos);
  EXPECT_NE(out.find("1 line of the file skipped"), std::string::npos);

  ASSERT_EQ(Cli({"rate", path, "--strength", "8", "--json"}, out, err), 0) << err;
  const json doc = json::parse(out);
  EXPECT_EQ(doc["hands"].size(), 2u);
  ASSERT_EQ(doc["skipped"].size(), 1u);
  EXPECT_EQ(doc["skipped"][0]["line"], 2);
}

// A date holding an escape sequence reaches the terminal as visible text.
TEST_F(RateFile, ControlCharactersFromTheFileAreShownNeverSent) {
  const std::string hand = Replace(kRecordedHand, "\"03-05-2026\"", "\"03-05-2026\\u001b[2J\\u0007\"");
  const std::string bad = "{\"date\":\"\x1b]0;owned\x07\",";
  const std::string path = Write("hands.jsonl", hand + "\n" + bad + "\n");
  for (const bool utf8 : {true, false}) {
    std::string out, err;
    ASSERT_EQ(Cli({"rate", path, "--strength", "8"}, out, err, utf8), 0) << err;
    EXPECT_NE(out.find("hand on line 1, 03-05-2026^[[2J^G, hidden"), std::string::npos) << out;
    for (const std::string* text : {&out, &err})
      for (char c : *text) EXPECT_FALSE((static_cast<unsigned char>(c) < 32 && c != '\n') || c == 0x7f) << *text;
    EXPECT_NE(err.find(":2: line skipped: "), std::string::npos) << err;
    ASSERT_EQ(Cli({"rate", path, "--strength", "8", "--json"}, out, err, utf8), 0) << err;
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    EXPECT_EQ(json::parse(out)["hands"][0]["date"], "03-05-2026\x1b[2J\x07");
  }
}

TEST_F(RateFile, FilesWithoutAHandAreRefused) {
  const std::string good = kRecordedHand;
  auto with = [&](const std::string& from, const std::string& to) { return Replace(good, from, to); };
  const struct {
    const char* name;
    std::string text;
    std::string reason;  // after "FILE:1: line skipped: "; empty: no line
  } cases[] = {
      {"not JSON", "{\"date\":",
       "not JSON (column 9: syntax error while parsing value - unexpected end of input; "
       "expected '[', '{', or a literal)"},
      {"an array", "[1,2]", "not a JSON object"},
      {"24 cards", with("306,310", "306"), "\"cards\" has 24 entries, not 25"},
      {"a card twice", with("307,", "305,"), "card 2 (5H) was dealt twice"},
      {"not a card", with("305,", "0,"), "card 1 (0) is not a card"},
      {"box 26", with("[1,3,", "[26,3,"), "box 26 of card 1 is not 1 to 25"},
      {"a box twice", with("[1,3,", "[3,3,"), "box 3 of card 2 was already filled"},
      {"wrong total", with("\"total\":50", "\"total\":55"), "\"total\" is 55 but the cards in their boxes score 50"},
      {"no replay flag", with(",\"replay\":false", ""), "\"replay\" is missing"},
      {"a text for a flag", with("\"hidden\":true", "\"hidden\":\"yes\""), "\"hidden\" must be true or false"},
      {"half a number", with("\"total\":50", "\"total\":50.5"), "\"total\" is not a whole number"},
      {"a number no double holds", with("\"total\":50", "\"total\":1e400"),
       "not JSON (number overflow parsing '1e400')"},
      {"empty", "\n\n", ""},
  };
  for (const auto& c : cases) {
    const std::string path = Write("bad.jsonl", c.text + "\n");
    std::string out, err;
    EXPECT_EQ(Cli({"rate", path}, out, err), 1) << c.name;
    const std::string want = c.reason.empty() ? "talven-expert: " + path + ": no hands in the file\n"
                                              : "talven-expert: " + path + ":1: line skipped: " + c.reason +
                                                    "\ntalven-expert: " + path + ": no hand could be rated\n";
    EXPECT_EQ(err, want) << c.name;
    EXPECT_EQ(out, "") << c.name;
  }
  // A whole number written with a fraction of nothing is still whole.
  HandRecord hand;
  std::string error;
  EXPECT_TRUE(expert_tool::ParseRecord(with("\"total\":50", "\"total\":50.0"), hand, error)) << error;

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
      {{"play", "--deals", "ten"}, "--deals must be a whole number from 1 to 100000000, not \"ten\""},
      {{"play", "--deals=ten"}, "--deals must be a whole number from 1 to 100000000, not \"ten\""},
      {{"play", "--deals=10", "--strength=0"}, "--strength must be a whole number from 1 to 1000000, not \"0\""},
      {{"play", "--deals", "10", "--fast"}, "unknown option --fast"},
      {{"play", "--deals", "10", "--json=yes"}, "--json takes no value"},
      {{"play", "--deals", "10", "--search", "deep"}, "--search must be adaptive or full, not \"deep\""},
      {{"play", "--deals", "10", "--search=full", "--think-ms=5"}, "--think-ms needs the adaptive search"},
      {{"play", "--deals", "10", "--seed=\x1b[2J"},
       "--seed must be a whole number from 0 to 18446744073709551615, not \"^[[2J\""},
      {{"rate"}, "rate needs one FILE"},
      {{"rate", "a", "--threads"}, "--threads needs a value"},
      {{"learn", "--games=10"}, "--games must be a whole number from 1000 to 100000000, not \"10\""},
      {{"--version", "play"}, "--version takes nothing after it"},
  };
  for (const auto& c : cases) {
    std::string out, err;
    EXPECT_EQ(Cli(c.args, out, err), 2) << c.message;
    EXPECT_EQ(err, std::string("talven-expert: ") + c.message +
                       "\nTry 'talven-expert --help' for the commands and their options.\n");
  }
  std::string out, err;
  EXPECT_EQ(Cli({"--version"}, out, err), 0);
  EXPECT_EQ(out, std::string("talven-expert ") + TALVEN_VERSION + "\n");
  EXPECT_EQ(Cli({"rate", "x", "--help"}, out, err), 0);
  EXPECT_EQ(out.rfind("usage: talven-expert play", 0), 0u);
}

// Every option of every command, joined to its value or followed by it.
TEST_F(RateFile, EveryOptionTakesItsValueBothWays) {
  const std::string hands = Write("hands.jsonl", std::string(kRecordedHand) + "\n");
  const std::string output = (dir_ / "values.cpp").string();
  const struct {
    std::vector<std::string> command;
    std::vector<std::pair<std::string, std::string>> options;
  } cases[] = {
      {{"play"}, {{"--deals", "3"}, {"--seed", "9"}, {"--strength", "4"}, {"--threads", "2"}, {"--search", "full"}}},
      {{"play"}, {{"--deals", "2"}, {"--seed", "9"}, {"--strength", "4"}, {"--think-ms", "50"}}},
      {{"rate", hands},
       {{"--seed", "3"}, {"--strength", "5"}, {"--threads", "2"}, {"--search", "adaptive"}, {"--plays", "2"}}},
      {{"play"}, {{"--deals", "2"}, {"--seed", "9"}, {"--strength", "4"}, {"--record", (dir_ / "r.jsonl").string()}}},
      {{"learn"}, {{"--games", "1000"}, {"--seed", "2"}, {"--rounds", "1"}, {"--threads", "2"}, {"--output", output}}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> joined = c.command, following = c.command;
    for (const auto& [name, value] : c.options) {
      joined.push_back(name + "=" + value);
      following.push_back(name);
      following.push_back(value);
    }
    std::string a, b, err;
    ASSERT_EQ(Cli(joined, a, err), 0) << c.command[0] << ": " << err;
    ASSERT_EQ(Cli(following, b, err), 0) << c.command[0] << ": " << err;
    if (c.options[1].first == "--think-ms") continue;  // a time budget makes the results depend on speed
    // play's report says how long it took; the rest must agree.
    const auto steady = [](std::string s) {
      const size_t at = s.find(" decisions in ");
      return at == std::string::npos ? s : s.substr(0, at) + s.substr(s.find(" rollouts a decision"));
    };
    EXPECT_EQ(steady(a), steady(b)) << c.command[0];
  }
}

TEST_F(RateFile, PlayWithoutASeedPicksOneAndSaysWhich) {
  std::string picked, given, err;
  ASSERT_EQ(Cli({"play", "--deals", "2", "--strength", "3"}, picked, err), 0) << err;
  EXPECT_EQ(picked.rfind("talven-expert play: 2 deals, seed 4242 (picked; --seed 4242 plays the same deals), ", 0), 0u)
      << picked;
  ASSERT_EQ(Cli({"play", "--deals", "2", "--strength", "3", "--seed", "4242"}, given, err), 0) << err;
  const auto table = [](const std::string& s) {
    return s.substr(s.find("player"), s.find("expert minus") - s.find("player"));
  };
  EXPECT_EQ(table(picked), table(given));
  ASSERT_EQ(Cli({"play", "--deals", "2", "--strength", "3", "--json"}, picked, err), 0) << err;
  const json doc = json::parse(picked);
  EXPECT_EQ(doc["seed"], 4242);
  EXPECT_EQ(doc["seed_picked"], true);
  EXPECT_EQ(doc["players"].size(), 4u);
}

// The reader takes a line at a time: a line longer than any hand is told as
// soon as it passes the bound, however long it goes on, and what follows is read.
TEST_F(RateFile, ALineLongerThanAnyHandIsSkippedAsSoonAsItPassesTheBound) {
  const std::string longLine(3 << 20, 'x');
  const std::string edge(expert_tool::kLongestRecordLine, ' ');
  const std::string path = Write("long.jsonl",
                                 longLine + "\n" + kRecordedHand + "\n" + edge + "x\n" + edge + "\n\n" + kRecordedHand);
  expert_tool::RecordReader reader;
  std::string error;
  ASSERT_TRUE(reader.Open(path, error)) << error;
  HandRecord hand;
  expert_tool::SkippedLine skipped;
  using Got = expert_tool::RecordReader::Got;
  ASSERT_EQ(reader.Next(hand, skipped, error), Got::kSkipped);
  EXPECT_EQ(skipped.line, 1);
  EXPECT_EQ(skipped.reason, "longer than 4096 bytes, more than any hand takes; the rest of the line is passed over");
  EXPECT_LE(reader.bytes(), expert_tool::kLongestRecordLine + 65536);
  ASSERT_EQ(reader.Next(hand, skipped, error), Got::kHand);
  EXPECT_EQ(hand.line, 2);
  ASSERT_EQ(reader.Next(hand, skipped, error), Got::kSkipped);
  EXPECT_EQ(skipped.line, 3);
  EXPECT_EQ(skipped.reason.rfind("longer than 4096 bytes", 0), 0u);
  // A line of blanks as long as the bound is a blank line; the last line needs no line end.
  ASSERT_EQ(reader.Next(hand, skipped, error), Got::kHand);
  EXPECT_EQ(hand.line, 6);
  EXPECT_EQ(reader.Next(hand, skipped, error), Got::kEnd);
  EXPECT_EQ(reader.bytes(), std::filesystem::file_size(path));
}

TEST_F(RateFile, AFifoIsReadToItsEndAndADeviceIsRefused) {
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string out, err;
  // No writer: told at once, never waited for.
  EXPECT_EQ(Cli({"rate", fifo, "--strength", "8"}, out, err), 1);
  EXPECT_EQ(err, "talven-expert: " + fifo +
                     ": nothing came through the FIFO (it had no writer, or its writer wrote nothing)\n");
  // A writer that wrote a hand and went: the hand is rated, and the end is the writer's.
  const int holder = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(holder, 0);
  const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  const std::string line = std::string(kRecordedHand) + "\n";
  ASSERT_EQ(write(writer, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  close(writer);
  EXPECT_EQ(Cli({"rate", fifo, "--strength", "8", "--plays", "1"}, out, err), 0) << err;
  close(holder);
  EXPECT_NE(out.find("hand on line 1,"), std::string::npos) << out;

  for (const char* device : {"/dev/zero", "/dev/null"}) {
    EXPECT_EQ(Cli({"rate", device}, out, err), 1) << device;
    EXPECT_EQ(err, std::string("talven-expert: ") + device + ": is a device, not a file of hands\n");
  }
  EXPECT_EQ(Cli({"rate", dir_.string()}, out, err), 1);
  EXPECT_EQ(err, "talven-expert: " + dir_.string() + ": is a folder, not a file of hands\n");
}

// The expert's hands as the game records a player's, rated back.
TEST_F(RateFile, PlayRecordsTheExpertsHandsAsTheGameDoes) {
  const std::string path = (dir_ / "expert.jsonl").string();
  std::string out, err;
  ASSERT_EQ(Cli({"play", "--deals", "3", "--seed", "5", "--strength", "20", "--json", "--record", path}, out, err), 0)
      << err;
  const std::vector<int> scores = json::parse(out)["players"].back()["scores"].get<std::vector<int>>();
  std::ifstream in(path, std::ios::binary);
  std::string line;
  size_t n = 0;
  while (std::getline(in, line)) {
    HandRecord hand;
    std::string error;
    ASSERT_TRUE(expert_tool::ParseRecord(line, hand, error)) << error << ": " << line;
    ASSERT_LT(n, scores.size());
    EXPECT_EQ(hand.total, scores[n]) << "deal " << n;
    EXPECT_EQ(hand.date, "01-01-2000");
    talven::FinishedHand finished;
    for (int c = 1; c <= 25; ++c) {
      finished.Dealt[c] = hand.cards[c - 1];
      finished.Box[c] = static_cast<int16_t>(hand.boxes[c - 1]);
    }
    finished.TotalScore = static_cast<int16_t>(hand.total);
    finished.Date = hand.date;
    EXPECT_EQ(hosts::RecordLine(finished), line + "\n");
    ++n;
  }
  EXPECT_EQ(n, 3u);
  ASSERT_EQ(Cli({"rate", path, "--strength", "20", "--plays", "1"}, out, err), 0) << err;
  EXPECT_NE(out.find("hand on line 3,"), std::string::npos);

  // A second run appends, as the game does; a folder is refused before any deal is played.
  ASSERT_EQ(Cli({"play", "--deals", "1", "--seed", "6", "--strength", "2", "--record", path}, out, err), 0) << err;
  EXPECT_EQ(std::count(std::istreambuf_iterator<char>(std::ifstream(path).rdbuf()), {}, '\n'), 4);
  EXPECT_EQ(Cli({"play", "--deals", "1", "--strength", "2", "--record", dir_.string()}, out, err), 1);
  EXPECT_EQ(err, "talven-expert: " + dir_.string() + ": Is a directory\n");
  EXPECT_EQ(out, "");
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
