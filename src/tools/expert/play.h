// `talven-expert play`: the expert and the baselines on the same deals.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "expert/expert.h"

namespace expert_tool {

struct PlayOptions {
  int64_t deals = 0;
  uint64_t seed = 0;
  bool seed_picked = false;  // none was given: the report says which was used
  int strength = 0;
  expert::Search search = expert::Search::kAdaptive;
  double think_ms = 0.0;
  int threads = 1;
  bool progress = false;
  bool keep_boxes = false;  // the expert's box for each card of each deal, for the record
};

struct PlayerResult {
  std::string name;
  std::vector<int> scores;            // by deal
  std::array<int64_t, 10> classes{};  // lines made of each class, over all deals
  double cpu_seconds = 0.0;           // the expert's processor time, summed over threads
};

struct PlayReport {
  PlayOptions options;
  std::vector<PlayerResult> players;  // first empty box, greedy, policy, expert
  double wall_seconds = 0.0;
  int64_t expert_decisions = 0;                       // cards placed with a choice of box
  int64_t expert_rollouts = 0;                        // played for them
  std::vector<std::array<uint8_t, 25>> expert_boxes;  // by deal and card, 0..24, when kept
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
