/*
 * Checks EvaluateHand in three ways: by totals over every five-card hand, on chosen hands near the
 * class boundaries, and on entries that are not cards. The hands share one layout, with 0 in slot
 * 0 and the cards in slots 1 to 5. The totals catch a class that is too wide or too narrow, and
 * the named cases show which shape went wrong.
 */
#include "scoring/evaluate.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace {

using scoring::EvaluateHand;
using scoring::Hand;

// No range check here: the last test relies on that to build 114 and 501.
constexpr int16_t C(int suit, int rank) { return static_cast<int16_t>(suit * 100 + rank); }

TEST(EvaluateHand, EveryFiveCardHandFallsInTheKnownClassCounts) {
  std::array<int16_t, 52> deck{};
  // Suits run 1 to 4 and ranks 1 to 13, so i = 0 gives 101, i = 13 gives 201 and i = 51 gives 413.
  for (int i = 0; i < 52; ++i) deck[i] = C(i / 13 + 1, i % 13 + 1);
  std::array<long, 10> counts{};
  Hand h{};
  // Each index starts past the one before, so every set of five cards comes up once, 2,598,960 in
  // all.
  for (int a = 0; a < 52; ++a)
    for (int b = a + 1; b < 52; ++b)
      for (int c = b + 1; c < 52; ++c)
        for (int d = c + 1; d < 52; ++d)
          for (int e = d + 1; e < 52; ++e) {
            h = {0, deck[a], deck[b], deck[c], deck[d], deck[e]};
            ++counts[EvaluateHand(h)];
          }
  EXPECT_EQ(counts[scoring::kStraightFlush], 40);
  EXPECT_EQ(counts[scoring::kFourOfAKind], 624);
  EXPECT_EQ(counts[scoring::kFullHouse], 3744);
  // 4 suits times 1287 rank sets is 5148, less the 40 straight flushes.
  EXPECT_EQ(counts[scoring::kFlush], 5108);
  // 10 sequences times 1024 suit choices is 10240, less the same 40.
  EXPECT_EQ(counts[scoring::kStraight], 10200);
  EXPECT_EQ(counts[scoring::kThreeOfAKind], 54912);
  EXPECT_EQ(counts[scoring::kTwoPair], 123552);
  EXPECT_EQ(counts[scoring::kPair], 1098240);
  EXPECT_EQ(counts[scoring::kBust], 1302540);
  EXPECT_EQ(counts[0], 0);
}

struct Case {
  const char* name;
  Hand hand;
  int16_t expected;
};

// The ace, rank 1, may end a straight at either side but never sit inside one.
TEST(EvaluateHand, EdgeCases) {
  const Case cases[] = {
      {"wheel, mixed suits", {0, C(1, 1), C(2, 2), C(3, 3), C(4, 4), C(1, 5)}, scoring::kStraight},
      {"broadway, mixed suits", {0, C(1, 10), C(2, 11), C(3, 12), C(4, 13), C(1, 1)}, scoring::kStraight},
      {"wheel, one suit", {0, C(3, 1), C(3, 2), C(3, 3), C(3, 4), C(3, 5)}, scoring::kStraightFlush},
      {"royal, one suit", {0, C(4, 10), C(4, 11), C(4, 12), C(4, 13), C(4, 1)}, scoring::kStraightFlush},
      {"K-A-2-3-4 mixed", {0, C(1, 13), C(2, 1), C(3, 2), C(4, 3), C(1, 4)}, scoring::kBust},
      {"Q-K-A-2-3 mixed", {0, C(1, 12), C(2, 13), C(3, 1), C(4, 2), C(1, 3)}, scoring::kBust},
      {"J-Q-K-A-2 one suit", {0, C(2, 11), C(2, 12), C(2, 13), C(2, 1), C(2, 2)}, scoring::kFlush},
      {"pair of aces", {0, C(1, 1), C(2, 1), C(3, 5), C(4, 9), C(1, 12)}, scoring::kPair},
      {"aces and kings", {0, C(1, 1), C(2, 1), C(3, 13), C(4, 13), C(1, 7)}, scoring::kTwoPair},
      {"aces full of kings", {0, C(1, 1), C(2, 1), C(3, 1), C(4, 13), C(1, 13)}, scoring::kFullHouse},
      {"kings full of aces", {0, C(1, 13), C(2, 13), C(3, 13), C(4, 1), C(1, 1)}, scoring::kFullHouse},
      {"four aces", {0, C(1, 1), C(2, 1), C(3, 1), C(4, 1), C(1, 9)}, scoring::kFourOfAKind},
      {"three aces", {0, C(1, 1), C(2, 1), C(3, 1), C(4, 2), C(1, 9)}, scoring::kThreeOfAKind},
      {"flush, not in sequence", {0, C(1, 2), C(1, 5), C(1, 7), C(1, 9), C(1, 12)}, scoring::kFlush},
      {"bust", {0, C(1, 2), C(2, 5), C(3, 7), C(4, 9), C(1, 12)}, scoring::kBust},
      {"middle straight, order scrambled", {0, C(1, 9), C(2, 6), C(3, 8), C(4, 5), C(1, 7)}, scoring::kStraight},
  };
  for (const Case& c : cases) EXPECT_EQ(EvaluateHand(c.hand), c.expected) << c.name;
}

TEST(EvaluateHand, CardsOutsideTheDeckAreIgnoredSafely) {
  // A hand with empty boxes or garbage cards must not reach outside the count tables.
  const Hand h = {0, 0, -5, 999, C(1, 14), C(5, 1)};
  // With no valid card left the answer is still a bust, not class 0.
  EXPECT_EQ(EvaluateHand(h), scoring::kBust);
}

}  // namespace
