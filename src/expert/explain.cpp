/*
 * Puts into words what one card does to the lines through a box. For each line, Effects builds the
 * state without and with the card and compares the two. A filled line is told by its class and
 * points, an unfinished one by the pair or better that the card made, or else by the flush and
 * straight draws it started, kept or broke. An unfinished line with none of these adds no phrase,
 * so the result can be empty. Join then strings the phrases together.
 */
#include "expert/explain.h"

#include "expert/evaluator.h"
#include "expert/line_state.h"
#include "expert/lines.h"
#include "scoring/rules.h"

namespace expert {

namespace {

constexpr const char* kPlural[] = {"aces",   "twos",  "threes", "fours", "fives",  "sixes", "sevens",
                                   "eights", "nines", "tens",   "jacks", "queens", "kings"};
constexpr const char* kClassWords[] = {"",           "a bust",  "a pair",       "two pair",       "three of a kind",
                                       "a straight", "a flush", "a full house", "four of a kind", "a straight flush"};

// How much a line's cards make so far: none, a pair, two pair, three of a kind,
// a full house, four of a kind.
int Made(const expert::Pattern& p) {
  // The numbers double as an order, compared before and after a card, and as the cases of
  // MadeWords. Without threes or fours the count of pairs, 0 to 2, is the answer.
  if (p.fours) return 5;
  if (p.threes) return p.twos ? 4 : 3;
  return p.twos;
}

// The rank is that of the card just placed: it is the one that raised the count, so it belongs to
// the pair, three or four named. Expects made to be at least 1, since 0 would fall into the
// default.
std::string MadeWords(int made, int rank) {
  switch (made) {
    case 1: return std::string("a pair of ") + kPlural[rank];
    case 2: return "two pair";
    case 3: return std::string("three ") + kPlural[rank];
    case 4: return "a full house";
    default: return std::string("four ") + kPlural[rank];
  }
}

struct Draws {
  bool flush = false, straight = false;
};

// The draws of a line of two to four cards: all of one suit; all ranks
// different and within one straight.
Draws DrawsOf(const expert::Line& line) {
  const int n = line.Cards();
  if (n < 2 || n > 4) return {};
  // Clearing the lowest set bit leaves zero only when a single suit is present: 0100 gives 0, but
  // 0101 leaves 0100.
  const bool oneSuit = (line.suits & (line.suits - 1)) == 0;
  const bool inStraight = expert::kPatterns[line.pattern].Distinct() && expert::kWindows[line.ranks] > 0;
  return {oneSuit, inStraight};
}

std::string Points(int c) {
  const int points = expert::kPoints[c];
  return " (" + std::to_string(points) + (points == 1 ? " point)" : " points)");
}

}  // namespace

std::string LineName(int line) {
  // Tested from the highest line numbers down, so each test needs only a lower bound.
  if (line >= scoring::kFirstDiagonal)
    return "diagonal " + std::to_string(scoring::kLines[line].front()) + "-" +
           std::to_string(scoring::kLines[line].back());
  if (line >= scoring::kFirstColumn) return "column " + std::to_string(line - scoring::kFirstColumn + 1);
  return "row " + std::to_string(line - scoring::kFirstRow + 1);
}

// Takes the 0-based index and counts from one in the text: 7 becomes "box 8 (row 2, column 3)".
std::string BoxName(int box) {
  return "box " + std::to_string(box + 1) + " (row " + std::to_string(box / 5 + 1) + ", column " +
         std::to_string(box % 5 + 1) + ")";
}

// The box must still be empty in grid; otherwise its old card would be counted in the state before
// as well.
std::vector<std::string> Effects(const expert::Grid& grid, int box, int card, Tense tense) {
  // Only "broke" differs after "would have"; the other verbs have the same form in both tenses.
  const bool past = tense == Tense::kPast;
  const std::string made = "made ", kept = "kept ", broke = past ? "broke " : "broken ", started = "started ",
                    left = "left ";
  std::vector<std::string> phrases;
  const expert::BoxLines& through = expert::kBoxLines[box];
  for (int i = 0; i < through.count; ++i) {
    const int l = through.line[i];
    expert::Line before;
    for (int b : expert::kLines[l])
      if (grid[b] != expert::kEmpty) before = before.With(grid[b]);
    const expert::Line after = before.With(card);
    const std::string name = LineName(l);
    const expert::Pattern& pb = expert::kPatterns[before.pattern];
    const expert::Pattern& pa = expert::kPatterns[after.pattern];
    const Draws db = DrawsOf(before);

    if (after.Cards() == 5) {
      const int c = expert::kClassOfId[after.Id()];
      const bool drawn = c == expert::kFlush || c == expert::kStraight || c == expert::kStraightFlush;
      // Straights and flushes need their own test because they hold no equal ranks, so Made stays
      // 0 for them.
      if (drawn || Made(pa) > Made(pb)) {
        phrases.push_back(made + kClassWords[c] + " in " + name + Points(c));
        continue;
      }
      // The fifth card improved nothing, so a draw the line still had is lost here; without one,
      // only the final class is told.
      std::string lost;
      if (db.flush && db.straight) lost = "straight flush draw";
      else if (db.flush) lost = "flush draw";
      else if (db.straight) lost = "straight draw";
      if (!lost.empty()) phrases.push_back(broke + name + "'s " + lost + ", leaving " + kClassWords[c] + Points(c));
      else phrases.push_back(left + name + " " + kClassWords[c] + Points(c));
      continue;
    }

    // A card that pairs ends every draw of its line; the pair says it all.
    if (Made(pa) > Made(pb)) {
      phrases.push_back(made + MadeWords(Made(pa), expert::RankOf(card)) + " in " + name);
      continue;
    }
    const Draws da = DrawsOf(after);
    // Returns the address of one of the strings above, or null when there was no draw before or
    // after. The comparisons below rely on that identity, so v must stay a reference.
    const auto verb = [&](bool was, bool is) -> const std::string* {
      if (was && is) return &kept;
      if (was) return &broke;
      if (is) return &started;
      return nullptr;
    };
    const std::string* flush = verb(db.flush, da.flush);
    const std::string* straight = verb(db.straight, da.straight);
    const auto draw = [&](const std::string& v, const std::string& what) {
      phrases.push_back(&v == &started ? v + "a " + what + " in " + name : v + name + "'s " + what);
    };
    // The same verb for both draws merges them into one phrase. Adding the seven of clubs to the
    // five and six of hearts does not: the flush draw is broken and the straight draw kept, giving
    // two phrases.
    if (flush && flush == straight) {
      draw(*flush, "straight flush draw");
    } else {
      if (flush) draw(*flush, "flush draw");
      if (straight) draw(*straight, "straight draw");
    }
  }
  return phrases;
}

// Three phrases come out as "a, b and c"; an empty list gives an empty string, for which the
// caller needs its own words.
std::string Join(const std::vector<std::string>& phrases) {
  std::string s;
  for (size_t i = 0; i < phrases.size(); ++i) {
    if (i > 0) s += i + 1 == phrases.size() ? " and " : ", ";
    s += phrases[i];
  }
  return s;
}

}  // namespace expert
