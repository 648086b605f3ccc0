// Learning line values by self-play: play many deals greedily by the current
// values, and give every line state met along the way the points its line
// finally made. The mean over the deals is the state's value under that play;
// a few rounds, each playing by the values of the one before, settle the table.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "expert/line_values.h"

namespace expert {

struct LineStats {
  std::array<int64_t, kValueCount> points{};   // sum of the final points of the line
  std::array<int64_t, kValueCount> samples{};  // how often the state was met
  int64_t deals = 0;
  int64_t total = 0;  // the grids' scores, summed
  void Add(const LineStats& other);
};

// Plays deals first..first+count-1 of seed by values and adds what they met.
void CollectLineStats(const LineValues& values, uint64_t seed, uint64_t first, uint64_t count, LineStats& stats);

// The mean where a state was met at least min_samples times, previous elsewhere;
// full lines keep their points.
LineValues ValuesFrom(const LineStats& stats, const LineValues& previous, int64_t min_samples);

// The table as the C++ source of line_values_table.cpp.
std::string LineValuesSource(const LineValues& values, const std::string& how_made);

}  // namespace expert
