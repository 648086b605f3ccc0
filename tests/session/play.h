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

namespace session {

using Grid = std::array<int16_t, 26>;
using Placement = std::array<int, 26>;  // card n goes to box placement[n]

constexpr int kLines[12][5] = {
    {1, 2, 3, 4, 5},      {6, 7, 8, 9, 10},     {11, 12, 13, 14, 15}, {16, 17, 18, 19, 20},
    {21, 22, 23, 24, 25}, {1, 6, 11, 16, 21},   {2, 7, 12, 17, 22},   {3, 8, 13, 18, 23},
    {4, 9, 14, 19, 24},   {5, 10, 15, 20, 25},  {1, 7, 13, 19, 25},   {5, 9, 13, 17, 21},
};
constexpr int kPoints[10] = {0, 0, 5, 15, 30, 55, 25, 45, 65, 100};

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
