// The rollout policy's worth: players measured on the same deals, each with
// its mean, standard error, processor seconds and decisions a processor
// second, and its paired difference from the first player on those deals
// (mean and standard error of the per-deal differences: much finer than
// either mean where two players agree on most cards, about as wide where
// their choices part early). The deals and the search's seeds are those of
// `talven-expert play`, so the default's row repeats its figure.
//
//   expert_policy [--deals N] [--seed S] [--threads T] [--greedy-deals G]
//                 [--only a,b,...]   (the players by number, 0 first)
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "expert/deal.h"
#include "expert/expert.h"
#include "expert/policy.h"
#include "expert/random.h"
#include "tools/expert/parallel.h"

namespace {

// One row of the results table. strength is handed to the search as its simulations, whichever
// kind of search it is.
struct Player {
  const char* name;
  expert::Search search;
  expert::Policy policy;
  int strength;
};

// A player's index here is its number for --only, so reordering the entries changes what a command
// line measures. Players 5 to 7 run only when asked for.
const Player kPlayers[] = {
    {"default: adaptive, at most 1000, plain policy", expert::Search::kAdaptive, expert::Policy::kPlain, 1000},
    {"adaptive, at most 1000, live policy", expert::Search::kAdaptive, expert::Policy::kLive, 1000},
    {"adaptive, at most 500, live policy", expert::Search::kAdaptive, expert::Policy::kLive, 500},
    {"adaptive, at most 300, live policy", expert::Search::kAdaptive, expert::Policy::kLive, 300},
    {"full search, 1000 a box, plain policy", expert::Search::kFull, expert::Policy::kPlain, 1000},
    {"full search, 1000 a box, live policy", expert::Search::kFull, expert::Policy::kLive, 1000},
    {"adaptive, at most 2000, plain policy", expert::Search::kAdaptive, expert::Policy::kPlain, 2000},
    {"adaptive, at most 2000, live policy", expert::Search::kAdaptive, expert::Policy::kLive, 2000},
};

// Processor time of the calling thread alone, so time spent waiting, or used by other workers, is
// left out. Two readings may be subtracted only if the same thread took both, as happens inside
// one job.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Stats {
  double mean = 0.0, error = 0.0;
};

// The error is that of the mean, from the sample variance with n - 1. For 100, 110 and 120 the
// mean is 110, the squares sum to 200 and the error is sqrt(200 / 2 / 3), about 5.77. A single
// value gives an error of 0.
Stats MeanAndError(const std::vector<double>& v) {
  Stats s;
  const double n = static_cast<double>(v.size());
  for (double x : v) s.mean += x;
  s.mean /= n;
  double squares = 0.0;
  for (double x : v) squares += (x - s.mean) * (x - s.mean);
  s.error = v.size() > 1 ? std::sqrt(squares / (n - 1.0) / n) : 0.0;
  return s;
}

// Pairs the entries by index, which is the deal's number in both vectors; b must be at least as
// long as a.
std::vector<double> Minus(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> d(a.size());
  for (size_t i = 0; i < a.size(); ++i) d[i] = a[i] - b[i];
  return d;
}

// On a match i moves on to the value, so the caller's loop steps past both words. A name that
// comes last, with no value after it, does not match and ends in the usage message.
bool Arg(int argc, char** argv, int& i, const char* name, std::string& out) {
  if (std::strcmp(argv[i], name) != 0 || i + 1 >= argc) return false;
  out = argv[++i];
  return true;
}

// from_chars leaves v alone when it fails, so text without leading digits, or a number too large,
// gives 0. Reading stops at the first other character: "12x" is 12.
uint64_t Number(const std::string& s) {
  uint64_t v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  std::string deals = "1000", seed = "20260305", threads = "6", greedyDeals = "100000", only = "0,1,2,3,4";
  // The chain stops at the first option that matches; only a word that none of them takes reaches
  // the usage message.
  for (int i = 1; i < argc; ++i)
    if (!Arg(argc, argv, i, "--deals", deals) && !Arg(argc, argv, i, "--seed", seed) &&
        !Arg(argc, argv, i, "--threads", threads) && !Arg(argc, argv, i, "--greedy-deals", greedyDeals) &&
        !Arg(argc, argv, i, "--only", only)) {
      std::fprintf(stderr,
                   "usage: expert_policy [--deals N] [--seed S] [--threads T] [--greedy-deals G] [--only a,b,...]\n");
      return 2;
    }
  const int64_t n = static_cast<int64_t>(Number(deals)), g = static_cast<int64_t>(Number(greedyDeals));
  const uint64_t s = Number(seed);
  // At least one worker, also when the option reads as 0.
  const int t = std::max(1, static_cast<int>(Number(threads)));
  const expert::LineValues& values = expert::LearnedLineValues();
  const expert::LiveValues& liveValues = expert::LearnedLiveValues();

  // The policies alone, without search.
  std::vector<double> plain(static_cast<size_t>(g)), live(static_cast<size_t>(g));
  std::vector<double> plainSeconds(static_cast<size_t>(g)), liveSeconds(static_cast<size_t>(g));
  // Each job writes only to the slots of its own deal, in vectors sized beforehand, so the workers
  // need no lock and the figures come out in deal order.
  expert_tool::RunParallel(g, t,
                           [&](int64_t d) {
                             // The deal depends only on the seed and its number, so both policies
                             // here, and later each player, meet the same cards. That is what
                             // makes the paired differences meaningful.
                             const expert::Deal deal = expert::DealCards(s, static_cast<uint64_t>(d));
                             const size_t i = static_cast<size_t>(d);
                             double start = ThreadSeconds();
                             expert::Board b;
                             for (int m = 0; m < 25; ++m) b.Place(expert::GreedyBox(b, deal[m], values), deal[m]);
                             plainSeconds[i] = ThreadSeconds() - start;
                             plain[i] = b.Score();
                             // The clock restarts before the new board is made, so both timings
                             // include making one.
                             start = ThreadSeconds();
                             b = expert::Board();
                             for (int m = 0; m < 25; ++m)
                               b.Place(expert::LiveGreedyBox(b, deal[m], liveValues), deal[m]);
                             liveSeconds[i] = ThreadSeconds() - start;
                             live[i] = b.Score();
                           },
                           {false, ""});
  // With --greedy-deals 0 this part is left out, as there would be nothing to divide by.
  if (g > 0) {
    const Stats p = MeanAndError(plain), l = MeanAndError(live), d = MeanAndError(Minus(live, plain));
    double ps = 0.0, ls = 0.0;
    for (size_t i = 0; i < plain.size(); ++i) {
      ps += plainSeconds[i];
      ls += liveSeconds[i];
    }
    std::printf(
        "%lld deals, seed %llu, no search: plain policy %.2f (s.e. %.2f), live policy %.2f (s.e. %.2f),\n"
        "live - plain %+.2f (s.e. %.2f); a deal takes %.2f us plain, %.2f us live (with the clock's cost)\n\n",
        static_cast<long long>(g), static_cast<unsigned long long>(s), p.mean, p.error, l.mean, l.error, d.mean,
        d.error, ps / static_cast<double>(g) * 1e6, ls / static_cast<double>(g) * 1e6);
  }

  std::printf("%lld deals, seed %llu, %d threads\n\n", static_cast<long long>(n), static_cast<unsigned long long>(s),
              t);
  std::printf("| %-46s | %7s | %5s | %8s | %8s | %16s |\n", "player", "mean", "s.e.", "cpu s", "dec./s1",
              "minus the first");
  std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(48, '-').c_str(), std::string(9, '-').c_str(),
              std::string(7, '-').c_str(), std::string(10, '-').c_str(), std::string(10, '-').c_str(),
              std::string(18, '-').c_str());
  std::vector<double> first;
  // Each player is one digit and the character after it is skipped, so "0,2" reads positions 0 and
  // 2.
  for (size_t i = 0; i < only.size(); i += 2) {
    // A character below '0' wraps round to a huge number, so the one comparison below rejects it
    // as well.
    const size_t which = static_cast<size_t>(only[i] - '0');
    if (which >= std::size(kPlayers)) {
      std::fprintf(stderr, "expert_policy: no player %zu\n", which);
      return 2;
    }
    const Player& p = kPlayers[which];
    std::vector<double> scores(static_cast<size_t>(n)), seconds(static_cast<size_t>(n));
    expert_tool::RunParallel(n, t,
                             [&](int64_t d) {
                               const expert::Deal deal = expert::DealCards(s, static_cast<uint64_t>(d));
                               // Mixed from the complement of the seed the deals use, and the same
                               // for each player on a given deal.
                               const uint64_t searchSeed = expert::Mix(~s, static_cast<uint64_t>(d));
                               const double start = ThreadSeconds();
                               // PlayDeal asks the callback for a box for each decision; the
                               // search sees only the board so far and the card in hand, not the
                               // cards to come.
                               const expert::Grid grid = expert::PlayDeal(
                                   deal, [&](const expert::Board& b, int card, int move) {
                                     expert::SearchOptions o;
                                     o.simulations = p.strength;
                                     // A seed for each move, derived from the deal's search seed,
                                     // makes a decision's random numbers independent of which
                                     // worker plays it.
                                     o.seed = expert::DecisionSeed(searchSeed, move);
                                     o.search = p.search;
                                     o.policy = p.policy;
                                     return expert::EvaluateBoxes(b.grid, card, o).best;
                                   });
                               seconds[static_cast<size_t>(d)] = ThreadSeconds() - start;
                               scores[static_cast<size_t>(d)] = expert::ScoreGrid(grid);
                             },
                             {false, ""});
    double cpu = 0.0;
    for (double x : seconds) cpu += x;
    const Stats m = MeanAndError(scores);
    // 24 decisions a deal, because the last card has a single box left. 1000 deals in 600
    // processor seconds make 40 a second.
    std::printf("| %-46s | %7.2f | %5.2f | %8.1f | %8.1f |", p.name, m.mean, m.error, cpu,
                static_cast<double>(n) * 24.0 / cpu);
    // The baseline is the first player listed in --only, not necessarily player 0; its own row
    // leaves the last column blank.
    if (first.empty()) {
      first = scores;
      std::printf(" %16s |\n", "");
    } else {
      const Stats d = MeanAndError(Minus(scores, first));
      std::printf(" %+7.2f (s.e. %.2f) |\n", d.mean, d.error);
    }
    // Shows each row as soon as its player is done, even when the output goes to a file or a pipe.
    std::fflush(stdout);
  }
  return 0;
}
