#include "tools/expert/play.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "expert/board.h"
#include "expert/deal.h"
#include "expert/expert.h"
#include "expert/random.h"
#include "tools/expert/json.h"
#include "tools/expert/parallel.h"

namespace expert_tool {

namespace {

constexpr int kPlayers = 4;
constexpr const char* kClassNames[10] = {"",         "Bust",       "Pair",           "Two Pair",
                                         "Three of a Kind", "Straight", "Flush", "Full House",
                                         "Four of a Kind",  "Straight Flush"};
constexpr int kChoicesPerDeal = 24;  // the last card has one box left

struct DealResult {
  std::array<int, kPlayers> score{};
  std::array<std::array<uint8_t, expert::kLineCount>, kPlayers> classes{};
  double expert_seconds = 0.0;
};

std::vector<double> Scores(const PlayerResult& p) { return {p.scores.begin(), p.scores.end()}; }

std::string Fixed(double v, int digits) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}

}  // namespace

Summary Summarize(const std::vector<double>& values) {
  Summary s;
  const double n = static_cast<double>(values.size());
  if (values.empty()) return s;
  double sum = 0.0;
  for (double v : values) sum += v;
  s.mean = sum / n;
  double squares = 0.0;
  for (double v : values) squares += (v - s.mean) * (v - s.mean);
  s.sd = values.size() > 1 ? std::sqrt(squares / (n - 1.0)) : 0.0;
  s.half_width = 1.96 * s.sd / std::sqrt(n);
  s.min = *std::min_element(values.begin(), values.end());
  s.max = *std::max_element(values.begin(), values.end());
  return s;
}

PlayReport RunPlay(const PlayOptions& options) {
  const expert::LineValues simple = expert::SimpleRuleValues();
  const expert::LineValues& learned = expert::LearnedLineValues();
  std::vector<DealResult> results(static_cast<size_t>(options.deals));

  auto play = [&](int64_t d) {
    const expert::Deal deal = expert::DealCards(options.seed, static_cast<uint64_t>(d));
    const uint64_t searchSeed = expert::Mix(~options.seed, static_cast<uint64_t>(d));
    const expert::Chooser players[kPlayers] = {
        [](const expert::Board& b, int, int) { return expert::FirstEmptyBox(b.grid); },
        [&](const expert::Board& b, int card, int) { return expert::GreedyBox(b, card, simple); },
        [&](const expert::Board& b, int card, int) { return expert::GreedyBox(b, card, learned); },
        [&](const expert::Board& b, int card, int move) {
          return expert::ChooseBox(b.grid, card,
                                   {options.strength, expert::DecisionSeed(searchSeed, move), &learned});
        },
    };
    DealResult& r = results[static_cast<size_t>(d)];
    for (int p = 0; p < kPlayers; ++p) {
      const auto start = std::chrono::steady_clock::now();
      const expert::Grid grid = expert::PlayDeal(deal, players[p]);
      if (p == kPlayers - 1)
        r.expert_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const auto classes = expert::LineClasses(grid);
      for (int l = 0; l < expert::kLineCount; ++l) {
        r.classes[p][l] = static_cast<uint8_t>(classes[l]);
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

  const std::string names[kPlayers] = {"first empty box", "greedy, simple rules",
                                       "greedy, learned values",
                                       "expert, " + std::to_string(options.strength) + " rollouts/box"};
  for (int p = 0; p < kPlayers; ++p) {
    PlayerResult pr;
    pr.name = names[p];
    for (const DealResult& r : results) {
      pr.scores.push_back(r.score[p]);
      for (uint8_t c : r.classes[p]) ++pr.classes[c];
      if (p == kPlayers - 1) pr.busy_seconds += r.expert_seconds;
    }
    report.players.push_back(std::move(pr));
  }
  return report;
}

namespace {

std::vector<double> Differences(const PlayerResult& a, const PlayerResult& b) {
  std::vector<double> d;
  for (size_t i = 0; i < a.scores.size(); ++i) d.push_back(a.scores[i] - b.scores[i]);
  return d;
}

}  // namespace

std::string PlayText(const PlayReport& report) {
  const PlayOptions& o = report.options;
  std::string s = "talven-expert play: " + std::to_string(o.deals) + " deals, seed " + std::to_string(o.seed) +
                  ", strength " + std::to_string(o.strength) + ", " + std::to_string(o.threads) +
                  " threads\n\n";
  char line[200];
  std::snprintf(line, sizeof line, "%-30s %8s  %-17s %6s %5s %5s\n", "player", "mean", "95% interval", "sd",
                "min", "max");
  s += line;
  for (const PlayerResult& p : report.players) {
    const Summary m = Summarize(Scores(p));
    std::snprintf(line, sizeof line, "%-30s %8.2f  %7.2f .. %7.2f %6.2f %5.0f %5.0f\n", p.name.c_str(), m.mean,
                  m.mean - m.half_width, m.mean + m.half_width, m.sd, m.min, m.max);
    s += line;
  }
  const PlayerResult& expert = report.players.back();
  const Summary gain = Summarize(Differences(expert, report.players[1]));
  std::snprintf(line, sizeof line, "\nexpert minus greedy (simple rules), same deals: %+.2f, 95%% interval %+.2f .. %+.2f\n",
                gain.mean, gain.mean - gain.half_width, gain.mean + gain.half_width);
  s += line;
  const double decisions = static_cast<double>(report.expert_decisions);
  std::snprintf(line, sizeof line, "expert: %lld decisions in %.1f s, %.0f decisions/s (%.0f per thread)\n",
                static_cast<long long>(report.expert_decisions), report.wall_seconds,
                decisions / report.wall_seconds,
                expert.busy_seconds > 0 ? decisions / expert.busy_seconds : 0.0);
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
  for (int c = 9; c >= 1; --c) {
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

std::string PlayJson(const PlayReport& report) {
  const PlayOptions& o = report.options;
  std::string s = "{\"deals\":" + std::to_string(o.deals) + ",\"seed\":" + std::to_string(o.seed) +
                  ",\"strength\":" + std::to_string(o.strength) + ",\"threads\":" + std::to_string(o.threads) +
                  ",\"players\":[";
  const double lines = static_cast<double>(o.deals) * expert::kLineCount;
  for (size_t i = 0; i < report.players.size(); ++i) {
    const PlayerResult& p = report.players[i];
    const Summary m = Summarize(Scores(p));
    if (i) s += ",";
    s += "{\"name\":" + Quote(p.name) + ",\"mean\":" + Fixed(m.mean, 4) + ",\"ci95\":[" +
         Fixed(m.mean - m.half_width, 4) + "," + Fixed(m.mean + m.half_width, 4) + "],\"sd\":" + Fixed(m.sd, 4) +
         ",\"min\":" + Number(m.min) + ",\"max\":" + Number(m.max) + ",\"line_classes\":{";
    for (int c = 1; c <= 9; ++c) {
      if (c > 1) s += ",";
      s += Quote(kClassNames[c]) + ":" + Fixed(static_cast<double>(p.classes[c]) / lines, 6);
    }
    s += "}}";
  }
  const PlayerResult& expert = report.players.back();
  const Summary gain = Summarize(Differences(expert, report.players[1]));
  const double decisions = static_cast<double>(report.expert_decisions);
  s += "],\"expert_minus_greedy\":{\"mean\":" + Fixed(gain.mean, 4) + ",\"ci95\":[" +
       Fixed(gain.mean - gain.half_width, 4) + "," + Fixed(gain.mean + gain.half_width, 4) + "]}" +
       ",\"expert_decisions\":" + std::to_string(report.expert_decisions) +
       ",\"seconds\":" + Fixed(report.wall_seconds, 3) +
       ",\"decisions_per_second\":" + Fixed(decisions / report.wall_seconds, 1) +
       ",\"decisions_per_second_per_thread\":" +
       Fixed(expert.busy_seconds > 0 ? decisions / expert.busy_seconds : 0.0, 1) + "}\n";
  return s;
}

}  // namespace expert_tool
