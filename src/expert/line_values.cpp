/*
 * Supplies the two value tables a greedy player can use: one worked out from fixed rules by
 * unpacking each state id into pattern, flush and straight parts, the other copied from the
 * generated array on first use and shared afterwards.
 */
#include "expert/line_values.h"

#include "expert/evaluator.h"

namespace expert {

// The generated table (line_values_table.cpp).
extern const std::array<float, kValueCount> kLearnedLineValues;

namespace {

int MadePoints(const Pattern& p) {
  if (p.fours == 1) return kPoints[kFourOfAKind];
  if (p.threes == 1) return p.twos == 1 ? kPoints[kFullHouse] : kPoints[kThreeOfAKind];
  if (p.twos == 2) return kPoints[kTwoPair];
  if (p.twos == 1) return kPoints[kPair];
  return 0;
}

}  // namespace

LineValues SimpleRuleValues() {
  LineValues v;
  for (int id = 0; id < kLineIds; ++id) {
    const int straight = id % 4;
    const bool flush = (id / 4) % 2 != 0;
    const Pattern& p = kPatterns[id / 8];
    const int n = p.Cards();
    float value = 0.0f;
    if (n == 5) {
      value = static_cast<float>(kPoints[kClassOfId[id]]);
    } else {
      value = static_cast<float>(MadePoints(p));
      // The share grows with the square of the cards held: three suited cards of different rank
      // add 9/25 = 0.36 of the flush's points, and an empty line adds nothing.
      const float share = static_cast<float>(n * n) / 25.0f;
      if (p.Distinct() && flush) value += share * static_cast<float>(kPoints[kFlush]);
      if (p.Distinct() && straight > 0)
        value += share * static_cast<float>(kPoints[kStraight]) * (straight >= 2 ? 1.0f : 0.5f);
    }
    // The rules ignore how full the grid is, so an id gets one value for all 25 times.
    for (int t = 0; t < kTimes; ++t) v.At(id, t) = value;
  }
  return v;
}

const LineValues& LearnedLineValues() {
  static const LineValues values{kLearnedLineValues};
  return values;
}

}  // namespace expert
