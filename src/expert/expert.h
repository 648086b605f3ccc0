// The expert: where to put the next card. It knows the grid and the card in
// hand; every card it has not seen is equally likely to come next. Each empty
// box is judged by Monte Carlo: the card is put there and the rest of the grid
// is played out many times by the learned greedy policy with cards drawn from
// the unseen ones. All boxes are judged on the same draws, so their difference
// is measured more finely than either value. With two empty boxes the last card
// is enumerated exactly instead.
#pragma once

#include <array>
#include <cstdint>

#include "expert/board.h"
#include "expert/line_values.h"

namespace expert {

struct SearchOptions {
  int simulations = 100;  // rollouts per empty box: the strength
  uint64_t seed = 0;      // the draws depend on this alone
  const LineValues* values = nullptr;  // the rollout policy's; nullptr: the learned ones
};

struct BoxValues {
  std::array<double, kBoxes> expected{};  // expected final total, for open boxes
  std::array<bool, kBoxes> open{};
  int best = -1;  // the open box of highest expectation, the lowest on a tie
};

// grid must have an empty box and must not hold card.
BoxValues EvaluateBoxes(const Grid& grid, int card, const SearchOptions& options);

inline int ChooseBox(const Grid& grid, int card, const SearchOptions& options) {
  return EvaluateBoxes(grid, card, options).best;
}

// The seed of the decision for the move-th card (0..24) of a hand whose
// decisions share seed.
uint64_t DecisionSeed(uint64_t seed, int move);

}  // namespace expert
