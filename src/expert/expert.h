// The expert: where to put the next card. It knows the grid and the card in
// hand; every card it has not seen is equally likely to come next. Each empty
// box is judged by Monte Carlo: the card is put there and the rest of the grid
// is played out many times by the learned greedy policy with cards drawn from
// the unseen ones. All boxes are judged on the same draws, so their difference
// is measured more finely than either value, and boxes that the grid's
// symmetries make equal are judged once. With two or three empty boxes the
// cards to come are counted out exactly instead, the second-to-last in the
// better of the two boxes left: the best play of the last cards.
//
// The full search gives every box the same number of rollouts. The adaptive
// one, the default, plays them in rounds and after each round drops the boxes
// that are clearly worse than the leader on the draws so far; it stops when
// the best box is clear, when no box left could gain more than a small margin
// over the leader, at the most rollouts a box may get, or at a time budget.
#pragma once

#include <array>
#include <cstdint>

#include "expert/board.h"
#include "expert/line_values.h"

namespace expert {

enum class Search { kAdaptive, kFull };

// The rollouts' policy: GreedyBox, or LiveGreedyBox (expert/policy.h), which
// values each line by what the unseen cards still allow. The live one plays
// about 5 points better alone but costs about 2.6 times as much a rollout; at
// the default budget the search gains nothing measurable from it
// (bench/expert_policy), so the plain one stays the default.
enum class Policy { kPlain, kLive };
struct LiveValues;

// The most rollouts a box gets in the default search.
inline constexpr int kDefaultStrength = 1000;

struct SearchOptions {
  int simulations = kDefaultStrength;  // rollouts per box (full), the most a box gets (adaptive)
  uint64_t seed = 0;                   // the draws depend on this alone
  Search search = Search::kAdaptive;
  double think_ms = 0.0;               // adaptive: stop after this long (0: no limit); the result then depends on speed
  uint32_t keep = 0;                   // adaptive: a bit for each box never dropped (the player's, when rating one)
  uint32_t only = 0;                   // a bit for each box to judge, the rest left out with no value (0: all)
  const LineValues* values = nullptr;  // the plain policy's; nullptr: the learned ones
  Policy policy = Policy::kPlain;
  const LiveValues* live_values = nullptr;  // the live policy's; nullptr: the learned ones
};

struct BoxValues {
  std::array<double, kBoxes> expected{};  // expected final total, for open boxes
  std::array<bool, kBoxes> open{};
  std::array<int, kBoxes> rollouts{};  // played for the box (or for the box it equals); 0 when exact
  std::array<int8_t, kBoxes> same{};   // the smallest box it equals by the grid's symmetries
  int best = -1;                       // the open box of highest expectation, the lowest on a tie
  int64_t played = 0;                  // rollouts played in all
  // The standard error of expected[best] - expected[box] on the draws both
  // played; 0 when exact, and for the best box and the boxes it equals.
  std::array<double, kBoxes> error{};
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
