// The expert's strength and speed as a table: on the same deals, each player's
// mean with its 95 % interval, decisions a second (on every thread, and for one
// processor second), rollouts a decision, and the mean's share of what the
// deals can make with all 25 cards known in advance: of the best arrangement
// found (a lower estimate of the optimum, so the share is too high) and of a
// true upper bound (so the share is too low); the expert's lies between.
// Then the goal: the default search against the full search at 1000 rollouts a
// box on more deals, with the ratio of their processor times.
//
//   expert_table [--deals N] [--goal-deals M] [--seed S] [--threads T]
//                [--bound-only 1] [--steps N] [--starts N] [--hot T] [--cold 10T]
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "clairvoyant.h"
#include "expert/deal.h"
#include "tools/expert/parallel.h"
#include "tools/expert/play.h"

namespace {

// One run of the expert as a row of the table: the label printed for it and the three values Play
// copies into the play options. A think_ms of 0 marks the rows whose label gives no time. The
// timed row pairs its 5 ms with a strength far above the others.
struct Setting {
  const char* name;
  expert::Search search;
  int strength;
  double think_ms;
};

// Rows are run and printed in this order. The first has a second duty: its report also supplies
// the rows of the other players.
const Setting kSettings[] = {
    {"expert, full search, 100 a box", expert::Search::kFull, 100, 0},
    {"expert, full search, 1000 a box", expert::Search::kFull, 1000, 0},
    {"expert, adaptive, at most 200", expert::Search::kAdaptive, 200, 0},
    {"expert, adaptive, at most 500", expert::Search::kAdaptive, 500, 0},
    {"expert, adaptive, at most 1000", expert::Search::kAdaptive, 1000, 0},
    {"expert, adaptive, at most 2000", expert::Search::kAdaptive, 2000, 0},
    {"expert, adaptive, at most 5000", expert::Search::kAdaptive, 5000, 0},
    {"expert, adaptive, 5 ms a decision", expert::Search::kAdaptive, 100000, 5},
};

// Only the search, strength and time differ between settings. Deals and seed come from the caller
// unchanged, so that two reports can be compared deal for deal.
expert_tool::PlayReport Play(int64_t deals, uint64_t seed, int threads, const Setting& s) {
  expert_tool::PlayOptions o;
  o.deals = deals;
  o.seed = seed;
  o.strength = s.strength;
  o.search = s.search;
  o.think_ms = s.think_ms;
  o.threads = threads;
  return expert_tool::RunPlay(o);
}

// found and upper are means over the same deals as scores, and they divide this row's mean to give
// the last two columns. r is null for a row that has no speed to show.
void Row(const char* name, const std::vector<int>& scores, double found, double upper,
         const expert_tool::PlayReport* r) {
  const expert_tool::Summary m = expert_tool::Summarize({scores.begin(), scores.end()});
  // A mean of 100 with a half width of 2 prints as 98.00 .. 102.00.
  std::printf("| %-34s | %7.2f | %7.2f .. %7.2f |", name, m.mean, m.mean - m.half_width, m.mean + m.half_width);
  if (r) {
    // The last player in the report is the expert, so its processor time goes with these
    // decisions. For example, 1000 decisions in 2 wall seconds and 8 processor seconds give 500
    // and 125, and 50000 rollouts give 50 a decision.
    const double decisions = static_cast<double>(r->expert_decisions);
    std::printf(" %8.0f | %7.1f | %8.0f |", decisions / r->wall_seconds, decisions / r->players.back().cpu_seconds,
                static_cast<double>(r->expert_rollouts) / decisions);
  } else {
    // Blank strings of the same widths keep the later columns in line.
    std::printf(" %8s | %7s | %8s |", "", "", "");
  }
  std::printf(" %5.3f | %5.3f |\n", m.mean / found, m.mean / upper);
}

// On a match, i moves on to the value, so the caller's loop then steps past both. A name that
// comes last, with no value after it, counts as no match. The values are unsigned, so one with a
// minus sign does not parse.
bool Arg(int argc, char** argv, int& i, const char* name, uint64_t& out) {
  if (std::strcmp(argv[i], name) != 0 || i + 1 >= argc) return false;
  const char* v = argv[++i];
  return std::from_chars(v, v + std::strlen(v), out).ec == std::errc();
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t deals = 200, goalDeals = 1000, seed = 20260305;
  uint64_t threads = std::thread::hardware_concurrency();
  // Zero stands for an option not given and leaves the annealer's own default in place.
  uint64_t steps = 0, starts = 0, hot = 0, cold = 0, boundOnly = 0;
  // The chain stops at the first option that takes the argument; when none does, the usage is
  // printed and the status is 2.
  for (int i = 1; i < argc; ++i)
    if (!Arg(argc, argv, i, "--deals", deals) && !Arg(argc, argv, i, "--goal-deals", goalDeals) &&
        !Arg(argc, argv, i, "--seed", seed) && !Arg(argc, argv, i, "--threads", threads) &&
        !Arg(argc, argv, i, "--steps", steps) && !Arg(argc, argv, i, "--starts", starts) &&
        !Arg(argc, argv, i, "--hot", hot) && !Arg(argc, argv, i, "--cold", cold) &&
        !Arg(argc, argv, i, "--bound-only", boundOnly)) {
      std::fprintf(stderr,
                   "usage: expert_table [--deals N] [--goal-deals M] [--seed S] [--threads T]\n"
                   "                    [--bound-only 1] [--steps N] [--starts N] [--hot T] [--cold 10T]\n");
      return 2;
    }
  // hardware_concurrency may return 0 when the count is unknown, and --threads 0 gives the same;
  // both become one thread.
  const int t = static_cast<int>(threads ? threads : 1);

  // Sized before the parallel run: each deal writes only its own element, so the workers need no
  // lock.
  std::vector<int> bound(deals), upper(deals);
  expert_tool::RunParallel(static_cast<int64_t>(deals), t,
                           [&](int64_t d) {
                             bench::AnnealOptions o;
                             // The annealer's seed depends on the deal's number alone, not on the
                             // thread that takes it. Deal 0 gets seed 1.
                             o.seed = static_cast<uint64_t>(d) + 1;
                             if (steps) o.steps = static_cast<int64_t>(steps);
                             if (starts) o.starts = static_cast<int>(starts);
                             if (hot) o.hot = static_cast<double>(hot);
                             // Options are whole numbers, so this one is given in tenths: --cold 5
                             // means 0.5.
                             if (cold) o.cold = static_cast<double>(cold) / 10.0;
                             const expert::Deal deal = expert::DealCards(seed, static_cast<uint64_t>(d));
                             bound[static_cast<size_t>(d)] = bench::Anneal(deal, o).total;
                             upper[static_cast<size_t>(d)] = bench::UpperBound(deal);
                           },
                           {false, ""});
  double boundMean = 0.0, upperMean = 0.0;
  for (size_t d = 0; d < deals; ++d) {
    boundMean += bound[d];
    upperMean += upper[d];
    // An arrangement that exists cannot score above a true bound, so this line in the output means
    // that one of the two calculations is wrong. The run still goes on.
    if (bound[d] > upper[d]) std::printf("deal %zu: %d found above the upper bound %d\n", d, bound[d], upper[d]);
  }
  boundMean /= static_cast<double>(deals);
  upperMean /= static_cast<double>(deals);

  std::printf(
      "%llu deals, seed %llu, %d threads; with all cards known: the best arrangement found (annealed) %.2f, "
      "an upper bound (the lines relaxed) %.2f\n\n",
      static_cast<unsigned long long>(deals), static_cast<unsigned long long>(seed), t, boundMean, upperMean);
  // The bounds are already printed here, and no player has been run yet.
  if (boundOnly) return 0;
  std::printf("| %-34s | %7s | %18s | %8s | %7s | %8s | %5s | %5s |\n", "player", "mean", "95 % interval", "dec./s",
              "dec./s1", "rollouts", "found", "upper");
  // Each run of dashes is two longer than its column's width, for the spaces beside the bars: 34
  // gives 36, 18 gives 20.
  std::printf("|%s|%s|%s|%s|%s|%s|%s|%s|\n", std::string(36, '-').c_str(), std::string(9, '-').c_str(),
              std::string(20, '-').c_str(), std::string(10, '-').c_str(), std::string(9, '-').c_str(),
              std::string(10, '-').c_str(), std::string(7, '-').c_str(), std::string(7, '-').c_str());
  // Divided by its own mean, this row shows 1.000 under upper, as the next does under found.
  Row("upper bound, all cards known", upper, boundMean, upperMean, nullptr);
  Row("best found, all cards known", bound, boundMean, upperMean, nullptr);
  bool first = true;
  for (const Setting& s : kSettings) {
    const expert_tool::PlayReport r = Play(static_cast<int64_t>(deals), seed, t, s);
    if (first) {
      // The three players before the expert are taken from the first report only, so they appear
      // once, above all the expert's rows.
      for (int p = 0; p < 3; ++p) Row(r.players[p].name.c_str(), r.players[p].scores, boundMean, upperMean, nullptr);
      first = false;
    }
    Row(s.name, r.players.back().scores, boundMean, upperMean, &r);
  }
  std::printf(
      "\ndec./s: decisions a second on %d threads; dec./s1: for one processor second; rollouts: a decision;\n"
      "found, upper: the mean's share of the best arrangement found and of the upper bound\n",
      t);

  // The goal: the default against the full search at 1000 a box, more deals.
  const Setting full{"expert, full search, 1000 a box", expert::Search::kFull, 1000, 0};
  // The cap is read from the library's constant, so this run follows a change of the default.
  const Setting fallback{"expert, default", expert::Search::kAdaptive, expert::kDefaultStrength, 0};
  // Both runs get the same deals, seed and threads, leaving the search and its strength as the
  // only differences.
  const expert_tool::PlayReport a = Play(static_cast<int64_t>(goalDeals), seed, t, fallback);
  const expert_tool::PlayReport b = Play(static_cast<int64_t>(goalDeals), seed, t, full);
  const expert_tool::Summary ma = expert_tool::Summarize(
      {a.players.back().scores.begin(), a.players.back().scores.end()});
  const expert_tool::Summary mb = expert_tool::Summarize(
      {b.players.back().scores.begin(), b.players.back().scores.end()});
  // The ratio uses the expert's processor seconds, not wall time; 0.250 would mean a quarter of
  // the full search's cost.
  std::printf(
      "\n%llu deals, seed %llu: default (at most %d a box) %.2f +- %.2f; full search, 1000 a box, %.2f +- %.2f;\n"
      "the default takes %.3f of the full search's processor time\n",
      static_cast<unsigned long long>(goalDeals), static_cast<unsigned long long>(seed), expert::kDefaultStrength,
      ma.mean, ma.half_width, mb.mean, mb.half_width, a.players.back().cpu_seconds / b.players.back().cpu_seconds);
  return 0;
}
