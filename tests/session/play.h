// Planning hands in session tests: the score of a grid, and placements of the
// dealt cards that reach a wanted score.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <string>

#include "game/talven.h"
#include "hosts/headless/headless.h"
#include "scoring/evaluate.h"
#include "scoring/rules.h"

namespace session {

using Grid = std::array<int16_t, 26>;
using Placement = std::array<int, 26>;  // card n goes to box placement[n]

// The game's own rules: what a hand must score is what they say.
using scoring::kLines;
inline constexpr const auto& kPoints = scoring::kPointTable;

inline int Score(const Grid& grid) {
  int total = 0;
  for (const auto& line : kLines) {
    scoring::Hand h{};
    for (int i = 0; i < 5; ++i) h[i + 1] = grid[line[i]];
    total += kPoints[scoring::EvaluateHand(h)];
  }
  return total;
}

inline Grid Place(const Placement& p) {
  Grid g{};
  for (int n = 1; n <= 25; ++n) g[p[n]] = talven::Run.Deck[n];
  return g;
}

inline Placement InOrder() {
  Placement p{};
  std::iota(p.begin(), p.end(), 0);
  return p;
}

// A placement of the current hand's cards whose score satisfies want.
template <typename Want>
Placement FindPlacement(Want want) {
  std::mt19937 rng(7);
  Placement p = InOrder();
  for (int tries = 0; tries < 200000; ++tries) {
    if (want(Score(Place(p)))) return p;
    std::shuffle(p.begin() + 1, p.end(), rng);
  }
  ADD_FAILURE() << "no placement found";
  return InOrder();
}

inline void TypePlacement(hosts::HeadlessHost& host, const Placement& p) {
  for (int n = 1; n <= 24; ++n) host.Type(std::to_string(p[n]) + "\r");
  host.Type(" ");
}

}  // namespace session
