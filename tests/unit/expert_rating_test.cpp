// The rating of a hand: the rule that names a mistake, the search's measure of
// a box against the best, the expert's own hands rated without a mistake, and
// a hand that put every card in the first empty box, with its losses.
#include "expert/rating.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "expert/deal.h"
#include "expert/random.h"

namespace {

using expert::Verdict;

TEST(Rating, TheRuleThatNamesAMistake) {
  const struct {
    const char* name;
    double given_up, error;
    Verdict verdict;
  } cases[] = {
      {"a clear loss", 10.0, 1.0, Verdict::kMistake},
      {"a clear loss, counted out exactly", 1.5, 0.0, Verdict::kMistake},
      {"just over three errors", 3.01, 1.0, Verdict::kMistake},
      {"a close call: three errors exactly", 3.0, 1.0, Verdict::kCloseCall},
      {"a close call: more than a point, within the noise", 2.0, 1.0, Verdict::kCloseCall},
      {"sure but small", 0.9, 0.01, Verdict::kNoMistake},
      {"a point exactly", 1.0, 0.0, Verdict::kNoMistake},
      {"a tie", 0.0, 0.0, Verdict::kNoMistake},
      {"a tie within the noise", 0.0, 2.0, Verdict::kNoMistake},
      {"the player's box measured better", -2.0, 0.5, Verdict::kNoMistake},
  };
  for (const auto& c : cases) EXPECT_EQ(expert::Judge(c.given_up, c.error), c.verdict) << c.name;
}

// The cards of deal number of seed, placed by chooser into boxes.
expert::PlayedHand Hand(uint64_t seed, uint64_t number, const expert::Chooser& choose) {
  const expert::Deal deal = expert::DealCards(seed, number);
  expert::PlayedHand hand;
  expert::Board board;
  for (int n = 0; n < expert::kBoxes; ++n) {
    const int box = choose(board, deal[n], n);
    board.Place(box, deal[n]);
    hand.cards[n] = deal[n];
    hand.boxes[n] = static_cast<uint8_t>(box);
  }
  return hand;
}

TEST(Rating, TheSearchMeasuresEachBoxAgainstTheBestOnTheSameDraws) {
  const expert::PlayedHand hand = Hand(3, 0,
                                       [](const expert::Board& b, int, int) { return expert::FirstEmptyBox(b.grid); });
  expert::Grid grid = expert::EmptyGrid();
  for (int n = 0; n < 6; ++n) grid[hand.boxes[n]] = static_cast<int8_t>(hand.cards[n]);
  const int card = hand.cards[6];
  const expert::BoxValues all = expert::EvaluateBoxes(grid, card,
                                                      {.simulations = 300, .seed = 5, .search = expert::Search::kFull});
  for (int box = 0; box < expert::kBoxes; ++box) {
    if (!all.open[box]) continue;
    if (all.same[box] == all.best) EXPECT_EQ(all.error[box], 0.0) << box;
    else EXPECT_GT(all.error[box], 0.0) << box;
  }
  // Two boxes alone: the same draws, so the same values as among all.
  const int other = all.best == 24 ? 23 : 24;
  const expert::BoxValues two = expert::EvaluateBoxes(
      grid, card,
      {.simulations = 300, .seed = 5, .search = expert::Search::kFull, .only = 1u << all.best | 1u << other});
  EXPECT_EQ(two.expected[all.best], all.expected[all.best]);
  EXPECT_EQ(two.expected[other], all.expected[other]);
  EXPECT_EQ(two.error[other], all.error[other]);
  for (int box = 0; box < expert::kBoxes; ++box)
    if (all.same[box] != all.same[all.best] && all.same[box] != all.same[other]) {
      EXPECT_EQ(two.rollouts[box], 0) << box;
    }
  // With two cards to come the values are counted out: no error.
  grid = expert::EmptyGrid();
  for (int n = 0; n < 22; ++n) grid[hand.boxes[n]] = static_cast<int8_t>(hand.cards[n]);
  const expert::BoxValues exact = expert::EvaluateBoxes(grid, hand.cards[22], {.simulations = 10, .seed = 5});
  EXPECT_EQ(exact.error, (std::array<double, expert::kBoxes>{}));
}

// The expert's own play, at the rating's strength: no card of a dozen hands is
// called a mistake, though the rating's draws are not the play's.
TEST(Rating, TheExpertsOwnHandsHaveNoMistakes) {
  int differ = 0;
  for (uint64_t number = 0; number < 12; ++number) {
    const expert::PlayedHand hand = Hand(2027, number, [&](const expert::Board& b, int card, int move) {
      return expert::ChooseBox(b.grid, card, {.simulations = 200, .seed = expert::DecisionSeed(number, move)});
    });
    for (int n = 0; n < expert::kBoxes; ++n) {
      const expert::CardRating c = expert::RateCard(hand, n, {.strength = 200, .seed = expert::Mix(7, number)});
      EXPECT_FALSE(c.mistake) << "hand " << number << ", card " << n + 1 << ": " << c.given_up << " +- " << c.error;
      differ += c.expert_box != c.player_box;
    }
  }
  // The rating does disagree with the play here and there: what it says is
  // that those disagreements are noise.
  EXPECT_GT(differ, 0);
}

// Every card in the first empty box: large losses, each a mistake with its
// measure, and the hand's points given up their sum.
TEST(Rating, AFirstEmptyBoxHandShowsItsLosses) {
  const expert::PlayedHand hand = Hand(2027, 3,
                                       [](const expert::Board& b, int, int) { return expert::FirstEmptyBox(b.grid); });
  const expert::RatingOptions options{.strength = 200, .seed = 4, .plays = 3};
  const expert::HandRating r = expert::RateHand(hand, options);
  double sum = 0.0, largest = 0.0;
  for (const expert::CardRating& c : r.cards) {
    if (!c.mistake) continue;
    EXPECT_EQ(expert::Judge(c.given_up, c.error), Verdict::kMistake);
    EXPECT_NE(c.player_box, c.expert_box);
    sum += c.given_up;
    largest = std::max(largest, c.given_up);
  }
  EXPECT_GE(r.mistakes, 8);
  EXPECT_GT(largest, 15.0);
  EXPECT_DOUBLE_EQ(r.given_up, sum);
  ASSERT_EQ(r.plays.size(), 3u);
  EXPECT_LE(r.expert_low, r.expert_median);
  EXPECT_LE(r.expert_median, r.expert_high);
  EXPECT_GT(r.expert_median, r.total + 100);
  EXPECT_DOUBLE_EQ(r.cards_did, r.total - r.expert_median + r.given_up);
  // The rating is a function of the hand and the options alone.
  const expert::HandRating again = expert::RateHand(hand, options);
  EXPECT_EQ(again.given_up, r.given_up);
  EXPECT_EQ(again.expert_median, r.expert_median);
}

}  // namespace
