/*
 * Each start shuffles the deal over the grid, then tries random swaps of two boxes, accepting
 * losses less and less readily as the temperature falls. Only the lines through the swapped boxes
 * are scored again, which works as long as points and total match the grid after each step. The
 * best grid over the starts then goes through plain hill climbing.
 */
#include "clairvoyant.h"

#include <array>
#include <cmath>
#include <utility>

#include "expert/evaluator.h"
#include "expert/lines.h"
#include "expert/random.h"

namespace bench {

namespace {

int LinePoints(const expert::Grid& g, int line) {
  const expert::LineBoxes& b = expert::kLines[line];
  return expert::kPoints[expert::ClassifyHand(g[b[0]], g[b[1]], g[b[2]], g[b[3]], g[b[4]])];
}

// The top 53 bits fill a double's precision exactly, so the result runs from 0 up to but not
// including 1.
double Uniform(expert::Random& random) { return static_cast<double>(random.Next() >> 11) * 0x1.0p-53; }

}  // namespace

Arrangement Anneal(const expert::Deal& deal, const AnnealOptions& options) {
  Arrangement best;
  expert::Random random(options.seed);
  for (int start = 0; start < options.starts; ++start) {
    expert::Grid g{};
    for (int box = 0; box < expert::kBoxes; ++box) g[box] = static_cast<int8_t>(deal[box]);
    for (int i = expert::kBoxes - 1; i > 0; --i) std::swap(g[i], g[random.Below(static_cast<uint32_t>(i) + 1)]);
    std::array<int, expert::kLineCount> points{};
    int total = 0;
    for (int l = 0; l < expert::kLineCount; ++l) total += points[l] = LinePoints(g, l);
    Arrangement here{g, total};
    const double cooling = std::pow(options.cold / options.hot, 1.0 / static_cast<double>(options.steps));
    double temperature = options.hot;
    for (int64_t step = 0; step < options.steps; ++step, temperature *= cooling) {
      const int a = static_cast<int>(random.Below(expert::kBoxes));
      int b = static_cast<int>(random.Below(expert::kBoxes - 1));
      // Drawing from one box fewer and stepping over a keeps b different from a at equal odds:
      // with a = 3, a draw of 3 becomes 4.
      if (b >= a) ++b;
      // The lines through either box, once each.
      std::array<int, 8> touched{};
      int n = 0;
      for (int box : {a, b})
        for (int i = 0; i < expert::kBoxLines[box].count; ++i) {
          const int l = expert::kBoxLines[box].line[i];
          bool seen = false;
          for (int k = 0; k < n; ++k) seen = seen || touched[k] == l;
          // A line that holds both boxes must enter once, or delta would count its change twice.
          if (!seen) touched[n++] = l;
        }
      std::swap(g[a], g[b]);
      std::array<int, 8> now{};
      int delta = 0;
      for (int k = 0; k < n; ++k) delta += (now[k] = LinePoints(g, touched[k])) - points[touched[k]];
      // A loss of 5 points passes with chance exp(-0.5), about 0.61, at temperature 10, and
      // practically never at 0.1.
      if (delta >= 0 || Uniform(random) < std::exp(delta / temperature)) {
        total += delta;
        for (int k = 0; k < n; ++k) points[touched[k]] = now[k];
        if (total > here.total) here = {g, total};
      } else {
        // points and total are not yet written here, so undoing the swap restores the whole state.
        std::swap(g[a], g[b]);
      }
    }
    if (here.total > best.total) best = here;
  }
  // Then every swap that still gains, until none does: a local optimum.
  for (bool gained = true; gained;) {
    gained = false;
    for (int a = 0; a < expert::kBoxes; ++a)
      for (int b = a + 1; b < expert::kBoxes; ++b) {
        std::swap(best.grid[a], best.grid[b]);
        const int total = expert::ScoreGrid(best.grid);
        if (total > best.total) {
          best.total = total;
          gained = true;
        } else {
          std::swap(best.grid[a], best.grid[b]);
        }
      }
  }
  return best;
}

}  // namespace bench
