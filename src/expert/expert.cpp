#include "expert/expert.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "expert/policy.h"
#include "expert/random.h"
#include "expert/symmetry.h"

namespace expert {

namespace {

// The adaptive search's rule. Rounds grow by half, from kFirstRound rollouts a
// box; a box is dropped when the leader beats it on the common draws by more
// than kClear standard errors; the search ends once no box left could beat the
// leader by more than kMargin points (at kClear standard errors).
constexpr int kFirstRound = 24;
constexpr double kClear = 3.0;
constexpr double kMargin = 0.25;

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

// With one or two boxes left after this card: the mean over every order in
// which the cards to come can be dealt, the first of two placed in the box
// whose mean over the last card is higher: the best play of the last two
// cards, counted out.
double Exact(const Board& placed, const std::vector<uint8_t>& unseen) {
  long total = 0, count = 0;
  if (placed.empties == 1) {
    const int last = std::countr_zero(placed.open);
    for (uint8_t c : unseen) {
      Board full = placed;
      full.Place(last, c);
      total += full.Score();
    }
    return static_cast<double>(total) / static_cast<double>(unseen.size());
  }
  const int first = std::countr_zero(placed.open);
  const int second = std::countr_zero(placed.open & (placed.open - 1));
  for (uint8_t a : unseen) {
    long sums[2] = {0, 0};
    const int boxes[2] = {first, second};
    for (int k = 0; k < 2; ++k) {
      Board b = placed;
      b.Place(boxes[k], a);
      for (uint8_t c : unseen) {
        if (c == a) continue;
        Board full = b;
        full.Place(boxes[1 - k], c);
        sums[k] += full.Score();
      }
    }
    total += std::max(sums[0], sums[1]);
    count += static_cast<long>(unseen.size()) - 1;
  }
  return static_cast<double>(total) / static_cast<double>(count);
}

// The draws shared by every box: for each rollout, the cards that fill the rest
// of the grid in dealt order, made on demand from one stream.
class Draws {
 public:
  Draws(std::vector<uint8_t> pool, int rest, uint64_t seed) : pool_(std::move(pool)), rest_(rest), random_(seed) {}
  const uint8_t* Get(int r) {
    while (made_ <= r) {
      const uint32_t m = static_cast<uint32_t>(pool_.size());
      for (int i = 0; i < rest_; ++i) {
        const uint32_t j = static_cast<uint32_t>(i) + random_.Below(m - static_cast<uint32_t>(i));
        std::swap(pool_[i], pool_[j]);
        cards_.push_back(pool_[i]);
      }
      ++made_;
    }
    return &cards_[static_cast<std::size_t>(r) * static_cast<std::size_t>(rest_)];
  }

 private:
  std::vector<uint8_t> pool_;
  int rest_;
  Random random_;
  std::vector<uint8_t> cards_;
  int made_ = 0;
};

// One box being judged: its position once the card is there, and the final
// total of each rollout so far.
struct Candidate {
  int box;
  Board placed;
  std::vector<int16_t> totals;
  bool dropped = false;
  double Mean() const {
    double sum = 0.0;
    for (int16_t t : totals) sum += t;
    return totals.empty() ? 0.0 : sum / static_cast<double>(totals.size());
  }
};

// The rollouts' policy, chosen once for a decision.
struct Rollout {
  const LineValues& values;
  const LiveValues& live;
  Policy policy;
};

template <typename Values, int (*Choose)(const Board&, int, const Values&)>
void PlayBy(Candidate& c, Draws& draws, int upto, int rest, const Values& values) {
  for (int r = static_cast<int>(c.totals.size()); r < upto; ++r) {
    Board b = c.placed;
    const uint8_t* draw = draws.Get(r);
    for (int i = 0; i < rest; ++i) b.Place(Choose(b, draw[i], values), draw[i]);
    c.totals.push_back(static_cast<int16_t>(b.Score()));
  }
}

void Play(Candidate& c, Draws& draws, int upto, int rest, const Rollout& rollout) {
  if (rollout.policy == Policy::kLive) PlayBy<LiveValues, LiveGreedyBox>(c, draws, upto, rest, rollout.live);
  else PlayBy<LineValues, GreedyBox>(c, draws, upto, rest, rollout.values);
}

// The leader's lead over c on the draws both have played: the mean difference
// and its standard error.
std::pair<double, double> Lead(const Candidate& leader, const Candidate& c) {
  const std::size_t n = c.totals.size();
  double sum = 0.0, squares = 0.0;
  for (std::size_t r = 0; r < n; ++r) {
    const double d = leader.totals[r] - c.totals[r];
    sum += d;
    squares += d * d;
  }
  const double nd = static_cast<double>(n);
  const double mean = sum / nd;
  const double variance = n > 1 ? (squares - nd * mean * mean) / (nd - 1.0) : 0.0;
  return {mean, std::sqrt(std::max(variance, 0.0) / nd)};
}

// Rounds of rollouts over the boxes not yet dropped, as the header says.
void Adaptive(std::vector<Candidate>& candidates, Draws& draws, int rest, const SearchOptions& options,
              const Rollout& values) {
  const auto start = std::chrono::steady_clock::now();
  const int most = options.simulations > 0 ? options.simulations : 1;
  int n = 0;
  while (n < most) {
    n = std::min(most, n == 0 ? kFirstRound : n + n / 2);
    for (Candidate& c : candidates)
      if (!c.dropped) Play(c, draws, n, rest, values);
    Candidate* leader = nullptr;
    double leaderMean = 0.0;
    for (Candidate& c : candidates) {
      if (c.dropped) continue;
      const double mean = c.Mean();
      if (!leader || mean > leaderMean) {
        leader = &c;
        leaderMean = mean;
      }
    }
    bool settled = true;
    for (Candidate& c : candidates) {
      if (c.dropped || &c == leader) continue;
      const auto [lead, error] = Lead(*leader, c);
      if (lead > kClear * error && !((options.keep >> c.box) & 1)) c.dropped = true;
      else if (kClear * error - lead >= kMargin) settled = false;
    }
    if (settled) break;
    if (options.think_ms > 0.0 &&
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= options.think_ms)
      break;
  }
}

}  // namespace

uint64_t DecisionSeed(uint64_t seed, int move) { return Mix(seed, static_cast<uint64_t>(move)); }

BoxValues EvaluateBoxes(const Grid& grid, int card, const SearchOptions& options) {
  const Rollout values{options.values ? *options.values : LearnedLineValues(),
                       options.live_values ? *options.live_values : LearnedLiveValues(), options.policy};
  const Board board = Board::FromGrid(grid);
  const std::vector<uint8_t> unseen = UnseenCards(grid, card);
  const std::array<int8_t, kBoxes> classes = BoxClasses(grid);
  BoxValues result;
  for (int box = 0; box < kBoxes; ++box) result.open[box] = grid[box] == kEmpty;
  result.same = classes;

  // One candidate for each class of equal boxes, named by its smallest box.
  uint32_t only = 0;
  for (int box = 0; box < kBoxes; ++box)
    if (((options.only >> box) & 1) && classes[box] >= 0) only |= 1u << classes[box];
  std::vector<Candidate> candidates;
  for (int box = 0; box < kBoxes; ++box) {
    if (classes[box] != box || (options.only && !((only >> box) & 1))) continue;
    Candidate c{box, board, {}};
    c.placed.Place(box, card);
    candidates.push_back(std::move(c));
  }
  // A box kept in the race keeps its class's candidate.
  SearchOptions adjusted = options;
  adjusted.keep = 0;
  for (int box = 0; box < kBoxes; ++box)
    if (((options.keep >> box) & 1) && classes[box] >= 0) adjusted.keep |= 1u << classes[box];

  const int rest = board.empties - 1;
  std::array<double, kBoxes> value{};
  if (rest <= 2) {
    for (const Candidate& c : candidates) value[c.box] = rest == 0 ? c.placed.Score() : Exact(c.placed, unseen);
  } else {
    Draws draws(unseen, rest, options.seed);
    if (options.search == Search::kFull) {
      const int rollouts = options.simulations > 0 ? options.simulations : 1;
      for (Candidate& c : candidates) Play(c, draws, rollouts, rest, values);
    } else {
      Adaptive(candidates, draws, rest, adjusted, values);
    }
    for (const Candidate& c : candidates) {
      value[c.box] = c.Mean();
      result.rollouts[c.box] = static_cast<int>(c.totals.size());
      result.played += static_cast<int64_t>(c.totals.size());
    }
  }

  // The best of the boxes still in the race (dropped ones were judged on fewer
  // draws); every box takes its class's value.
  for (const Candidate& c : candidates)
    if (!c.dropped && (result.best < 0 || value[c.box] > value[result.best])) result.best = c.box;
  // Each box's error against the best, on the draws both played.
  std::array<double, kBoxes> error{};
  for (const Candidate& leader : candidates)
    if (leader.box == result.best)
      for (const Candidate& c : candidates)
        if (&c != &leader && c.totals.size() > 1) error[c.box] = Lead(leader, c).second;
  for (int box = 0; box < kBoxes; ++box) {
    if (!result.open[box] || (options.only && !((only >> classes[box]) & 1))) continue;
    result.expected[box] = value[classes[box]];
    result.rollouts[box] = result.rollouts[classes[box]];
    result.error[box] = error[classes[box]];
  }
  return result;
}

}  // namespace expert
