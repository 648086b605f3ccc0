// The clairvoyant bound: the best total of a deal when all 25 cards are known
// before the first is placed, so that any arrangement of them can be chosen.
// Found by simulated annealing over swaps of two boxes, from several starts,
// then every swap that still gains; a lower bound on the optimum, and above
// what any player who does not see the future can expect.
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

}  // namespace bench
