// The reports of `talven-expert rate`, a hand at a time so that a file of any
// length is reported as it is read: for a player to read, and as JSON.
#pragma once

#include <string>
#include <vector>

#include "expert/rating.h"
#include "tools/expert/rate.h"
#include "tools/expert/records.h"
#include "tools/expert/text.h"

namespace expert_tool {

// The sums over the hands reported so far.
struct RateSums {
  int hands = 0;
  int total = 0;          // the player's
  int expert_median = 0;  // the sum of the expert's medians
  double given_up = 0.0;  // by the mistakes
  int mistakes = 0;
  int hands_with_mistakes = 0;
  double cards_did = 0.0;
  void Add(const expert::HandRating& r);
};

// The report's first line.
std::string RateHeading(const std::string& path, const RateOptions& options, const Style& style);

// One hand: the cards with both boxes, what each was expected to make and what
// the player's gave up with its error; the two final grids; each mistake in
// words; and the totals taken apart.
std::string HandText(const HandRecord& hand, const expert::HandRating& rating, const Style& style);

// The sums, after more than one hand; and the count of the lines skipped.
std::string SumsText(const RateSums& sums, int skipped);

// The JSON report in three parts: the options and the opening of the hands'
// array; one hand (an object, no separator); after the last hand, the lines
// skipped (the first kNamedSkips of them, with their count) and the sums.
std::string JsonOpening(const RateOptions& options);
std::string HandJson(const HandRecord& hand, const expert::HandRating& rating);
std::string JsonClosing(const std::vector<SkippedLine>& named, int skipped, const RateSums& sums);

// The skipped lines named one by one; the rest are counted.
inline constexpr int kNamedSkips = 100;

// "FILE:3: line skipped: not JSON (...)", with the reason made visible.
std::string SkippedText(const std::string& path, const SkippedLine& skipped, const Style& style);

}  // namespace expert_tool
