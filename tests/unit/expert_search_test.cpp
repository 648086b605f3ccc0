// The search's rules, not its strength: the grid's symmetries, boxes they make
// equal judged once, the last cards counted out exactly, and the adaptive
// search choosing what the full one chooses where the best box is clear, with
// fewer rollouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "expert/deal.h"
#include "expert/expert.h"
#include "expert/random.h"
#include "expert/symmetry.h"

namespace {

using expert::Grid;

constexpr int Card(int rank, int suit) {
  return suit * 13 + rank - 1;
}  // rank 1 ace .. 13 king; suit 0 clubs .. 3 spades
constexpr int kHearts = 2;

// The first `filled` cards of deal `number` in random boxes.
Grid PartlyFilled(uint64_t number, int filled, int& next_card) {
  const expert::Deal deal = expert::DealCards(99, number);
  expert::Random random(number);
  Grid g = expert::EmptyGrid();
  for (int n = 0; n < filled; ++n) {
    int box = static_cast<int>(random.Below(25));
    while (g[box] != expert::kEmpty) box = (box + 1) % 25;
    g[box] = static_cast<int8_t>(deal[n]);
  }
  next_card = deal[filled];
  return g;
}

TEST(Symmetry, ThirtyTwoPermutationsThatKeepTheLines) {
  ASSERT_EQ(expert::kSymmetries.count, 32);
  std::set<expert::Symmetry> seen;
  for (int i = 0; i < expert::kSymmetries.count; ++i) {
    const expert::Symmetry& s = expert::kSymmetries.map[i];
    EXPECT_EQ(std::set<int>(s.begin(), s.end()).size(), 25u) << i;
    EXPECT_TRUE(expert::KeepsTheLines(s)) << i;
    seen.insert(s);
  }
  EXPECT_EQ(seen.size(), 32u);
  for (int box = 0; box < 25; ++box) EXPECT_EQ(expert::kSymmetries.map[0][box], box);
  // A permutation that keeps the rows and columns but not the diagonals.
  expert::Symmetry shift{};
  for (int box = 0; box < 25; ++box) shift[box] = static_cast<uint8_t>(box / 5 * 5 + (box % 5 + 1) % 5);
  EXPECT_FALSE(expert::KeepsTheLines(shift));
}

TEST(Symmetry, BoxesEqualOnTheEmptyGridAndAfterACard) {
  // The empty grid: the eight boxes of the diagonals around the centre, the
  // centre, the eight of the middle row and column, and the eight others.
  const auto empty = expert::BoxClasses(expert::EmptyGrid());
  std::set<int> classes(empty.begin(), empty.end());
  EXPECT_EQ(classes, (std::set<int>{0, 1, 2, 12}));
  for (int box : {0, 4, 6, 8, 16, 18, 20, 24}) EXPECT_EQ(empty[box], 0) << box;
  for (int box : {2, 10, 14, 22, 7, 11, 13, 17}) EXPECT_EQ(empty[box], 2) << box;
  EXPECT_EQ(empty[12], 12);
  EXPECT_EQ(empty[23], 1);

  // A card in the centre keeps every symmetry; one in box 1 only those that fix it.
  Grid g = expert::EmptyGrid();
  g[12] = 0;
  EXPECT_EQ(expert::BoxClasses(g)[24], 0);
  g = expert::EmptyGrid();
  g[0] = 0;
  const auto corner = expert::BoxClasses(g);
  EXPECT_EQ(corner[0], -1);
  EXPECT_EQ(corner[24], 24);  // the far corner has no equal
  EXPECT_EQ(corner[18], 6);
  EXPECT_EQ(corner[5], 1);  // the column of box 1 is like its row
  EXPECT_EQ(corner[20], 4);
}

TEST(Search, EqualBoxesHaveEqualValues) {
  for (const expert::Search search : {expert::Search::kFull, expert::Search::kAdaptive}) {
    const expert::BoxValues v = expert::EvaluateBoxes(expert::EmptyGrid(), Card(7, 1),
                                                      {.simulations = 40, .seed = 5, .search = search});
    for (int box = 0; box < 25; ++box) EXPECT_EQ(v.expected[box], v.expected[v.same[box]]) << box;
    EXPECT_EQ(v.expected[0], v.expected[24]);
    EXPECT_EQ(v.best, v.same[v.best]) << "the best is named by its smallest box";
  }
}

// Three boxes empty: the two cards to come are counted out in every order,
// the first of them put in whichever of the two boxes left does better on
// average over the last card.
TEST(Search, WithTwoCardsToComeTheValueIsTheBestPlayCountedOut) {
  for (uint64_t number = 0; number < 3; ++number) {
    int card = 0;
    const Grid g = PartlyFilled(number, 22, card);
    std::vector<int> unseen;
    for (int c = 0; c < 52; ++c)
      if (c != card && std::find(g.begin(), g.end(), c) == g.end()) unseen.push_back(c);
    ASSERT_EQ(unseen.size(), 29u);
    const expert::BoxValues v = expert::EvaluateBoxes(g, card, {.simulations = 5, .seed = 1});
    for (int box = 0; box < 25; ++box) {
      if (g[box] != expert::kEmpty) continue;
      expert::Board placed = expert::Board::FromGrid(g);
      placed.Place(box, card);
      std::vector<int> left;
      for (int b = 0; b < 25; ++b)
        if (placed.grid[b] == expert::kEmpty) left.push_back(b);
      ASSERT_EQ(left.size(), 2u);
      double total = 0.0;
      for (int a : unseen) {
        double best = 0.0;
        for (int k = 0; k < 2; ++k) {
          long sum = 0;
          for (int b : unseen) {
            if (a == b) continue;
            Grid full = placed.grid;
            full[left[k]] = static_cast<int8_t>(a);
            full[left[1 - k]] = static_cast<int8_t>(b);
            sum += expert::ScoreGrid(full);
          }
          best = std::max(best, static_cast<double>(sum) / 28.0);
        }
        total += best;
      }
      EXPECT_NEAR(v.expected[box], total / 29.0, 1e-9) << box;
      EXPECT_EQ(v.rollouts[box], 0);
    }
  }
}

// Row 1 holds 5, 7, 8 and 9 of hearts around an empty box 2, and the card is
// the six of hearts: box 2 makes a straight flush, any other box gives it up.
TEST(Search, AdaptiveChoosesTheClearlyBestBoxWithFewerRollouts) {
  Grid g = expert::EmptyGrid();
  const int hearts[] = {5, 7, 8, 9};
  const int boxes[] = {0, 2, 3, 4};
  for (int i = 0; i < 4; ++i) g[boxes[i]] = static_cast<int8_t>(Card(hearts[i], kHearts));
  g[12] = static_cast<int8_t>(Card(1, 0));
  g[18] = static_cast<int8_t>(Card(13, 3));
  const expert::BoxValues full = expert::EvaluateBoxes(
      g, Card(6, kHearts), {.simulations = 400, .seed = 3, .search = expert::Search::kFull});
  const expert::BoxValues adaptive = expert::EvaluateBoxes(g, Card(6, kHearts), {.simulations = 400, .seed = 3});
  EXPECT_EQ(full.best, 1);
  EXPECT_EQ(adaptive.best, 1);
  EXPECT_LT(adaptive.played, full.played / 4) << "the other boxes were dropped early";
  // The player's box, kept in the race, is judged on as many draws as the best.
  const expert::BoxValues kept = expert::EvaluateBoxes(g, Card(6, kHearts),
                                                       {.simulations = 400, .seed = 3, .keep = 1u << 20});
  EXPECT_EQ(kept.best, 1);
  EXPECT_EQ(kept.rollouts[20], kept.rollouts[1]);
}

// Positions of many deals: wherever the full search finds one box ahead of
// every other by more than four points (some four standard errors), the adaptive search picks that box.
TEST(Search, AdaptiveEqualsFullWhereTheBestBoxIsClear) {
  int clear = 0;
  int64_t fullPlayed = 0, adaptivePlayed = 0;
  for (uint64_t number = 0; number < 40; ++number) {
    int card = 0;
    const Grid g = PartlyFilled(number, static_cast<int>(number % 20) + 1, card);
    const expert::BoxValues full = expert::EvaluateBoxes(
        g, card, {.simulations = 300, .seed = number, .search = expert::Search::kFull});
    double second = -1.0;
    for (int box = 0; box < 25; ++box)
      if (full.open[box] && full.same[box] != full.same[full.best]) second = std::max(second, full.expected[box]);
    if (full.expected[full.best] - second <= 4.0) continue;
    ++clear;
    const expert::BoxValues adaptive = expert::EvaluateBoxes(g, card, {.simulations = 300, .seed = number});
    EXPECT_EQ(adaptive.same[adaptive.best], full.same[full.best]) << "deal " << number;
    fullPlayed += full.played;
    adaptivePlayed += adaptive.played;
  }
  EXPECT_GE(clear, 5) << "too few clear positions to say anything";
  EXPECT_LT(adaptivePlayed, fullPlayed);
}

TEST(Search, ATimeBudgetStillGivesAnOpenBox) {
  int card = 0;
  const Grid g = PartlyFilled(7, 3, card);
  const expert::BoxValues v = expert::EvaluateBoxes(g, card, {.simulations = 1000000, .seed = 1, .think_ms = 1.0});
  ASSERT_GE(v.best, 0);
  EXPECT_EQ(g[v.best], expert::kEmpty);
  EXPECT_LT(v.played, 22 * 1000000);
}

}  // namespace
