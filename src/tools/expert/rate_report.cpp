/*
 * Writes rated hands as text for a reader or as JSON. The text is a heading, a HandText for each
 * hand and the closing SumsText. JsonOpening, HandJson and JsonClosing return pieces that form one
 * document only when joined in that order, with the caller putting commas between the hands.
 * RateSums gathers the hands' figures through Add for both endings. Recorded boxes count from 1
 * and rated ones from 0, so the two must be brought to the same base wherever they meet.
 */
#include "tools/expert/rate_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "expert/board.h"
#include "expert/cards.h"
#include "expert/explain.h"

namespace expert_tool {

using expert::BoxName;
using expert::Effects;
using expert::Join;
using expert::Tense;

namespace {

constexpr int kWidth = 78;  // of the paragraphs

// Prints v with a fixed number of decimals. -0.001 first becomes "-0.00" and loses its sign
// because no digit from 1 to 9 is left, while -0.01 keeps it. Other functions here compare these
// strings to learn whether a value would be shown as zero.
std::string Fixed(double v, int digits = 2) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  const std::string s = text;
  // A value that rounds to nothing has no sign.
  return s[0] == '-' && s.find_first_of("123456789") == std::string::npos ? s.substr(1) : s;
}

// A value as JSON carries it: four decimals, as a number.
double Rounded(double v) { return std::round(v * 1e4) / 1e4 + 0.0; }

// The grid after the first cards of the hand, each in its box (0..24).
template <typename Boxes>
expert::Grid GridOf(const HandRecord& hand, const Boxes& boxes, int cards, int first) {
  // The parameter first is the number the boxes count from: 1 for a record's, 0 for the expert's.
  // With 1, box 7 fills g[6]. Boxes not reached by the given number of cards stay empty.
  expert::Grid g = expert::EmptyGrid();
  for (int n = 0; n < cards; ++n) g[boxes[n] - first] = static_cast<int8_t>(expert::FromGameCard(hand.cards[n]));
  return g;
}

std::string HandHeading(const HandRecord& hand, const Style& style) {
  return "hand on line " + std::to_string(hand.line) + ", " + Visible(hand.date, style) +
         (hand.replay ? ", instant replay" : "") + (hand.hidden ? ", hidden" : "") + "\n";
}

std::string CardTable(const HandRecord& hand, const expert::HandRating& r, const Style& style) {
  std::string s = Right("#", 3) + "  " + Left("card", 4) + Right("your box", 10) + Right("expected", 10) +
                  Right("expert's box", 14) + Right("expected", 10) + Right("given up", 10) + Right("error", 7) + "\n";
  for (int n = 0; n < 25; ++n) {
    const expert::CardRating& c = r.cards[n];
    // The rating's boxes are shown from 1, as the player's record has them.
    std::string line = Right(std::to_string(n + 1), 3) + "  " + Left(CardText(hand.cards[n], style), 4) +
                       Right(std::to_string(c.player_box + 1), 10) + Right(Fixed(c.player_expected), 10) +
                       Right(std::to_string(c.expert_box + 1), 14) + Right(Fixed(c.expert_expected), 10) +
                       Right(Fixed(c.given_up), 10) + Right(Fixed(c.error), 7);
    // A row gets one mark at most: a mistake is not starred as well, and the star needs a
    // different box.
    if (c.mistake) line += "  mistake";
    else if (c.player_box != c.expert_box) line += "  *";
    s += line + "\n";
  }
  // The thresholds come from the rating's own constants, so the note follows them. They are
  // printed without decimals and have to be whole numbers for the note to be true: 1.5 would read
  // as 2.
  s += Wrap(
      "expected: the final total each box was expected to make from there, playing on by the rollout policy; "
      "error: the standard error of what your box gave up, measured on the same draws for both boxes with the "
      "rollouts a box gets at this strength. A mistake gives up more than " +
          Fixed(expert::kMistakePoints, 0) + " point and more than " + Fixed(expert::kMistakeErrors, 0) +
          " errors, measured again on fresh draws with more rollouts when the first measure was not clearly "
          "less; * where the expert's box is another but the difference is smaller or within the noise.",
      kWidth, 0, 2);
  return s;
}

// A full grid as a block of lines of one width: the cards by row and column
// with each line's points.
std::vector<std::string> GridBlock(const std::string& title, const expert::Grid& grid, const Style& style) {
  // A row is 7 + 5 * 5 + 5 = 37 columns wide, the width Grids pads the left block to. Change them
  // together.
  constexpr int kLabel = 7, kCell = 5;
  const std::array<int, expert::kLineCount> classes = expert::LineClasses(grid);
  // Goes from a line's number to its class and from there to its points.
  const auto points = [&](int line) { return std::to_string(expert::kPoints[classes[line]]); };
  std::vector<std::string> block;
  block.push_back(title);
  std::string header = Left("column", kLabel);
  for (int c = 0; c < 5; ++c) header += Right(std::to_string(c + 1), kCell);
  // The blank cell stands above the rows' points and keeps the header as wide as the rows.
  block.push_back(header + Right("", kCell));
  for (int row = 0; row < 5; ++row) {
    std::string line = Left("row " + std::to_string(row + 1), kLabel);
    // Each box is converted to a card, so the grid must be full.
    for (int c = 0; c < 5; ++c) line += Right(CardText(expert::ToGameCard(grid[row * 5 + c]), style), kCell);
    block.push_back(line + Right(points(scoring::kFirstRow + row), kCell));
  }
  std::string columns = Left("points", kLabel);
  for (int c = 0; c < 5; ++c) columns += Right(points(scoring::kFirstColumn + c), kCell);
  block.push_back(columns);
  // The diagonals are named by the boxes at their ends: 1, 7, 13, 19, 25 and 5, 9, 13, 17, 21.
  block.push_back("diagonal 1-25: " + points(scoring::kFirstDiagonal) +
                  ", 5-21: " + points(scoring::kFirstDiagonal + 1));
  return block;
}

// Sets the player's final grid beside that of the expert's median play. Needs at least one play,
// with median_play a valid index into them.
std::string Grids(const HandRecord& hand, const expert::HandRating& r, const Style& style) {
  const expert::ExpertPlay& median = r.plays[static_cast<size_t>(r.median_play)];
  const std::vector<std::string> left = GridBlock("your grid: " + std::to_string(hand.total) + " points",
                                                  GridOf(hand, hand.boxes, 25, 1), style);
  const std::vector<std::string> right = GridBlock(
      "the expert's grid: " + std::to_string(median.total) + (r.plays.size() > 1 ? " points, its median" : " points"),
      GridOf(hand, median.boxes, 25, 0), style);
  std::string s;
  // GridBlock returns nine lines whatever the grid: title, header, five rows, column points and
  // diagonals. That is why one index can walk both blocks.
  for (size_t i = 0; i < left.size(); ++i) {
    // The left line is padded so that the right block starts in one column; blanks at the end of
    // the joined line are dropped.
    std::string line = "  " + Left(left[i], 37) + "   " + right[i];
    while (!line.empty() && line.back() == ' ') line.pop_back();
    s += line + "\n";
  }
  return s;
}

// Explains each mistake by what the player's box did and what the expert's would have done, both
// on the board as the player had it.
std::string Mistakes(const HandRecord& hand, const expert::HandRating& r, const Style& style) {
  std::vector<int> order;
  for (int n = 0; n < 25; ++n)
    if (r.cards[n].mistake) order.push_back(n);
  if (order.empty())
    return Wrap(
        "No placement was a mistake: where your box was not the expert's, it gave up at most a point or "
        "less than the rollouts can tell apart.",
        kWidth, 0, 0);
  // The order starts as the order of play and the sort is stable, so equal losses keep it.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return r.cards[a].given_up > r.cards[b].given_up; });
  std::string s = order.size() == 1 ? "The mistake:\n" : "The mistakes, costliest first:\n";
  int rank = 0;
  for (int n : order) {
    const expert::CardRating& c = r.cards[n];
    // The board just before the card: for card 8, n is 7 and the seven earlier cards are in place.
    const expert::Grid before = GridOf(hand, hand.boxes, n, 1);
    const int card = expert::FromGameCard(hand.cards[n]);
    const std::vector<std::string> yours = Effects(before, c.player_box, card, Tense::kPast);
    const std::vector<std::string> its = Effects(before, c.expert_box, card, Tense::kWouldHave);
    // An error of 0 is worded as an exact count instead of being printed as "error 0.00".
    const std::string text = std::to_string(++rank) + ". card " + std::to_string(n + 1) + ", " +
                             CardText(hand.cards[n], style) + ", " + Fixed(c.given_up) + " points given up (" +
                             (c.error > 0 ? "error " + Fixed(c.error) : "counted out exactly") + "): your " +
                             BoxName(c.player_box) + " " +
                             (yours.empty() ? "made nothing and broke nothing" : Join(yours)) + "; " +
                             BoxName(c.expert_box) + " would have " + (its.empty() ? "broken nothing" : Join(its)) +
                             ".";
    s += Wrap(text, kWidth, 2, 5);
  }
  return s;
}

std::string Count(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// What the cards did, as a clause: "did 49.80 points worse for you than for the expert".
std::string CardsDid(double v) {
  // Tests the value as it would be printed: 0.004 shows as 0.00, and "0.00 points better" would
  // make no sense.
  if (Fixed(std::fabs(v)) == Fixed(0.0)) return "did as well for you as for the expert";
  return "did " + Fixed(std::fabs(v)) + " points " + (v < 0 ? "worse" : "better") + " for you than for the expert";
}

// The player's total against the expert's typical one, the difference taken
// apart into what the choices cost and what the cards did.
std::string Difference(int total, int expert, double givenUp, int mistakes, double cardsDid, const std::string& whose,
                       const std::string& typical) {
  // Negative when the player is behind. With 95 against 110, d is -15 and the sentence says "15
  // fewer".
  const int d = total - expert;
  std::string s = whose + std::to_string(total) + ", against the expert's typical " + std::to_string(expert) + " " +
                  typical + ": " + (d == 0 ? "as many" : std::to_string(std::abs(d)) + (d < 0 ? " fewer" : " more")) +
                  ". ";
  s += mistakes == 0 ? "No choice of yours was a mistake, and the cards "
                     : "Your choices cost " + Fixed(givenUp) + " points (" + Count(mistakes, "mistake", "mistakes") +
                           "), and the cards ";
  s += CardsDid(cardsDid) +
       ": how the cards still to come fell for each grid, with the differences too small or too uncertain to call "
       "mistakes:";
  // The closing sum is added after wrapping so that it stays on one line. For 95 against 110 with
  // 12.5 given up and cardsDid -2.5 it reads "95 = 110 - 12.50 - 2.50". The arguments must already
  // satisfy total = expert - givenUp + cardsDid; nothing here checks it. A small negative that
  // prints as zero is shown as "+ 0.00".
  return Wrap(s, kWidth, 0, 0) + "  " + std::to_string(total) + " = " + std::to_string(expert) + " - " +
         Fixed(givenUp) +
         (cardsDid < 0 && Fixed(-cardsDid) != Fixed(0.0) ? " - " + Fixed(-cardsDid)
                                                         : " + " + Fixed(std::fabs(cardsDid))) +
         "\n";
}

}  // namespace

// Adds the unrounded figures, so rounding happens once, on the sums. If total = expert_median -
// given_up + cards_did holds for each hand, it holds for the sums too, and SumsText can pass them
// to Difference.
void RateSums::Add(const expert::HandRating& r) {
  ++hands;
  total += r.total;
  expert_median += r.expert_median;
  given_up += r.given_up;
  mistakes += r.mistakes;
  // The comparison counts as 1 or 0, so a hand with three mistakes adds one here and three above.
  hands_with_mistakes += r.mistakes > 0;
  cards_did += r.cards_did;
}

// Ends without a newline, unlike RateHeading; the caller has to end the line.
std::string SkippedText(const std::string& path, const SkippedLine& skipped, const Style& style) {
  return Visible(path, style) + ":" + std::to_string(skipped.line) +
         ": line skipped: " + Visible(skipped.reason, style);
}

// Names the search just when it is full, and the time limit when there is one.
std::string RateHeading(const std::string& path, const RateOptions& o, const Style& style) {
  return "talven-expert rate: " + Visible(path, style) + ", " +
         (o.search == expert::Search::kFull ? "full search, " : "") + "strength " + std::to_string(o.strength) +
         (o.think_ms > 0 ? ", at most " + Fixed(o.think_ms, 0) + " ms a decision" : "") + ", seed " +
         std::to_string(o.seed) + ", " + Count(o.plays, "play", "plays") + " of each hand by the expert\n";
}

// The range of the expert's totals is given when it played the hand more than once; for a single
// play the median is that play's total.
std::string HandText(const HandRecord& hand, const expert::HandRating& r, const Style& style) {
  const std::string typical = r.plays.size() > 1
                                  ? "for these cards (the median of its " + std::to_string(r.plays.size()) +
                                        " plays of them, " + std::to_string(r.expert_low) + " to " +
                                        std::to_string(r.expert_high) + ")"
                                  : "for these cards (one play of them)";
  return "\n" + HandHeading(hand, style) + "\n" + CardTable(hand, r, style) + "\n" + Grids(hand, r, style) + "\n" +
         Mistakes(hand, r, style) + "\n" +
         Difference(r.total, r.expert_median, r.given_up, r.mistakes, r.cards_did, "Your total, ", typical);
}

std::string SumsText(const RateSums& sums, int skipped) {
  std::string s;
  if (sums.hands > 1)
    s += "\nAll " + std::to_string(sums.hands) + " hands: " +
         (sums.mistakes == 0
              ? std::string("no mistake in any.\n")
              : Count(sums.mistakes, "mistake", "mistakes") + " in " + std::to_string(sums.hands_with_mistakes) +
                    " of them, " + Fixed(sums.given_up / sums.hands) + " points given up a hand.\n") +
         Difference(sums.total, sums.expert_median, sums.given_up, sums.mistakes, sums.cards_did, "Your total, ",
                    "(the sum of its medians)");
  if (skipped > 0) s += "\n" + Count(skipped, "line", "lines") + " of the file skipped, as said on standard error.\n";
  return s;
}

// Opens the document and leaves both the object and its "hands" array open, so the result is not
// valid JSON until JsonClosing's text follows.
std::string JsonOpening(const RateOptions& o) {
  nlohmann::ordered_json doc;
  doc["strength"] = o.strength;
  doc["seed"] = o.seed;
  doc["search"] = o.search == expert::Search::kFull ? "full" : "adaptive";
  if (o.think_ms > 0) doc["think_ms"] = o.think_ms;
  doc["plays"] = o.plays;
  doc["mistake"] = {{"points", expert::kMistakePoints}, {"errors", expert::kMistakeErrors}};
  // Stated just when no time limit is set, so readers must accept that the key is absent.
  if (o.think_ms <= 0) doc["mistake"]["recheck_rollouts"] = expert::RecheckRollouts(o.strength);
  std::string s = doc.dump();
  s.pop_back();  // the object goes on with the hands
  return s + ",\"hands\":[\n";
}

// One hand as an object on a single line, without a comma or newline after it. Boxes count from 1,
// as in the record.
std::string HandJson(const HandRecord& hand, const expert::HandRating& r) {
  using nlohmann::ordered_json;
  ordered_json j;
  j["line"] = hand.line;
  j["date"] = hand.date;
  j["replay"] = hand.replay;
  j["hidden"] = hand.hidden;
  j["cards"] = ordered_json::array();
  for (int n = 0; n < 25; ++n) {
    const expert::CardRating& c = r.cards[n];
    // Uses a default Style, so the card's text does not depend on the terminal.
    j["cards"].push_back({{"card", CardText(hand.cards[n], {})},
                          {"box", c.player_box + 1},
                          {"expert_box", c.expert_box + 1},
                          {"expected", Rounded(c.player_expected)},
                          {"expert_expected", Rounded(c.expert_expected)},
                          {"given_up", Rounded(c.given_up)},
                          {"error", Rounded(c.error)},
                          {"rechecked", c.rechecked},
                          {"mistake", c.mistake}});
  }
  j["total"] = r.total;
  j["given_up"] = Rounded(r.given_up);
  j["mistakes"] = r.mistakes;
  ordered_json totals = ordered_json::array();
  for (const expert::ExpertPlay& p : r.plays) totals.push_back(p.total);
  std::vector<int> boxes;
  // Listed in card order, so entry n belongs to the same card as entry n of "cards".
  for (uint8_t b : r.plays[static_cast<size_t>(r.median_play)].boxes) boxes.push_back(b + 1);
  j["expert"] = {{"median", r.expert_median},
                 {"low", r.expert_low},
                 {"high", r.expert_high},
                 {"totals", totals},
                 {"median_boxes", boxes}};
  j["cards_did"] = Rounded(r.cards_did);
  // Texts from the file may hold anything; the library escapes controls and
  // refuses to write text that is not UTF-8, so such bytes are replaced.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The count of skipped lines is passed apart from the list and written as given, not derived from
// the list's length.
std::string JsonClosing(const std::vector<SkippedLine>& named, int skipped, const RateSums& sums) {
  using nlohmann::ordered_json;
  ordered_json doc;
  doc["skipped"] = ordered_json::array();
  for (const SkippedLine& k : named) doc["skipped"].push_back({{"line", k.line}, {"reason", k.reason}});
  doc["skipped_lines"] = skipped;
  doc["sums"] = {{"hands", sums.hands},
                 {"total", sums.total},
                 {"expert_median", sums.expert_median},
                 {"given_up", Rounded(sums.given_up)},
                 {"mistakes", sums.mistakes},
                 {"hands_with_mistakes", sums.hands_with_mistakes},
                 {"cards_did", Rounded(sums.cards_did)}};
  const std::string body = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // Closes the array left open by JsonOpening and goes on in the same object: the body loses its
  // own opening brace, and its last brace closes the whole document.
  return "\n]," + body.substr(1) + "\n";
}

}  // namespace expert_tool
