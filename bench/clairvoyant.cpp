/*
 * Brackets the best total of a fully known deal from two sides, with Anneal looking for a good
 * arrangement and UpperBound computing a ceiling no arrangement can pass. Anneal walks through
 * random swaps of two boxes and rescores only the lines a swap touches, then polishes its best
 * grid with exhaustive swaps. UpperBound lists each five-card hand once and adjusts card prices to
 * tighten a relaxed bound. Neither keeps state between calls.
 */
#include "clairvoyant.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "expert/evaluator.h"
#include "expert/lines.h"
#include "expert/random.h"

namespace bench {

namespace {

int LinePoints(const expert::Grid& g, int line) {
  const expert::LineBoxes& b = expert::kLines[line];
  return expert::kPoints[expert::ClassifyHand(g[b[0]], g[b[1]], g[b[2]], g[b[3]], g[b[4]])];
}

// The top 53 bits fill a double's mantissa exactly, so the result lies in [0, 1) and never reaches
// 1.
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
    // After steps multiplications hot has become cold: the defaults give 0.01^(1/3000000), about
    // 0.9999985 a step.
    const double cooling = std::pow(options.cold / options.hot, 1.0 / static_cast<double>(options.steps));
    double temperature = options.hot;
    for (int64_t step = 0; step < options.steps; ++step, temperature *= cooling) {
      const int a = static_cast<int>(random.Below(expert::kBoxes));
      int b = static_cast<int>(random.Below(expert::kBoxes - 1));
      // Drawing from one box fewer and stepping over a keeps the two boxes distinct. With a = 3, a
      // draw of 3 becomes 4 and a draw of 2 stays.
      if (b >= a) ++b;
      // The lines through either box, once each.
      std::array<int, 8> touched{};
      int n = 0;
      for (int box : {a, b})
        for (int i = 0; i < expert::kBoxLines[box].count; ++i) {
          const int l = expert::kBoxLines[box].line[i];
          // Two boxes in one row share that line; listed twice, its change would count double in
          // delta.
          bool seen = false;
          for (int k = 0; k < n; ++k) seen = seen || touched[k] == l;
          if (!seen) touched[n++] = l;
        }
      std::swap(g[a], g[b]);
      std::array<int, 8> now{};
      int delta = 0;
      // points still holds the values from before the swap and is updated only on acceptance, so a
      // rejected swap needs nothing but swapping back.
      for (int k = 0; k < n; ++k) delta += (now[k] = LinePoints(g, touched[k])) - points[touched[k]];
      // A loss of 10 passes with probability 0.37 at temperature 10, and practically never at 0.1.
      if (delta >= 0 || Uniform(random) < std::exp(delta / temperature)) {
        total += delta;
        for (int k = 0; k < n; ++k) points[touched[k]] = now[k];
        if (total > here.total) here = {g, total};
      } else {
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
        // Strictly greater, so the total rises with each kept swap and the loop must end.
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

int UpperBound(const expert::Deal& deal, int steps) {
  // Every hand of five of the deal's cards, by its positions in the deal.
  std::vector<std::array<uint8_t, 5>> hands;
  std::vector<double> points;
  int best = 0;
  for (int a = 0; a < 25; ++a)
    for (int b = a + 1; b < 25; ++b)
      for (int c = b + 1; c < 25; ++c)
        for (int d = c + 1; d < 25; ++d)
          for (int e = d + 1; e < 25; ++e) {
            const int p = expert::kPoints[expert::ClassifyHand(deal[a], deal[b], deal[c], deal[d], deal[e])];
            hands.push_back({static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(c),
                             static_cast<uint8_t>(d), static_cast<uint8_t>(e)});
            points.push_back(p);
            best = std::max(best, p);
          }
  // Five hands that split the cards: at most sum(price) + 5 max(points - price).
  // The step of the prices shrinks as the square root of the steps taken.
  constexpr double kFirstStep = 2.0;
  std::array<double, 25> price{};
  // The bound with all prices zero, which holds even when steps is 0.
  double lowest = 5.0 * best;
  for (int step = 0; step < steps; ++step) {
    size_t top = 0;
    double above = -1e9;
    for (size_t h = 0; h < hands.size(); ++h) {
      const auto& c = hands[h];
      const double v = points[h] - price[c[0]] - price[c[1]] - price[c[2]] - price[c[3]] - price[c[4]];
      if (v > above) {
        above = v;
        top = h;
      }
    }
    double sum = 0.0;
    for (double p : price) sum += p;
    // A step can raise the bound, so the lowest seen is kept.
    lowest = std::min(lowest, sum + 5.0 * above);
    // The bound falls where the cards of the top hand cost more and the others less.
    const double size = kFirstStep / std::sqrt(1.0 + step);
    // The top hand's cards gain a net 4 sizes and the other twenty lose one, so the prices keep
    // summing to zero but for rounding. The first step, of size 2, moves them by +8 and -2.
    for (int c = 0; c < 25; ++c) price[c] -= size;
    for (uint8_t c : hands[top]) price[c] += 5.0 * size;
  }
  // Rows and columns each make at most lowest, and each diagonal at most best. With lowest 101.3
  // and best 75 the sum 352.6 rounds down to 350; the 1e-9 keeps a multiple of 5 from slipping
  // down through rounding error.
  return static_cast<int>(std::floor((2.0 * lowest + 2.0 * best) / 5.0 + 1e-9)) * 5;
}

}  // namespace bench
