// Rating recorded hands: the search's options for a file, each hand's own
// seed, and a hand as the expert's rating takes it (expert/rating.h).
#pragma once

#include <cstdint>

#include "expert/rating.h"
#include "tools/expert/records.h"

namespace expert_tool {

struct RateOptions {
  int strength = expert::kDefaultStrength;
  expert::Search search = expert::Search::kAdaptive;
  double think_ms = 0.0;
  uint64_t seed = 1;  // the file's
  int plays = 7;      // the expert's own plays of each hand
};

// The decisions of a hand share this seed: the file's seed mixed with the hand's line.
uint64_t HandSeed(uint64_t seed, int line);

expert::RatingOptions RatingFor(const RateOptions& options, const HandRecord& hand);
expert::PlayedHand Played(const HandRecord& hand);

}  // namespace expert_tool
