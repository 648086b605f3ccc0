#include "tools/expert/rate.h"

#include "expert/board.h"
#include "expert/cards.h"
#include "expert/expert.h"
#include "expert/random.h"

namespace expert_tool {

uint64_t HandSeed(uint64_t seed, int line) { return expert::Mix(seed, static_cast<uint64_t>(line)); }

CardRating RateCard(const HandRecord& hand, int n, int strength, uint64_t hand_seed) {
  expert::Grid grid = expert::EmptyGrid();
  for (int i = 0; i < n; ++i) grid[hand.boxes[i] - 1] = static_cast<int8_t>(expert::FromGameCard(hand.cards[i]));
  const int card = expert::FromGameCard(hand.cards[n]);
  const expert::BoxValues v =
      expert::EvaluateBoxes(grid, card, {strength, expert::DecisionSeed(hand_seed, n), nullptr});
  CardRating r;
  r.card = hand.cards[n];
  r.player_box = hand.boxes[n];
  r.expert_box = v.best + 1;
  r.player_expected = v.expected[hand.boxes[n] - 1];
  r.expert_expected = v.expected[v.best];
  r.given_up = r.expert_expected - r.player_expected;
  return r;
}

int ExpertTotal(const HandRecord& hand, int strength, uint64_t hand_seed) {
  expert::Board board;
  for (int n = 0; n < 25; ++n) {
    const int card = expert::FromGameCard(hand.cards[n]);
    board.Place(expert::ChooseBox(board.grid, card, {strength, expert::DecisionSeed(hand_seed, n), nullptr}), card);
  }
  return board.Score();
}

}  // namespace expert_tool
