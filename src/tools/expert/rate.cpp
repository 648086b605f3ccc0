#include "tools/expert/rate.h"

#include "expert/board.h"
#include "expert/cards.h"
#include "expert/random.h"

namespace expert_tool {

namespace {

expert::SearchOptions Search(const RateOptions& options, const HandRecord& hand, int n, uint32_t keep) {
  expert::SearchOptions s;
  s.simulations = options.strength;
  s.seed = expert::DecisionSeed(HandSeed(options.seed, hand.line), n);
  s.search = options.search;
  s.think_ms = options.think_ms;
  s.keep = keep;
  return s;
}

// The boxes a rating keeps in the race: the player's and the policy's.
uint32_t Kept(const HandRecord& hand, int n, int policy) { return 1u << (hand.boxes[n] - 1) | 1u << policy; }

}  // namespace

uint64_t HandSeed(uint64_t seed, int line) { return expert::Mix(seed, static_cast<uint64_t>(line)); }

CardRating RateCard(const HandRecord& hand, int n, const RateOptions& options) {
  expert::Grid grid = expert::EmptyGrid();
  for (int i = 0; i < n; ++i) grid[hand.boxes[i] - 1] = static_cast<int8_t>(expert::FromGameCard(hand.cards[i]));
  const int card = expert::FromGameCard(hand.cards[n]);
  // The player's box and the policy's stay in the race, so that what the one
  // gave up and the other would make are measured on as many draws as the best.
  const int policy = expert::GreedyBox(expert::Board::FromGrid(grid), card, expert::LearnedLineValues());
  const expert::BoxValues v = expert::EvaluateBoxes(grid, card, Search(options, hand, n, Kept(hand, n, policy)));
  CardRating r;
  r.card = hand.cards[n];
  r.player_box = hand.boxes[n];
  // A box the grid's symmetries make equal to the best is as good as the best.
  r.expert_box = v.same[hand.boxes[n] - 1] == v.best ? hand.boxes[n] : v.best + 1;
  r.player_expected = v.expected[hand.boxes[n] - 1];
  r.expert_expected = v.expected[v.best];
  r.given_up = r.expert_expected - r.player_expected;
  r.policy_box = policy + 1;
  r.policy_expected = v.expected[policy];
  return r;
}

ExpertPlay PlayHand(const HandRecord& hand, const RateOptions& options) {
  ExpertPlay play;
  expert::Board board;
  for (int n = 0; n < 25; ++n) {
    const int card = expert::FromGameCard(hand.cards[n]);
    // The first position is the player's too: the same search as its rating.
    const int policy = expert::GreedyBox(board, card, expert::LearnedLineValues());
    const expert::BoxValues v = expert::EvaluateBoxes(
        board.grid, card, Search(options, hand, n, n == 0 ? Kept(hand, 0, policy) : 1u << policy));
    play.expected[n] = v.expected[v.best];
    play.policy_expected[n] = v.expected[policy];
    board.Place(v.best, card);
    play.boxes[n] = v.best + 1;
  }
  play.total = board.Score();
  return play;
}

HandRating Reconcile(const HandRecord&, const std::array<CardRating, 25>& cards, const ExpertPlay& expert) {
  HandRating r;
  r.cards = cards;
  r.expert = expert;
  r.start = cards[0].expert_expected;
  for (int n = 0; n < 25; ++n) {
    const CardRating& c = cards[n];
    r.player.given_up += c.given_up;
    if (n == 0) continue;
    r.player.luck += c.policy_expected - cards[n - 1].player_expected;
    r.player.margin += c.expert_expected - c.policy_expected;
    r.by_expert.luck += expert.policy_expected[n] - expert.expected[n - 1];
    r.by_expert.margin += expert.expected[n] - expert.policy_expected[n];
  }
  return r;
}

}  // namespace expert_tool
