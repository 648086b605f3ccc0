// The fast hand evaluator: the class of five cards from their rank and suit
// bits. The game's classes and points; built for the millions of hands a
// search scores.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "expert/cards.h"
#include "scoring/rules.h"

namespace expert {

// The game's classes and points (scoring/rules.h), as the expert counts them.
using scoring::HandClass;
using scoring::kBust;
using scoring::kFlush;
using scoring::kFourOfAKind;
using scoring::kFullHouse;
using scoring::kPair;
using scoring::kStraight;
using scoring::kStraightFlush;
using scoring::kThreeOfAKind;
using scoring::kTwoPair;

// Points by class; entry 0 unused.
constexpr std::array<int, scoring::kHandClasses + 1> MakePoints() {
  std::array<int, scoring::kHandClasses + 1> points{};
  for (int c = 0; c <= scoring::kHandClasses; ++c) points[c] = scoring::kPointTable[c];
  return points;
}
inline constexpr auto kPoints = MakePoints();

// Bits set in a 13-bit rank mask, by table: no instruction for it is assumed.
constexpr std::array<uint8_t, 8192> MakeBitCounts() {
  std::array<uint8_t, 8192> counts{};
  for (int m = 1; m < 8192; ++m) counts[m] = static_cast<uint8_t>(counts[m >> 1] + (m & 1));
  return counts;
}
inline constexpr auto kBitCounts = MakeBitCounts();

// Five distinct ranks as bits (bit 0 the ace): a straight when they are five in
// a row, or ten to king with the ace above.
constexpr bool IsStraight(uint32_t ranks) {
  constexpr uint32_t kAceHigh = 0x1E01;  // 10, J, Q, K and the ace
  return ranks == kAceHigh || (ranks >> std::countr_zero(ranks)) == 0x1F;
}

// Five different cards, each an index 0..51.
constexpr int ClassifyHand(int a, int b, int c, int d, int e) {
  const uint32_t ra = 1u << RankOf(a), rb = 1u << RankOf(b), rc = 1u << RankOf(c), rd = 1u << RankOf(d),
                 re = 1u << RankOf(e);
  const uint32_t ranks = ra | rb | rc | rd | re;
  const uint32_t odd = ra ^ rb ^ rc ^ rd ^ re;  // ranks held an odd number of times
  switch (kBitCounts[ranks]) {
    case 5: {
      const int s = SuitOf(a);
      const bool flush = SuitOf(b) == s && SuitOf(c) == s && SuitOf(d) == s && SuitOf(e) == s;
      if (IsStraight(ranks)) return flush ? kStraightFlush : kStraight;
      return flush ? kFlush : kBust;
    }
    case 4: return kPair;
    case 3:  // 2-2-1 leaves one odd rank, 3-1-1 three
      return kBitCounts[odd] == 3 ? kThreeOfAKind : kTwoPair;
    default: {  // 4-1 or 3-2: the odd rank is the kicker of four, or the three
      const int held = (ra == odd) + (rb == odd) + (rc == odd) + (rd == odd) + (re == odd);
      return held == 1 ? kFourOfAKind : kFullHouse;
    }
  }
}

inline int ClassifyHand(const std::array<int, 5>& cards) {
  return ClassifyHand(cards[0], cards[1], cards[2], cards[3], cards[4]);
}

}  // namespace expert
