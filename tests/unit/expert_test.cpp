// The expert's choices: never a filled box, the same for the same seed, exact
// when one card is left to come; deals and the players without search.
#include "expert/expert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "expert/deal.h"
#include "expert/random.h"
#include "scoring/evaluate.h"

namespace {

using expert::Grid;

// The first `filled` cards of deal `number` in random boxes.
Grid PartlyFilled(uint64_t number, int filled, int& next_card) {
  const expert::Deal deal = expert::DealCards(99, number);
  expert::Random random(number);
  Grid g = expert::EmptyGrid();
  for (int n = 0; n < filled; ++n) {
    // The random box is only where the hunt starts: a taken one passes to the next, wrapping from
    // 24 to 0. The loop ends because fewer than 25 boxes are filled whenever a card is placed.
    int box = static_cast<int>(random.Below(25));
    while (g[box] != expert::kEmpty) box = (box + 1) % 25;
    g[box] = static_cast<int8_t>(deal[n]);
  }
  // The first card not laid down is the one to place next, so `filled` may be 24 at most: a deal
  // has 25 cards.
  next_card = deal[filled];
  return g;
}

TEST(Expert, NeverChoosesAFilledBox) {
  for (int filled = 0; filled < 25; ++filled)
    for (uint64_t number = 0; number < 6; ++number) {
      int card = 0;
      // As `filled` stays below 31, no two pairs of `number` and `filled` share a deal.
      const Grid g = PartlyFilled(number * 31 + filled, filled, card);
      const expert::Board board = expert::Board::FromGrid(g);
      const int choices[] = {
          expert::ChooseBox(g, card, {.simulations = 2, .seed = number}),
          expert::GreedyBox(board, card, expert::LearnedLineValues()),
          expert::GreedyBox(board, card, expert::SimpleRuleValues()),
          expert::FirstEmptyBox(g),
      };
      // The range is asserted before the grid is read, so a bad answer such as -1 stops the test
      // instead of indexing outside the grid.
      for (int box : choices) {
        ASSERT_GE(box, 0) << filled << " filled";
        ASSERT_LT(box, 25);
        EXPECT_EQ(g[box], expert::kEmpty) << filled << " filled, deal " << number;
      }
    }
}

TEST(Expert, SameSeedSameValuesOtherSeedOtherDraws) {
  int card = 0;
  const Grid g = PartlyFilled(5, 6, card);
  const expert::BoxValues a = expert::EvaluateBoxes(g, card, {.simulations = 20, .seed = 42});
  const expert::BoxValues b = expert::EvaluateBoxes(g, card, {.simulations = 20, .seed = 42});
  // Only the seed differs from the two runs above. With 6 cards laid and one in hand, 18 are still
  // to come, so the values rest on random draws and must change with the seed.
  const expert::BoxValues c = expert::EvaluateBoxes(g, card, {.simulations = 20, .seed = 43});
  EXPECT_EQ(a.expected, b.expected);
  EXPECT_EQ(a.best, b.best);
  EXPECT_NE(a.expected, c.expected);
  for (int box = 0; box < 25; ++box) EXPECT_EQ(a.open[box], g[box] == expert::kEmpty);
}

// With two boxes empty, each is worth the mean over every card that can come last.
TEST(Expert, WithOneCardToComeTheValueIsTheExactMean) {
  for (uint64_t number = 0; number < 4; ++number) {
    int card = 0;
    const Grid g = PartlyFilled(number, 23, card);
    std::set<int> unseen;
    for (int c = 0; c < 52; ++c)
      if (c != card && std::find(g.begin(), g.end(), c) == g.end()) unseen.insert(c);
    ASSERT_EQ(unseen.size(), 28u);
    // One simulation could not give a mean over 28 cards, so a match below shows that the last
    // card is counted out, not drawn.
    const expert::BoxValues v = expert::EvaluateBoxes(g, card, {.simulations = 1, .seed = 0});
    std::vector<int> empty;
    for (int box = 0; box < 25; ++box)
      if (g[box] == expert::kEmpty) empty.push_back(box);
    // There are just two ways to finish: the card in one empty box and the last card in the other,
    // `1 - i`.
    for (int i = 0; i < 2; ++i) {
      long total = 0;
      for (int last : unseen) {
        Grid full = g;
        full[empty[i]] = static_cast<int8_t>(card);
        full[empty[1 - i]] = static_cast<int8_t>(last);
        total += expert::ScoreGrid(full);
      }
      // The points are summed as whole numbers and divided once, so rounding can enter only at the
      // division.
      EXPECT_DOUBLE_EQ(v.expected[empty[i]], static_cast<double>(total) / 28.0);
    }
  }
}

TEST(Deals, TwentyFiveDifferentCardsFixedBySeedAndNumber) {
  std::set<std::vector<uint8_t>> seen;
  for (uint64_t number = 0; number < 50; ++number) {
    const expert::Deal d = expert::DealCards(7, number);
    EXPECT_EQ(std::set<int>(d.begin(), d.end()).size(), 25u);
    EXPECT_TRUE(std::all_of(d.begin(), d.end(), [](int c) { return c < 52; }));
    EXPECT_EQ(d, expert::DealCards(7, number));
    // Kept in dealing order, so two deals of the same cards in another order would count as
    // different.
    seen.insert(std::vector<uint8_t>(d.begin(), d.end()));
  }
  EXPECT_EQ(seen.size(), 50u);
  EXPECT_NE(expert::DealCards(7, 0), expert::DealCards(8, 0));
}

TEST(Board, ScoreOfAFullGridIsTheGamesScore) {
  for (uint64_t number = 0; number < 20; ++number) {
    const expert::Deal deal = expert::DealCards(3, number);
    // The policy ignores the card and takes the first empty box, so each grid follows from its
    // deal alone.
    const Grid g = expert::PlayDeal(deal,
                                    [](const expert::Board& b, int, int) { return expert::FirstEmptyBox(b.grid); });
    int game = 0;
    for (const scoring::LineOfBoxes& line : scoring::kLines) {
      scoring::Hand h{};
      // `kLines` counts boxes from 1 and the grid from 0, hence the -1. A hand's cards go in
      // places 1 to 5, and place 0 stays zero.
      for (int i = 0; i < 5; ++i) h[i + 1] = expert::ToGameCard(g[line[i] - 1]);
      game += scoring::kPointTable[scoring::EvaluateHand(h)];
    }
    EXPECT_EQ(expert::ScoreGrid(g), game);
    EXPECT_EQ(expert::Board::FromGrid(g).Score(), game);
  }
}

}  // namespace
