#include "expert/rating.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "expert/board.h"
#include "expert/random.h"

namespace expert {

namespace {

// The streams of a hand's draws: its cards' first measures, their second
// measures, and each play of the expert.
constexpr uint64_t kRecheckStream = 0x7265636865636bull;
constexpr uint64_t kPlayStream = 0x706c6179ull;

SearchOptions Options(const RatingOptions& options, uint64_t seed) {
  SearchOptions s;
  s.simulations = options.strength;
  s.seed = seed;
  s.search = options.search;
  s.think_ms = options.think_ms;
  return s;
}

Grid Before(const PlayedHand& hand, int n) {
  Grid grid = EmptyGrid();
  for (int i = 0; i < n; ++i) grid[hand.boxes[i]] = static_cast<int8_t>(hand.cards[i]);
  return grid;
}

}  // namespace

int RecheckRollouts(int rollouts) { return std::max(100, 4 * std::max(rollouts, 1)); }

CardRating RateCard(const PlayedHand& hand, int n, const RatingOptions& options) {
  const Grid grid = Before(hand, n);
  const int card = hand.cards[n];
  const int player = hand.boxes[n];
  // The player's box stays in the race, so that what it gave up is measured on
  // as many draws as the best.
  SearchOptions first = Options(options, DecisionSeed(options.seed, n));
  first.keep = 1u << player;
  const BoxValues v = EvaluateBoxes(grid, card, first);
  CardRating r;
  r.player_box = player;
  r.expert_box = v.same[player] == v.best ? player : v.best;
  r.player_expected = v.expected[player];
  r.expert_expected = v.expected[v.best];
  if (r.expert_box == player) {
    r.expert_expected = r.player_expected;
    return r;
  }
  r.given_up = r.expert_expected - r.player_expected;
  r.error = v.error[player];
  Verdict verdict = Judge(r.given_up, r.error);
  if (verdict != Verdict::kNoMistake && v.rollouts[player] > 0) {
    // The best box was picked on these draws, which flatters it: the two boxes
    // are measured again on fresh ones, with more rollouts, before the verdict.
    SearchOptions again;
    // The strength's rollouts a box; with a time budget, those the time gave.
    int reference = std::max(options.strength, 1);
    if (options.think_ms > 0) reference = std::min(reference, *std::max_element(v.rollouts.begin(), v.rollouts.end()));
    again.simulations = RecheckRollouts(reference);
    again.seed = DecisionSeed(Mix(options.seed, kRecheckStream), n);
    again.search = Search::kFull;
    again.only = 1u << player | 1u << r.expert_box;
    const BoxValues w = EvaluateBoxes(grid, card, again);
    r.rechecked = true;
    r.player_expected = w.expected[player];
    r.expert_expected = w.expected[r.expert_box];
    r.given_up = r.expert_expected - r.player_expected;
    // The noise a loss must clear is that of a measure with the strength's
    // rollouts, what the expert itself can tell apart: a player is not blamed
    // for less than the expert's own choices miss by.
    const double spread = std::sqrt(static_cast<double>(again.simulations) / reference);
    r.error = std::max(w.error[player], w.error[r.expert_box]) * spread;
    verdict = Judge(r.given_up, r.error);
  }
  r.given_up = std::max(r.given_up, 0.0);
  r.mistake = verdict == Verdict::kMistake;
  return r;
}

ExpertPlay PlayCards(const PlayedHand& hand, int k, const RatingOptions& options) {
  const uint64_t seed = Mix(Mix(options.seed, kPlayStream), static_cast<uint64_t>(k));
  ExpertPlay play;
  Board board;
  for (int n = 0; n < kBoxes; ++n) {
    const int box = ChooseBox(board.grid, hand.cards[n], Options(options, DecisionSeed(seed, n)));
    board.Place(box, hand.cards[n]);
    play.boxes[n] = static_cast<uint8_t>(box);
  }
  play.total = board.Score();
  return play;
}

HandRating Combine(const PlayedHand& hand, const std::array<CardRating, kBoxes>& cards, std::vector<ExpertPlay> plays) {
  HandRating r;
  r.cards = cards;
  r.total = ScoreGrid(Before(hand, kBoxes));
  for (const CardRating& c : cards)
    if (c.mistake) {
      r.given_up += c.given_up;
      ++r.mistakes;
    }
  r.plays = std::move(plays);
  std::vector<int> order(r.plays.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return r.plays[a].total < r.plays[b].total; });
  r.median_play = order[(order.size() - 1) / 2];
  r.expert_median = r.plays[r.median_play].total;
  r.expert_low = r.plays[order.front()].total;
  r.expert_high = r.plays[order.back()].total;
  r.cards_did = r.total - r.expert_median + r.given_up;
  return r;
}

HandRating RateHand(const PlayedHand& hand, const RatingOptions& options) {
  std::array<CardRating, kBoxes> cards{};
  for (int n = 0; n < kBoxes; ++n) cards[n] = RateCard(hand, n, options);
  std::vector<ExpertPlay> plays;
  for (int k = 0; k < std::max(options.plays, 1); ++k) plays.push_back(PlayCards(hand, k, options));
  return Combine(hand, cards, std::move(plays));
}

}  // namespace expert
