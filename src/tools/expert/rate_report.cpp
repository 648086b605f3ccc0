/*
 * Turns rated hands into a report to read or into one line of JSON. For each hand RateText writes
 * a table of the cards, both finished grids side by side, the costliest placements in words and
 * the totals taken apart; with several hands it adds the sums. Hands and ratings are matched by
 * index, so a rating must stand at the position of its hand. Grids are not stored but replayed
 * from the cards and the boxes chosen. Text from the record file goes through Visible before it is
 * shown, while the JSON leaves escaping to the library.
 */
#include "tools/expert/rate_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "expert/board.h"
#include "expert/cards.h"
#include "tools/expert/explain.h"

namespace expert_tool {

namespace {

constexpr int kWidth = 78;  // of the paragraphs
constexpr int kCostliest = 3;

std::string Fixed(double v, int digits = 2) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  // -0.004 prints as "-0.00", which has no digit from 1 to 9, so the sign is dropped; "-0.01"
  // keeps its sign.
  const std::string s = text;
  // A value that rounds to nothing has no sign.
  return s[0] == '-' && s.find_first_of("123456789") == std::string::npos ? s.substr(1) : s;
}

// A value as JSON carries it: four decimals, as a number.
double Rounded(double v) { return std::round(v * 1e4) / 1e4 + 0.0; }

// The position after the first cards placements: 0 gives the empty grid, 25 the full one. Boxes
// count from 1 and cells from 0, so box 7 is cell 6.
expert::Grid GridOf(const HandRecord& hand, const std::array<int, 25>& boxes, int cards) {
  expert::Grid g = expert::EmptyGrid();
  for (int n = 0; n < cards; ++n) g[boxes[n] - 1] = static_cast<int8_t>(expert::FromGameCard(hand.cards[n]));
  return g;
}

std::string HandHeading(const HandRecord& hand, const Style& style) {
  return "hand on line " + std::to_string(hand.line) + ", " + Visible(hand.date, style) +
         (hand.replay ? ", instant replay" : "") + (hand.hidden ? ", hidden" : "") + "\n";
}

std::string CardTable(const HandRating& r, const Style& style) {
  // The widths here must match those of the rows below, or the columns shift.
  std::string s = Right("#", 3) + "  " + Left("card", 4) + Right("your box", 10) + Right("your expected", 15) +
                  Right("expert's box", 14) + Right("expert's expected", 19) + Right("given up", 10) + "\n";
  // RateCard reports the player's own box as the expert's when symmetry makes it equal to the
  // best, so such a choice gets no star.
  for (int n = 0; n < 25; ++n) {
    const CardRating& c = r.cards[n];
    s += Right(std::to_string(n + 1), 3) + "  " + Left(CardText(c.card, style), 4) +
         Right(std::to_string(c.player_box), 10) + Right(Fixed(c.player_expected), 15) +
         Right(std::to_string(c.expert_box), 14) + Right(Fixed(c.expert_expected), 19) + Right(Fixed(c.given_up), 10) +
         (c.player_box != c.expert_box ? "  *" : "") + "\n";
  }
  s += Wrap(
      "expected: the final total each box was expected to make from there, playing on by the rollout "
      "policy; * where the expert's box is another",
      kWidth, 0, 2);
  return s;
}

// A full grid as a block of lines of one width: the cards by row and column
// with each line's points.
std::vector<std::string> GridBlock(const std::string& title, const expert::Grid& grid, const Style& style) {
  // A label, five cells and one more cell for the points make 7 + 25 + 5 = 37 columns, the width
  // to which Grids pads the left block. Change them together.
  constexpr int kLabel = 7, kCell = 5;
  // Classified once for the grid; points then looks up a line by its index, with rows, columns and
  // diagonals each starting at their own offset.
  const std::array<int, expert::kLineCount> classes = expert::LineClasses(grid);
  const auto points = [&](int line) { return std::to_string(expert::kPoints[classes[line]]); };
  std::vector<std::string> block;
  block.push_back(title);
  std::string header = Left("column", kLabel);
  for (int c = 0; c < 5; ++c) header += Right(std::to_string(c + 1), kCell);
  block.push_back(header + Right("", kCell));
  for (int row = 0; row < 5; ++row) {
    std::string line = Left("row " + std::to_string(row + 1), kLabel);
    // Cells run row by row: row 1, column 2, both from 0, is cell 7, which is box 8.
    for (int c = 0; c < 5; ++c) line += Right(CardText(expert::ToGameCard(grid[row * 5 + c]), style), kCell);
    block.push_back(line + Right(points(scoring::kFirstRow + row), kCell));
  }
  std::string columns = Left("points", kLabel);
  for (int c = 0; c < 5; ++c) columns += Right(points(scoring::kFirstColumn + c), kCell);
  block.push_back(columns);
  // The labels name the boxes at the two ends of each diagonal, counted from 1.
  block.push_back("diagonal 1-25: " + points(scoring::kFirstDiagonal) +
                  ", 5-21: " + points(scoring::kFirstDiagonal + 1));
  return block;
}

std::string Grids(const HandRecord& hand, const HandRating& r, const Style& style) {
  const std::vector<std::string> left = GridBlock("your grid: " + std::to_string(hand.total) + " points",
                                                  GridOf(hand, hand.boxes, 25), style);
  const std::vector<std::string> right = GridBlock("the expert's grid: " + std::to_string(r.expert.total) + " points",
                                                   GridOf(hand, r.expert.boxes, 25), style);
  std::string s;
  // Both blocks come from GridBlock and have the same number of lines, so one index serves both.
  for (size_t i = 0; i < left.size(); ++i) {
    std::string line = "  " + Left(left[i], 37) + "   " + right[i];
    while (!line.empty() && line.back() == ' ') line.pop_back();
    s += line + "\n";
  }
  return s;
}

std::string Costliest(const HandRecord& hand, const HandRating& r, const Style& style) {
  // Holds card indexes from 0. Losses under 0.005 are left out, since they would print as 0.00
  // points given up.
  std::vector<int> order;
  for (int n = 0; n < 25; ++n)
    if (r.cards[n].given_up >= 0.005) order.push_back(n);
  // A stable sort keeps equal losses in the order the cards were played. The cut to kCostliest has
  // to come after it, or the first losses would be kept instead of the largest.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return r.cards[a].given_up > r.cards[b].given_up; });
  if (order.size() > kCostliest) order.resize(kCostliest);
  if (order.empty()) return "No placement gave anything up.\n";
  std::string s = order.size() == 1 ? "The costliest placement:\n" : "The costliest placements:\n";
  int rank = 0;
  for (int n : order) {
    const CardRating& c = r.cards[n];
    // Only the cards before this one are placed, by the player's own choices, so both boxes are
    // judged from the position the player really faced.
    const expert::Grid before = GridOf(hand, hand.boxes, n);
    const int card = expert::FromGameCard(c.card);
    const std::vector<std::string> yours = Effects(before, c.player_box - 1, card, Tense::kPast);
    const std::vector<std::string> its = Effects(before, c.expert_box - 1, card, Tense::kWouldHave);
    // The two fallbacks differ because "would have" already stands before the expert's effects, so
    // those must read on from it. The number shown for the card is its index plus one.
    const std::string text = std::to_string(++rank) + ". card " + std::to_string(n + 1) + ", " +
                             CardText(c.card, style) + ", " + Fixed(c.given_up) + " points given up: your " +
                             BoxName(c.player_box - 1) + " " +
                             (yours.empty() ? "made nothing and broke nothing" : Join(yours)) + "; " +
                             BoxName(c.expert_box - 1) + " would have " + (its.empty() ? "broken nothing" : Join(its)) +
                             ".";
    s += Wrap(text, kWidth, 2, 5);
  }
  return s;
}

// Signed, for the lines of a sum.
std::string Signed(double v) {
  // The size is formatted without a sign and the sign is put in front. -1.236 gives "-1.24", while
  // -0.004 gives "+0.00", as a minus before zero would mislead.
  const std::string digits = Fixed(std::fabs(v));
  return (v < 0 && digits != Fixed(0.0) ? "-" : "+") + digits;
}

// Both totals taken apart, a column each, each adding up to its total.
std::string Totals(const std::string& title, int total, int expertTotal, double start, const Account& player,
                   const Account& byExpert) {
  const auto row = [](const std::string& what, const std::string& a, const std::string& b) {
    return "  " + Left(what, 44) + Right(a, 10) + Right(b, 14) + "\n";
  };
  // Losses are stored as positive amounts and negated here, so that each column can simply be
  // added up: 60.00, -5.50, +3.20 and +0.30 make 58. Each figure is rounded on its own, so the
  // printed ones may miss the total by a few hundredths. Reconcile leaves the expert's own
  // given_up at zero, which shows as +0.00.
  std::string s = title + "\n" + row("", "yours", "the expert's");
  s += row("expected when the first card came", Fixed(start), Fixed(start));
  s += row("given up by the choices", Signed(-player.given_up), Signed(-byExpert.given_up));
  s += row("luck of the draws", Signed(player.luck), Signed(byExpert.luck));
  s += row("the search's margin over its rollouts", Signed(player.margin), Signed(byExpert.margin));
  s += row("total", std::to_string(total), std::to_string(expertTotal));
  return s;
}

}  // namespace

// Reads as path:line: and the reason, without a line break at the end.
std::string SkippedText(const RatedFile& rated, const SkippedLine& skipped, const Style& style) {
  return Visible(rated.path, style) + ":" + std::to_string(skipped.line) +
         ": line skipped: " + Visible(skipped.reason, style);
}

std::string RateText(const RatedFile& rated, const Style& style) {
  const RateOptions& o = rated.options;
  std::string s = "talven-expert rate: " + Visible(rated.path, style) + ", " +
                  (o.search == expert::Search::kFull ? "full search, " : "") + "strength " +
                  std::to_string(o.strength) +
                  (o.think_ms > 0 ? ", at most " + Fixed(o.think_ms, 0) + " ms a decision" : "") + ", seed " +
                  std::to_string(o.seed) + "\n";
  // Sums over all hands. Since each hand's parts add up to its total, the sums of the parts add up
  // to the sum of the totals.
  int playerSum = 0, expertSum = 0;
  double start = 0.0;
  Account player, byExpert;
  const auto& hands = rated.file.hands;
  for (size_t h = 0; h < hands.size(); ++h) {
    const HandRecord& hand = hands[h];
    const HandRating& r = rated.ratings[h];
    s += "\n" + HandHeading(hand, style) + "\n" + CardTable(r, style) + "\n" + Grids(hand, r, style) + "\n" +
         Costliest(hand, r, style) + "\n" +
         Totals("The totals taken apart:", hand.total, r.expert.total, r.start, r.player, r.by_expert);
    playerSum += hand.total;
    expertSum += r.expert.total;
    start += r.start;
    // The pairs hold pointers, so sum writes into the running accounts declared above and not into
    // copies.
    for (auto [sum, one] : {std::pair{&player, &r.player}, std::pair{&byExpert, &r.by_expert}}) {
      sum->given_up += one->given_up;
      sum->luck += one->luck;
      sum->margin += one->margin;
    }
  }
  // With one hand this table would only repeat the one just written.
  if (hands.size() > 1)
    s += "\n" +
         Totals("All " + std::to_string(hands.size()) + " hands:", playerSum, expertSum, start, player, byExpert);
  // Gives the number of lines only; the reasons are in what SkippedText makes.
  if (!rated.file.skipped.empty())
    s += "\n" + std::to_string(rated.file.skipped.size()) + (rated.file.skipped.size() == 1 ? " line" : " lines") +
         " of the file skipped, as said above.\n";
  return s;
}

std::string RateJson(const RatedFile& rated) {
  using nlohmann::ordered_json;
  const RateOptions& o = rated.options;
  ordered_json doc;
  doc["strength"] = o.strength;
  doc["seed"] = o.seed;
  doc["search"] = o.search == expert::Search::kFull ? "full" : "adaptive";
  if (o.think_ms > 0) doc["think_ms"] = o.think_ms;
  // Set to an array at once, so that no hands are written as [] and not as null. The same holds
  // for skipped below.
  doc["hands"] = ordered_json::array();
  for (size_t h = 0; h < rated.file.hands.size(); ++h) {
    const HandRecord& hand = rated.file.hands[h];
    const HandRating& r = rated.ratings[h];
    ordered_json j;
    j["line"] = hand.line;
    j["date"] = hand.date;
    j["replay"] = hand.replay;
    j["hidden"] = hand.hidden;
    j["cards"] = ordered_json::array();
    for (int n = 0; n < 25; ++n) {
      const CardRating& c = r.cards[n];
      // A default Style, not the caller's, so the card names do not vary with how the text report
      // is shown.
      j["cards"].push_back({{"card", CardText(c.card, {})},
                            {"box", c.player_box},
                            {"expert_box", c.expert_box},
                            {"expected", Rounded(c.player_expected)},
                            {"expert_expected", Rounded(c.expert_expected)},
                            {"given_up", Rounded(c.given_up)},
                            {"policy_box", c.policy_box},
                            {"policy_expected", Rounded(c.policy_expected)}});
    }
    j["total"] = hand.total;
    j["expert_total"] = r.expert.total;
    // Positive here, unlike in the text: the total is start - given_up + luck + margin, up to
    // rounding. The expert's account has no such key, as its given_up stays zero.
    j["given_up"] = Rounded(r.player.given_up);
    j["start"] = Rounded(r.start);
    j["luck"] = Rounded(r.player.luck);
    j["margin"] = Rounded(r.player.margin);
    j["expert_luck"] = Rounded(r.by_expert.luck);
    j["expert_margin"] = Rounded(r.by_expert.margin);
    // Boxes from 1 to 25, in the order of the cards above.
    j["expert_boxes"] = r.expert.boxes;
    doc["hands"].push_back(std::move(j));
  }
  doc["skipped"] = ordered_json::array();
  for (const SkippedLine& k : rated.file.skipped) doc["skipped"].push_back({{"line", k.line}, {"reason", k.reason}});
  // Texts from the file may hold anything; the library escapes controls and
  // refuses to write text that is not UTF-8, so such bytes are replaced.
  return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace expert_tool
