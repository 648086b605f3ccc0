// Values of line states: the points a line in a given state is expected to end
// with, by how many boxes of the grid are still empty. The players that need no
// search choose by them, and the expert's rollouts are played by them.
#pragma once

#include <array>

#include "expert/line_state.h"

namespace expert {

inline constexpr int kTimes = 25;  // empty boxes left in the grid: 0..24
inline constexpr int kValueCount = kLineIds * kTimes;

struct LineValues {
  std::array<float, kValueCount> value{};
  float At(int id, int empties) const { return value[id * kTimes + empties]; }
  float& At(int id, int empties) { return value[id * kTimes + empties]; }
};

// Simple rules: the points the cards already make, plus a share of a flush or a
// straight while one is still possible, growing with the cards toward it. The
// greedy baseline plays by them; learning starts from them.
LineValues SimpleRuleValues();

// The values learned by self-play (talven-expert learn), the rollout policy's.
const LineValues& LearnedLineValues();

}  // namespace expert
