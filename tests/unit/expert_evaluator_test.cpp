// The fast evaluator and the line states against the game's own EvaluateHand,
// over every five-card hand.
#include <gtest/gtest.h>

#include <array>

#include "expert/cards.h"
#include "expert/evaluator.h"
#include "expert/line_state.h"
#include "expert/lines.h"
#include "scoring/evaluate.h"

namespace {

// Every hand in the release build; under the sanitizers, which make each hand
// costly, every 13th hand of the same order (about 200,000, all kinds).
#if defined(__SANITIZE_ADDRESS__)
constexpr long kStride = 13;
#else
constexpr long kStride = 1;
#endif

TEST(ExpertEvaluator, EveryHandHasTheGamesClass) {
  std::array<int16_t, 52> game{};
  for (int c = 0; c < 52; ++c) game[c] = expert::ToGameCard(c);
  long hands = 0, fastDiffers = 0, lineDiffers = 0;
  std::array<long, 10> counts{};
  for (int a = 0; a < 52; ++a)
    for (int b = a + 1; b < 52; ++b)
      for (int c = b + 1; c < 52; ++c)
        for (int d = c + 1; d < 52; ++d) {
          const expert::Line four = expert::Line{}.With(a).With(b).With(c).With(d);
          for (int e = d + 1; e < 52; ++e) {
            if (hands++ % kStride != 0) continue;
            const int want = scoring::EvaluateHand({0, game[a], game[b], game[c], game[d], game[e]});
            const int fast = expert::ClassifyHand(a, b, c, d, e);
            fastDiffers += fast != want;
            lineDiffers += expert::kClassOfId[four.With(e).Id()] != want;
            ++counts[fast];
          }
        }
  EXPECT_EQ(hands, 2598960);
  EXPECT_EQ(fastDiffers, 0);
  EXPECT_EQ(lineDiffers, 0);
  if (kStride == 1) {
    EXPECT_EQ(counts[expert::kStraightFlush], 40);
    EXPECT_EQ(counts[expert::kFourOfAKind], 624);
    EXPECT_EQ(counts[expert::kBust], 1302540);
  } else {
    for (int c = 1; c <= 9; ++c) EXPECT_GT(counts[c], 0) << "class " << c;
  }
}

// The expert's tables are the game's (scoring/rules.h), whatever they say.
TEST(ExpertEvaluator, PointsAndLinesAreTheGames) {
  for (int c = 0; c <= scoring::kHandClasses; ++c) EXPECT_EQ(expert::kPoints[c], scoring::kPointTable[c]) << c;
  for (int l = 0; l < scoring::kLineCount; ++l)
    for (int i = 0; i < 5; ++i) EXPECT_EQ(expert::kLines[l][i] + 1, scoring::kLines[l][i]) << l;
}

TEST(ExpertEvaluator, CardNumbersConvertBothWays) {
  for (int c = 0; c < 52; ++c) EXPECT_EQ(expert::FromGameCard(expert::ToGameCard(c)), c);
  const struct {
    int game, index;
  } cases[] = {{101, 0}, {113, 12}, {201, 13}, {310, 35}, {413, 51},
               {0, -1},  {100, -1}, {114, -1}, {501, -1}, {-101, -1}};
  for (const auto& c : cases) EXPECT_EQ(expert::FromGameCard(c.game), c.index) << c.game;
}

}  // namespace
