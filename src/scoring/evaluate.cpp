/*
 * Counts the five cards by suit and by rank in one pass, then looks for groups of equal ranks, a
 * flush and a straight, in that order. A pair, three or four returns early, so the last two tests
 * see only hands without one.
 */
#include "scoring/evaluate.h"

namespace scoring {

int16_t EvaluateHand(const Hand& hand) {
  std::array<int, 5> suitCount{};   // suits 1..4
  std::array<int, 15> rankCount{};  // ranks 1..13, and 14: the ace again, above the king
  int16_t handClass = kBust;

  for (int i = 1; i <= 5; ++i) {
    const int suit = hand[i] / 100;
    const int rank = hand[i] - 100 * suit;
    // A card outside the deck counts for nothing rather than reaching past the tables.
    if (suit < 1 || suit > 4 || rank < 1 || rank > 13) continue;
    ++suitCount[suit];
    ++rankCount[rank];
  }
  rankCount[14] = rankCount[1];

  bool pairSeen = false, threeSeen = false;
  // Ends at 2 because the ace is already met at 14: going on to 1 would turn a pair of aces into
  // two pairs.
  for (int rank = 14; rank >= 2; --rank) {
    switch (rankCount[rank]) {
      case 2:
        if (pairSeen) return kTwoPair;
        pairSeen = true;
        break;
      case 3: threeSeen = true; break;
      case 4: return kFourOfAKind;
      default: break;
    }
  }
  if (threeSeen) return pairSeen ? kFullHouse : kThreeOfAKind;
  if (pairSeen) return kPair;

  // The first suit held decides: if it has fewer than five cards, no other suit can have five.
  for (int suit = 1; suit <= 4; ++suit) {
    if (suitCount[suit] == 0) continue;
    if (suitCount[suit] == 5) handClass = kFlush;
    break;
  }

  // Start 1 takes the ace low; start 10 takes 10 to 13 and the ace at 14.
  for (int start = 1; start <= 10; ++start) {
    int present = 0;
    for (int rank = start; rank < start + 5; ++rank) present += rankCount[rank] > 0;
    if (present == 5) return handClass == kFlush ? kStraightFlush : kStraight;
  }
  return handClass;
}

}  // namespace scoring
