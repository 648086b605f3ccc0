// What a deal can make when all 25 cards are known before the first is
// placed, so that any arrangement of them can be chosen. The best arrangement
// found: simulated annealing over swaps of two boxes, from several starts,
// then every swap that still gains; a lower estimate of the optimum (a longer
// annealing finds more on some deals), not a bound. And a true upper bound
// from a relaxation of the twelve lines, so that the optimum is bracketed.
#pragma once

#include <cstdint>

#include "expert/board.h"
#include "expert/deal.h"

namespace bench {

struct AnnealOptions {
  int starts = 4;
  int64_t steps = 3000000;        // swaps tried from each start
  double hot = 10.0, cold = 0.1;  // the temperature, in points, at the first and the last step
  uint64_t seed = 1;
};

// The best arrangement found of the deal's cards and its total.
struct Arrangement {
  expert::Grid grid{};
  int total = 0;
};
Arrangement Anneal(const expert::Deal& deal, const AnnealOptions& options);

// An upper bound on the best total of any arrangement of the deal. The five
// rows split the 25 cards into five hands, and so do the five columns; for any
// price on each card, the rows make at most the sum of the prices plus five
// times the most that one hand makes above its cards' prices. The prices are
// lowered by subgradient steps (any prices give a bound; better ones a lower
// one). Each diagonal makes at most the best hand of the 25 cards. A total is
// a multiple of 5, and so is the bound.
int UpperBound(const expert::Deal& deal, int steps = 400);

}  // namespace bench
