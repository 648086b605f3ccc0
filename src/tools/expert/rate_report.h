// The reports of `talven-expert rate`: for a player to read, and as JSON.
#pragma once

#include <string>
#include <vector>

#include "tools/expert/rate.h"
#include "tools/expert/records.h"
#include "tools/expert/text.h"

namespace expert_tool {

struct RatedFile {
  std::string path;
  RateOptions options;
  RecordFile file;
  std::vector<HandRating> ratings;  // one for each of file.hands
};

// Each hand: the cards with both boxes and what each was expected to make, the
// two final grids, the three costliest placements in words, and the totals
// reconciled; then the sums over the hands.
std::string RateText(const RatedFile& rated, const Style& style);

// One JSON object: the options, the skipped lines, and each hand as the text
// has it.
std::string RateJson(const RatedFile& rated);

// "line 3: not JSON (...)", with the reason made visible.
std::string SkippedText(const RatedFile& rated, const SkippedLine& skipped, const Style& style);

}  // namespace expert_tool
