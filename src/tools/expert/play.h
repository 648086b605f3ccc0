// `talven-expert play`: the expert and the baselines on the same deals.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace expert_tool {

struct PlayOptions {
  int64_t deals = 0;
  uint64_t seed = 0;
  int strength = 0;
  int threads = 1;
  bool progress = false;
};

struct PlayerResult {
  std::string name;
  std::vector<int> scores;            // by deal
  std::array<int64_t, 10> classes{};  // lines made of each class, over all deals
  double busy_seconds = 0.0;          // summed over threads
};

struct PlayReport {
  PlayOptions options;
  std::vector<PlayerResult> players;  // first empty box, greedy, policy, expert
  double wall_seconds = 0.0;
  int64_t expert_decisions = 0;       // cards placed with a choice of box
};

struct Summary {
  double mean = 0.0, sd = 0.0, half_width = 0.0;  // the 95 % interval is mean +- half_width
  double min = 0.0, max = 0.0;
};
Summary Summarize(const std::vector<double>& values);

PlayReport RunPlay(const PlayOptions& options);
std::string PlayText(const PlayReport& report);
std::string PlayJson(const PlayReport& report);

}  // namespace expert_tool
