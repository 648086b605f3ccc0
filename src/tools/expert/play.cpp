/*
 * Plays dealt hands with four players each and turns the results into a text or JSON report.
 * RunPlay has worker threads fill one DealResult per deal, then gathers these into one
 * PlayerResult per player once the workers are done. PlayText and PlayJson read the finished
 * report and get their statistics from Summarize. The order of the players is shared throughout:
 * index 1 is the baseline the expert is compared with and the last is the expert, so choosers,
 * names and column headings must change together.
 */
#include "tools/expert/play.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "expert/board.h"
#include "expert/deal.h"
#include "expert/expert.h"
#include "expert/random.h"
#include "scoring/rules.h"
#include "tools/expert/parallel.h"

namespace expert_tool {

namespace {

constexpr int kPlayers = 4;
constexpr const char* kClassNames[10] = {"",         "Bust",  "Pair",       "Two Pair",       "Three of a Kind",
                                         "Straight", "Flush", "Full House", "Four of a Kind", "Straight Flush"};
// Cards 1 to 24 of the 25 leave a choice, so 10 deals count as 240 decisions.
constexpr int kChoicesPerDeal = 24;  // the last card has one box left

// What one work item writes. Score and classes are indexed by player in RunPlay's order; the other
// fields belong to the last player alone. Each deal has its own element, so the workers need no
// lock.
struct DealResult {
  std::array<int, kPlayers> score{};
  std::array<std::array<uint8_t, expert::kLineCount>, kPlayers> classes{};
  double expert_seconds = 0.0;
  int64_t expert_rollouts = 0;
  std::array<uint8_t, 25> expert_boxes{};
};

std::vector<double> Scores(const PlayerResult& p) { return {p.scores.begin(), p.scores.end()}; }

// The processor time of the calling thread: what a decision costs, whatever
// else the machine is doing.
class ThreadClock {
 public:
  // Construct and read the clock on the same thread, since it counts the time of whichever thread
  // asks.
  ThreadClock() : start_(Now()) {}
  double Seconds() const { return Now() - start_; }

 private:
  static double Now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
  double start_;
};

// Names the expert by the limits of its search; the first case that fits wins. An adaptive search
// with 250 ms and strength 2000 is "expert, 250 ms, at most 2000", while from 100000 up the cap is
// left out. Fractions of a millisecond are cut off.
std::string ExpertName(const PlayOptions& o) {
  std::string name = "expert, ";
  if (o.search == expert::Search::kFull) return name + std::to_string(o.strength) + " rollouts/box";
  if (o.think_ms > 0) {
    name += std::to_string(static_cast<long>(o.think_ms)) + " ms";
    return o.strength < 100000 ? name + ", at most " + std::to_string(o.strength) : name;
  }
  return name + "at most " + std::to_string(o.strength) + "/box";
}

}  // namespace

// Mean, sample standard deviation and the normal approximation's 95 % interval. For 2, 4 and 6 the
// mean is 4, the squares add up to 8, sd is sqrt(8 / 2) = 2 and half_width is 1.96 * 2 / sqrt(3),
// about 2.26.
Summary Summarize(const std::vector<double>& values) {
  Summary s;
  const double n = static_cast<double>(values.size());
  // An empty list gives zeros; going on would divide by zero and dereference the end iterator
  // below.
  if (values.empty()) return s;
  double sum = 0.0;
  for (double v : values) sum += v;
  s.mean = sum / n;
  double squares = 0.0;
  for (double v : values) squares += (v - s.mean) * (v - s.mean);
  // One value has no spread to estimate, and n - 1 would make it 0 / 0; its interval has no width.
  s.sd = values.size() > 1 ? std::sqrt(squares / (n - 1.0)) : 0.0;
  s.half_width = 1.96 * s.sd / std::sqrt(n);
  s.min = *std::min_element(values.begin(), values.end());
  s.max = *std::max_element(values.begin(), values.end());
  return s;
}

PlayReport RunPlay(const PlayOptions& options) {
  // The workers use both value tables by reference, so these must live until RunParallel returns.
  const expert::LineValues simple = expert::SimpleRuleValues();
  const expert::LineValues& learned = expert::LearnedLineValues();
  std::vector<DealResult> results(static_cast<size_t>(options.deals));

  auto play = [&](int64_t d) {
    const expert::Deal deal = expert::DealCards(options.seed, static_cast<uint64_t>(d));
    // The complement keys the search differently from the deal, which is drawn from the seed
    // itself.
    const uint64_t searchSeed = expert::Mix(~options.seed, static_cast<uint64_t>(d));
    // The vector has its full size before the threads start, so this reference stays valid while
    // other deals are written.
    DealResult& r = results[static_cast<size_t>(d)];
    const expert::Chooser players[kPlayers] = {
        [](const expert::Board& b, int, int) { return expert::FirstEmptyBox(b.grid); },
        [&](const expert::Board& b, int card, int) { return expert::GreedyBox(b, card, simple); },
        [&](const expert::Board& b, int card, int) { return expert::GreedyBox(b, card, learned); },
        [&](const expert::Board& b, int card, int move) {
          expert::SearchOptions search;
          search.simulations = options.strength;
          // Depends on the run's seed, the deal and the move, not on what other deals or threads
          // have drawn.
          search.seed = expert::DecisionSeed(searchSeed, move);
          search.search = options.search;
          search.think_ms = options.think_ms;
          search.values = &learned;
          const expert::BoxValues v = expert::EvaluateBoxes(b.grid, card, search);
          r.expert_rollouts += v.played;
          r.expert_boxes[static_cast<size_t>(move)] = static_cast<uint8_t>(v.best);
          return v.best;
        },
    };
    for (int p = 0; p < kPlayers; ++p) {
      const ThreadClock clock;
      const expert::Grid grid = expert::PlayDeal(deal, players[p]);
      // Each player starts a new clock, so the baselines' time stays out of the expert's.
      if (p == kPlayers - 1) r.expert_seconds = clock.Seconds();
      const auto classes = expert::LineClasses(grid);
      for (int l = 0; l < expert::kLineCount; ++l) {
        r.classes[p][l] = static_cast<uint8_t>(classes[l]);
        // A line's class is also its index into kPoints, and the score is the sum over the lines
        // of the grid.
        r.score[p] += expert::kPoints[classes[l]];
      }
    }
  };

  const auto start = std::chrono::steady_clock::now();
  RunParallel(options.deals, options.threads, play, {options.progress, "deals"});
  PlayReport report;
  report.options = options;
  report.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  report.expert_decisions = options.deals * kChoicesPerDeal;
  if (options.keep_boxes)
    for (const DealResult& r : results) report.expert_boxes.push_back(r.expert_boxes);

  const std::string names[kPlayers] = {"first empty box", "greedy, simple rules", "greedy, learned values",
                                       ExpertName(options)};
  // Walking the results in deal order makes scores[i] the score of deal i for each player, which
  // Differences relies on.
  for (int p = 0; p < kPlayers; ++p) {
    PlayerResult pr;
    pr.name = names[p];
    for (const DealResult& r : results) {
      pr.scores.push_back(r.score[p]);
      for (uint8_t c : r.classes[p]) ++pr.classes[c];
      if (p == kPlayers - 1) {
        pr.cpu_seconds += r.expert_seconds;
        report.expert_rollouts += r.expert_rollouts;
      }
    }
    report.players.push_back(std::move(pr));
  }
  return report;
}

namespace {

// Pairs the scores by deal, so luck that both players share cancels out: 120 against 100 gives 20.
// Both must come from the same report, as the loop takes its length from a.
std::vector<double> Differences(const PlayerResult& a, const PlayerResult& b) {
  std::vector<double> d;
  for (size_t i = 0; i < a.scores.size(); ++i) d.push_back(a.scores[i] - b.scores[i]);
  return d;
}

// No measured time gives 0 rather than infinity, which JSON cannot carry.
double PerSecond(double count, double seconds) { return seconds > 0 ? count / seconds : 0.0; }

}  // namespace

std::string PlayText(const PlayReport& report) {
  const PlayOptions& o = report.options;
  std::string s = "talven-expert play: " + std::to_string(o.deals) + " deals, seed " + std::to_string(o.seed) +
                  (o.seed_picked ? " (picked; --seed " + std::to_string(o.seed) + " plays the same deals)" : "") +
                  ", " + std::to_string(o.threads) + " threads\n\n";
  // One buffer serves row after row; snprintf cuts a row that would not fit.
  char line[200];
  std::snprintf(line, sizeof line, "%-34s %8s  %-17s %6s %5s %5s\n", "player", "mean", "95% interval", "sd", "min",
                "max");
  s += line;
  for (const PlayerResult& p : report.players) {
    const Summary m = Summarize(Scores(p));
    std::snprintf(line, sizeof line, "%-34s %8.2f  %7.2f .. %7.2f %6.2f %5.0f %5.0f\n", p.name.c_str(), m.mean,
                  m.mean - m.half_width, m.mean + m.half_width, m.sd, m.min, m.max);
    s += line;
  }
  const PlayerResult& expert = report.players.back();
  // The interval is that of the paired differences, which cannot be read off the two players'
  // intervals in the table.
  const Summary gain = Summarize(Differences(expert, report.players[1]));
  std::snprintf(line, sizeof line,
                "\nexpert minus greedy (simple rules), same deals: %+.2f, 95%% interval %+.2f .. %+.2f\n", gain.mean,
                gain.mean - gain.half_width, gain.mean + gain.half_width);
  s += line;
  const double decisions = static_cast<double>(report.expert_decisions);
  std::snprintf(line, sizeof line,
                "expert: %lld decisions in %.1f s, %.0f decisions/s (%.1f per CPU second), %.0f rollouts a decision\n",
                static_cast<long long>(report.expert_decisions), report.wall_seconds,
                PerSecond(decisions, report.wall_seconds), PerSecond(decisions, expert.cpu_seconds),
                static_cast<double>(report.expert_rollouts) / decisions);
  s += line;

  s += "\nhand classes made, % of lines:\n";
  std::snprintf(line, sizeof line, "%-16s", "class");
  s += line;
  const char* shortNames[4] = {"first", "greedy", "learned", "expert"};
  for (const char* n : shortNames) {
    std::snprintf(line, sizeof line, " %8s", n);
    s += line;
  }
  s += "\n";
  const double lines = static_cast<double>(o.deals) * expert::kLineCount;
  // Goes from the highest class down to 1. Index 0 of kClassNames is a blank placeholder, and
  // kHandClasses must not pass its last index, 9.
  for (int c = scoring::kHandClasses; c >= 1; --c) {
    std::snprintf(line, sizeof line, "%-16s", kClassNames[c]);
    s += line;
    for (const PlayerResult& p : report.players) {
      std::snprintf(line, sizeof line, " %8.3f", 100.0 * static_cast<double>(p.classes[c]) / lines);
      s += line;
    }
    s += "\n";
  }
  return s;
}

// Gives PlayText's figures on one line, plus each player's scores by deal. The keys keep the order
// in which they are set.
std::string PlayJson(const PlayReport& report) {
  using nlohmann::ordered_json;
  const PlayOptions& o = report.options;
  // Adding 0.0 turns a negative zero into a plain one: -0.00003 scales to -0.3, rounds to -0 and
  // comes out as 0.
  const auto rounded = [](double v) { return std::round(v * 1e4) / 1e4 + 0.0; };
  ordered_json doc;
  doc["deals"] = o.deals;
  doc["seed"] = o.seed;
  doc["seed_picked"] = o.seed_picked;
  doc["strength"] = o.strength;
  doc["search"] = o.search == expert::Search::kFull ? "full" : "adaptive";
  // Written just for a positive limit, so readers must accept that the key is absent.
  if (o.think_ms > 0) doc["think_ms"] = o.think_ms;
  doc["threads"] = o.threads;
  const double lines = static_cast<double>(o.deals) * expert::kLineCount;
  doc["players"] = ordered_json::array();
  for (const PlayerResult& p : report.players) {
    const Summary m = Summarize(Scores(p));
    // Shares here are fractions of 1, where the text has percentages: 0.421 against 42.1.
    ordered_json classes;
    for (int c = 1; c <= scoring::kHandClasses; ++c)
      classes[kClassNames[c]] = std::round(static_cast<double>(p.classes[c]) / lines * 1e6) / 1e6;
    doc["players"].push_back({{"name", p.name},
                              {"mean", rounded(m.mean)},
                              {"ci95", {rounded(m.mean - m.half_width), rounded(m.mean + m.half_width)}},
                              {"sd", rounded(m.sd)},
                              {"min", m.min},
                              {"max", m.max},
                              {"line_classes", classes},
                              {"scores", p.scores}});
  }
  const PlayerResult& expert = report.players.back();
  const Summary gain = Summarize(Differences(expert, report.players[1]));
  const double decisions = static_cast<double>(report.expert_decisions);
  doc["expert_minus_greedy"] = {{"mean", rounded(gain.mean)},
                                {"ci95", {rounded(gain.mean - gain.half_width), rounded(gain.mean + gain.half_width)}}};
  doc["expert_decisions"] = report.expert_decisions;
  doc["expert_rollouts"] = report.expert_rollouts;
  doc["seconds"] = std::round(report.wall_seconds * 1000) / 1000;
  doc["decisions_per_second"] = std::round(PerSecond(decisions, report.wall_seconds) * 10) / 10;
  doc["decisions_per_cpu_second"] = std::round(PerSecond(decisions, expert.cpu_seconds) * 10) / 10;
  return doc.dump() + "\n";
}

}  // namespace expert_tool
