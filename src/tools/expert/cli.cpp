#include "tools/expert/cli.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>

#include "expert/learn.h"
#include "expert/random.h"
#include "tools/expert/json.h"
#include "tools/expert/parallel.h"
#include "tools/expert/play.h"
#include "tools/expert/rate.h"
#include "tools/expert/records.h"

namespace expert_tool {

namespace {

constexpr int kPlayStrength = 100;
constexpr int kRateStrength = 200;  // a file of hands is small: judge each card finely
constexpr int kStatusFile = 1;
constexpr int kStatusUsage = 2;

const char kUsage[] =
    "usage: talven-expert play --deals N --seed S [--strength K] [--threads T] [--json] [--progress]\n"
    "       talven-expert rate FILE [--strength K] [--seed S] [--threads T] [--json] [--progress]\n"
    "       talven-expert learn [--games N] [--seed S] [--rounds R] [--threads T] [--output FILE]\n"
    "\n"
    "play   plays N deals (seeded shuffles) with the expert and with two baselines (each card\n"
    "       in the first empty box; a greedy player by simple rules) and the learned greedy\n"
    "       policy, and reports mean scores with 95 % intervals and the hand classes made.\n"
    "rate   reads hands recorded by `talven --record FILE` and tells, for each card, the\n"
    "       box the expert would have chosen and the expected points your box gave up.\n"
    "learn  learns the line values of the rollout policy by self-play and writes them as\n"
    "       the C++ table src/expert/line_values_table.cpp.\n"
    "\n"
    "--strength K  rollouts per empty box for each decision (default 100 for play, 200 for rate)\n"
    "--threads T   threads to use (default: every core)\n"
    "--json        print the results as one JSON object\n"
    "--progress    draw the progress bar even when standard error is not a terminal\n";

// Options after the subcommand: --name value, or flags.
struct Parsed {
  std::map<std::string, std::string> values;
  std::vector<std::string> positional;
  bool json = false;
  bool progress = false;
};

bool Parse(const std::vector<std::string>& args, const std::vector<std::string>& valued, Parsed& p,
           std::string& error) {
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--json") {
      p.json = true;
    } else if (a == "--progress") {
      p.progress = true;
    } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      bool known = false;
      for (const std::string& v : valued) known |= v == a;
      if (!known) {
        error = "unknown option " + a;
        return false;
      }
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      p.values[a] = args[++i];
    } else {
      p.positional.push_back(a);
    }
  }
  return true;
}

// A whole number in [low, high] from option name, or fallback when absent.
bool Number(const Parsed& p, const std::string& name, uint64_t low, uint64_t high,
            std::optional<uint64_t> fallback, uint64_t& out, std::string& error) {
  const auto it = p.values.find(name);
  if (it == p.values.end()) {
    if (!fallback) {
      error = name + " is required";
      return false;
    }
    out = *fallback;
    return true;
  }
  const std::string& text = it->second;
  uint64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) {
    error = name + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
            ", not \"" + text + "\"";
    return false;
  }
  out = v;
  return true;
}

int Usage(std::ostream& err, const std::string& error) {
  err << "talven-expert: " << error << "\n" << kUsage;
  return kStatusUsage;
}

int Play(const std::vector<std::string>& args, const Environment& env, std::ostream& out, std::ostream& err) {
  Parsed p;
  std::string error;
  uint64_t deals = 0, seed = 0, strength = 0, threads = 0;
  if (!Parse(args, {"--deals", "--seed", "--strength", "--threads"}, p, error) ||
      !Number(p, "--deals", 1, 100000000, std::nullopt, deals, error) ||
      !Number(p, "--seed", 0, UINT64_MAX, std::nullopt, seed, error) ||
      !Number(p, "--strength", 1, 1000000, kPlayStrength, strength, error) ||
      !Number(p, "--threads", 1, 1024, static_cast<uint64_t>(env.cores), threads, error))
    return Usage(err, error);
  if (!p.positional.empty()) return Usage(err, "play takes no argument " + p.positional[0]);
  PlayOptions o;
  o.deals = static_cast<int64_t>(deals);
  o.seed = seed;
  o.strength = static_cast<int>(strength);
  o.threads = static_cast<int>(threads);
  o.progress = p.progress || env.stderr_is_terminal;
  const PlayReport report = RunPlay(o);
  out << (p.json ? PlayJson(report) : PlayText(report));
  return 0;
}

std::string Fixed(double v, int digits) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}

int Rate(const std::vector<std::string>& args, const Environment& env, std::ostream& out, std::ostream& err) {
  Parsed p;
  std::string error;
  uint64_t seed = 0, strength = 0, threads = 0;
  if (!Parse(args, {"--seed", "--strength", "--threads"}, p, error) ||
      !Number(p, "--seed", 0, UINT64_MAX, 1, seed, error) ||
      !Number(p, "--strength", 1, 1000000, kRateStrength, strength, error) ||
      !Number(p, "--threads", 1, 1024, static_cast<uint64_t>(env.cores), threads, error))
    return Usage(err, error);
  if (p.positional.size() != 1) return Usage(err, "rate needs one FILE");
  std::vector<HandRecord> hands;
  if (!ReadRecords(p.positional[0], hands, error)) {
    err << "talven-expert: " << error << "\n";
    return kStatusFile;
  }

  // Per hand: 25 cards rated, then the expert's own play of them.
  constexpr int kItems = 26;
  const int k = static_cast<int>(strength);
  std::vector<CardRating> ratings(hands.size() * 25);
  std::vector<int> expertTotals(hands.size());
  RunParallel(
      static_cast<int64_t>(hands.size()) * kItems, static_cast<int>(threads),
      [&](int64_t item) {
        const size_t h = static_cast<size_t>(item / kItems);
        const int n = static_cast<int>(item % kItems);
        const uint64_t handSeed = HandSeed(seed, hands[h].line);
        if (n < 25)
          ratings[h * 25 + static_cast<size_t>(n)] = RateCard(hands[h], n, k, handSeed);
        else
          expertTotals[h] = ExpertTotal(hands[h], k, handSeed);
      },
      {p.progress || env.stderr_is_terminal, "decisions"});

  if (p.json) {
    out << "{\"strength\":" << k << ",\"seed\":" << seed << ",\"hands\":[";
    for (size_t h = 0; h < hands.size(); ++h) {
      const HandRecord& r = hands[h];
      double givenUp = 0.0;
      out << (h ? "," : "") << "{\"line\":" << r.line << ",\"date\":" << Quote(r.date)
          << ",\"replay\":" << (r.replay ? "true" : "false") << ",\"hidden\":" << (r.hidden ? "true" : "false")
          << ",\"cards\":[";
      for (int n = 0; n < 25; ++n) {
        const CardRating& c = ratings[h * 25 + static_cast<size_t>(n)];
        givenUp += c.given_up;
        out << (n ? "," : "") << "{\"card\":" << Quote(CardText(c.card)) << ",\"box\":" << c.player_box
            << ",\"expert_box\":" << c.expert_box << ",\"expected\":" << Fixed(c.player_expected, 4)
            << ",\"expert_expected\":" << Fixed(c.expert_expected, 4) << ",\"given_up\":" << Fixed(c.given_up, 4)
            << "}";
      }
      out << "],\"total\":" << r.total << ",\"expert_total\":" << expertTotals[h]
          << ",\"given_up\":" << Fixed(givenUp, 4) << "}";
    }
    out << "]}\n";
    return 0;
  }

  out << "talven-expert rate: " << p.positional[0] << ", strength " << k << ", seed " << seed << "\n";
  int playerSum = 0, expertSum = 0;
  double givenUpSum = 0.0;
  char line[160];
  for (size_t h = 0; h < hands.size(); ++h) {
    const HandRecord& r = hands[h];
    out << "\nhand on line " << r.line << ", " << r.date << (r.replay ? ", instant replay" : "")
        << (r.hidden ? ", hidden" : "") << "\n";
    std::snprintf(line, sizeof line, "%5s %-5s %5s %7s %10s %10s %9s\n", "card", "", "box", "expert",
                  "expected", "expert's", "given up");
    out << line;
    double givenUp = 0.0;
    for (int n = 0; n < 25; ++n) {
      const CardRating& c = ratings[h * 25 + static_cast<size_t>(n)];
      givenUp += c.given_up;
      std::snprintf(line, sizeof line, "%5d %-5s %5d %7d %10.2f %10.2f %9.2f%s\n", n + 1, CardText(c.card).c_str(),
                    c.player_box, c.expert_box, c.player_expected, c.expert_expected, c.given_up,
                    c.player_box == c.expert_box ? "" : "  *");
      out << line;
    }
    std::snprintf(line, sizeof line, "your total %d; the expert's on the same cards %d; expected points given up %.2f\n",
                  r.total, expertTotals[h], givenUp);
    out << line;
    playerSum += r.total;
    expertSum += expertTotals[h];
    givenUpSum += givenUp;
  }
  if (hands.size() > 1) {
    std::snprintf(line, sizeof line, "\n%zu hands: your total %d (mean %.2f); the expert's %d (mean %.2f); given up %.2f\n",
                  hands.size(), playerSum, playerSum / static_cast<double>(hands.size()), expertSum,
                  expertSum / static_cast<double>(hands.size()), givenUpSum);
    out << line;
  }
  return 0;
}

int Learn(const std::vector<std::string>& args, const Environment& env, std::ostream& out, std::ostream& err) {
  Parsed p;
  std::string error;
  uint64_t games = 0, seed = 0, rounds = 0, threads = 0;
  if (!Parse(args, {"--games", "--seed", "--rounds", "--threads", "--output"}, p, error) ||
      !Number(p, "--games", 1000, 100000000, 200000, games, error) ||
      !Number(p, "--seed", 0, UINT64_MAX, 1, seed, error) ||
      !Number(p, "--rounds", 1, 100, 4, rounds, error) ||
      !Number(p, "--threads", 1, 1024, static_cast<uint64_t>(env.cores), threads, error))
    return Usage(err, error);
  if (!p.positional.empty()) return Usage(err, "learn takes no argument " + p.positional[0]);

  constexpr uint64_t kChunk = 1000;
  const uint64_t chunks = (games + kChunk - 1) / kChunk;
  // Each round plays by the values of the one before; the values whose play
  // scored best are kept, as a policy's own values need not make a better policy.
  expert::LineValues values = expert::SimpleRuleValues();
  expert::LineValues best = values;
  double bestMean = -1.0;
  for (uint64_t round = 0; round < rounds; ++round) {
    std::vector<expert::LineStats> stats(chunks);
    const uint64_t roundSeed = expert::Mix(seed, round);
    RunParallel(
        static_cast<int64_t>(chunks), static_cast<int>(threads),
        [&](int64_t c) {
          const uint64_t first = static_cast<uint64_t>(c) * kChunk;
          const uint64_t count = std::min(kChunk, games - first);
          expert::CollectLineStats(values, roundSeed, first, count, stats[static_cast<size_t>(c)]);
        },
        {p.progress || env.stderr_is_terminal, "chunks of games"});
    expert::LineStats all;
    for (const expert::LineStats& s : stats) all.Add(s);
    const double mean = static_cast<double>(all.total) / static_cast<double>(all.deals);
    err << "round " << round + 1 << ": greedy by these values made " << Fixed(mean, 3) << " a deal\n";
    if (mean > bestMean) {
      bestMean = mean;
      best = values;
    }
    values = expert::ValuesFrom(all, values, 50);
  }
  values = best;
  const std::string source = expert::LineValuesSource(
      values, "talven-expert learn --games " + std::to_string(games) + " --seed " + std::to_string(seed) +
                  " --rounds " + std::to_string(rounds));
  const auto output = p.values.find("--output");
  if (output == p.values.end()) {
    out << source;
    return 0;
  }
  std::ofstream file(output->second, std::ios::binary);
  file << source;
  file.close();
  if (!file) {
    err << "talven-expert: cannot write " << output->second << "\n";
    return kStatusFile;
  }
  return 0;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, const Environment& env, std::ostream& out,
           std::ostream& err) {
  if (args.empty()) return Usage(err, "a command is needed: play, rate or learn");
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    out << kUsage;
    return 0;
  }
  if (command == "play") return Play(args, env, out, err);
  if (command == "rate") return Rate(args, env, out, err);
  if (command == "learn") return Learn(args, env, out, err);
  return Usage(err, "unknown command " + command);
}

}  // namespace expert_tool
