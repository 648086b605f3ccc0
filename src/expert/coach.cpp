/*
 * Turns a played hand and its finished rating into sentences for the player. PlayedFromGame checks
 * the game's numbers and converts them to the 0-based indices used everywhere after it.
 * CoachSentences then reads the hand and its rating side by side, entry n of both being the same
 * card, and judges nothing itself. For each mistake told in full it rebuilds the grid as it stood
 * before that card, so that the player's box and the expert's are described from the same
 * position.
 */
#include "expert/coach.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "expert/board.h"
#include "expert/cards.h"
#include "expert/explain.h"
#include "expert/random.h"

namespace expert {

namespace {

// Two decimals: -0.004 prints as "-0.00", which holds no digit from 1 to 9 and so comes back as
// "0.00", while -0.01 keeps its sign.
std::string Fixed(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.2f", v);
  const std::string s = text;
  // A value that rounds to nothing has no sign.
  return s[0] == '-' && s.find_first_of("123456789") == std::string::npos ? s.substr(1) : s;
}

// The singular is chosen from the rounded text, not the number: 0.998 reads "1.00 point".
std::string Points(double v) { return Fixed(v) + (Fixed(v) == "1.00" ? " point" : " points"); }

std::string Mistakes(int n) { return n == 1 ? "one mistake" : std::to_string(n) + " mistakes"; }

}  // namespace

// talven-expert rate's hand seed (tools/expert/rate.cpp) for line 1 at seed 1.
uint64_t CoachSeed() { return Mix(1, 1); }

// Both arrays must hold kBoxes entries. The hand is built in a local and copied out only after the
// last entry has passed, which keeps out unchanged on failure.
bool PlayedFromGame(const int16_t* cards, const int16_t* boxes, PlayedHand* out) {
  PlayedHand p;
  uint64_t seen_cards = 0;
  uint32_t seen_boxes = 0;
  for (int n = 0; n < kBoxes; ++n) {
    const int card = FromGameCard(cards[n]);
    const int box = boxes[n] - 1;
    // This must come before the shifts below: FromGameCard gives -1 for an unknown card, and a
    // shift by a negative count is undefined.
    if (card < 0 || box < 0 || box >= kBoxes) return false;
    // A bit already set means a repeated card or box. Card indices reach 51, so their mask needs
    // 64 bits; 25 boxes fit in 32.
    if ((seen_cards >> card & 1) != 0 || (seen_boxes >> box & 1) != 0) return false;
    seen_cards |= uint64_t{1} << card;
    seen_boxes |= uint32_t{1} << box;
    p.cards[n] = static_cast<uint8_t>(card);
    p.boxes[n] = static_cast<uint8_t>(box);
  }
  *out = p;
  return true;
}

std::string CardWords(int card) {
  static const char* const kRanks[] = {"ace",   "two",  "three", "four", "five",  "six", "seven",
                                       "eight", "nine", "ten",   "jack", "queen", "king"};
  static const char* const kSuits[] = {"clubs", "diamonds", "hearts", "spades"};
  return std::string("the ") + kRanks[RankOf(card)] + " of " + kSuits[SuitOf(card)];
}

std::vector<std::string> CoachSentences(const PlayedHand& hand, const HandRating& r) {
  std::vector<std::string> s;
  const int plays = static_cast<int>(r.plays.size());
  s.push_back("Your total is " + std::to_string(r.total) + "; the expert's typical total for these cards is " +
              std::to_string(r.expert_median) +
              (plays > 1 ? ", the median of its " + std::to_string(plays) + " plays of them (" +
                               std::to_string(r.expert_low) + " to " + std::to_string(r.expert_high) + ")."
                         : ", from one play of them."));
  if (r.mistakes == 0) {
    s.push_back(
        "You gave up no points: where your box was not the expert's, it gave up a point or less, or less than the "
        "expert can tell apart from chance.");
  } else {
    s.push_back("You gave up " + Points(r.given_up) + " in " + Mistakes(r.mistakes) +
                (r.mistakes > 1 ? ", the costliest first:" : ":"));
  }

  std::vector<int> order;
  for (int n = 0; n < kBoxes; ++n)
    if (r.cards[n].mistake) order.push_back(n);
  // Stable, so that mistakes of equal cost stay in dealt order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return r.cards[a].given_up > r.cards[b].given_up; });
  double others = 0.0;
  for (size_t i = 0; i < order.size(); ++i) {
    const int n = order[i];
    const CardRating& c = r.cards[n];
    if (i >= static_cast<size_t>(kCoachPlacements)) {
      others += c.given_up;
      continue;
    }
    Grid before = EmptyGrid();
    // Only the cards before the n-th: Effects adds that card itself.
    for (int k = 0; k < n; ++k) before[hand.boxes[k]] = static_cast<int8_t>(hand.cards[k]);
    const std::vector<std::string> yours = Effects(before, c.player_box, hand.cards[n], Tense::kPast);
    const std::vector<std::string> its = Effects(before, c.expert_box, hand.cards[n], Tense::kWouldHave);
    s.push_back("Card " + std::to_string(n + 1) + ", " + CardWords(hand.cards[n]) + ", gave up " + Points(c.given_up) +
                ": your " + BoxName(c.player_box) + " " +
                (yours.empty() ? "made nothing and broke nothing" : Join(yours)) + "; the expert's " +
                BoxName(c.expert_box) + " would have " + (its.empty() ? "broken nothing" : Join(its)) + ".");
  }
  // Signed, so that fewer mistakes than kCoachPlacements give a negative rest and no sentence.
  // With five mistakes, two are summed up here.
  const int rest = static_cast<int>(order.size()) - kCoachPlacements;
  if (rest > 0)
    s.push_back(std::string(rest == 1 ? "Your other mistake" : "Your other " + Mistakes(rest)) + " gave up " +
                Points(others) + ".");

  // Compared as printed, so that a difference under half a hundredth does not read "0.00 points
  // better".
  const double did = r.cards_did;
  if (Fixed(std::fabs(did)) == Fixed(0.0))
    s.push_back("Apart from the mistakes, the cards did as well for you as for the expert.");
  else
    s.push_back("Apart from the mistakes, the cards still to come fell " + Points(std::fabs(did)) +
                (did < 0 ? " worse" : " better") + " for you than for the expert.");
  return s;
}

}  // namespace expert
