#include "expert/expert.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "expert/random.h"

namespace expert {

namespace {

std::vector<uint8_t> UnseenCards(const Grid& grid, int card) {
  std::array<bool, kCards> seen{};
  for (int8_t c : grid)
    if (c != kEmpty) seen[c] = true;
  seen[card] = true;
  std::vector<uint8_t> unseen;
  for (int c = 0; c < kCards; ++c)
    if (!seen[c]) unseen.push_back(static_cast<uint8_t>(c));
  return unseen;
}

// With one box left after this card: the mean over every card that can come last.
double ExactLast(const Board& placed, const std::vector<uint8_t>& unseen) {
  const int last = FirstEmptyBox(placed.grid);
  long total = 0;
  for (uint8_t c : unseen) {
    Board b = placed;
    b.Place(last, c);
    total += b.Score();
  }
  return static_cast<double>(total) / static_cast<double>(unseen.size());
}

}  // namespace

uint64_t DecisionSeed(uint64_t seed, int move) { return Mix(seed, static_cast<uint64_t>(move)); }

BoxValues EvaluateBoxes(const Grid& grid, int card, const SearchOptions& options) {
  const LineValues& values = options.values ? *options.values : LearnedLineValues();
  const Board board = Board::FromGrid(grid);
  const std::vector<uint8_t> unseen = UnseenCards(grid, card);
  BoxValues result;
  for (int box = 0; box < kBoxes; ++box) result.open[box] = grid[box] == kEmpty;

  // The draws: for each rollout, the cards that fill the rest of the grid, in order.
  const int rest = board.empties - 1;
  const int rollouts = rest >= 2 ? (options.simulations > 0 ? options.simulations : 1) : 0;
  std::vector<uint8_t> draws(static_cast<std::size_t>(rollouts) * static_cast<std::size_t>(rest > 0 ? rest : 0));
  {
    Random random(options.seed);
    std::vector<uint8_t> pool = unseen;
    const uint32_t m = static_cast<uint32_t>(pool.size());
    for (int r = 0; r < rollouts; ++r)
      for (int i = 0; i < rest; ++i) {
        const uint32_t j = static_cast<uint32_t>(i) + random.Below(m - static_cast<uint32_t>(i));
        std::swap(pool[i], pool[j]);
        draws[static_cast<std::size_t>(r) * rest + i] = pool[i];
      }
  }

  for (int box = 0; box < kBoxes; ++box) {
    if (!result.open[box]) continue;
    Board placed = board;
    placed.Place(box, card);
    double expected = 0.0;
    if (rest == 0) {
      expected = placed.Score();
    } else if (rest == 1) {
      expected = ExactLast(placed, unseen);
    } else {
      long total = 0;
      for (int r = 0; r < rollouts; ++r) {
        Board b = placed;
        const uint8_t* draw = &draws[static_cast<std::size_t>(r) * rest];
        for (int i = 0; i < rest; ++i) b.Place(GreedyBox(b, draw[i], values), draw[i]);
        total += b.Score();
      }
      expected = static_cast<double>(total) / rollouts;
    }
    result.expected[box] = expected;
    if (result.best < 0 || expected > result.expected[result.best]) result.best = box;
  }
  return result;
}

}  // namespace expert
