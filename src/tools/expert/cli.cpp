/*
 * Runs the talven-expert commands: RunCli answers help and version requests itself and hands the
 * arguments after the command's name to Play, Rate or Learn. Each of these checks its options
 * before it starts work, so a bad command line ends in Usage and status 2. Results go to out, or
 * to the file an option names, while messages go to err; status 1 means that a file failed or held
 * no hand to rate. Play and Rate share their search options through ReadSearch. The seed picker,
 * core count, date and terminal facts come in through Environment.
 */
#include "tools/expert/cli.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>

#include "expert/board.h"
#include "expert/deal.h"
#include "expert/expert.h"
#include "expert/learn.h"
#include "expert/random.h"
#include "expert/rating.h"
#include "tools/expert/arguments.h"
#include "tools/expert/parallel.h"
#include "tools/expert/play.h"
#include "tools/expert/rate.h"
#include "tools/expert/rate_report.h"
#include "tools/expert/records.h"
#include "tools/expert/text.h"
#include "version.h"

namespace expert_tool {

namespace {

// Also returned by Rate when the file was read but no hand in it could be rated.
constexpr int kStatusFile = 1;
constexpr int kStatusUsage = 2;
// With a time budget and no --strength, the budget alone limits a decision.
constexpr uint64_t kStrengthWithBudget = 100000;
// Upper bound of --strength. It must stay within an int, as ReadSearch casts the value to one.
constexpr uint64_t kMostStrength = 1000000;

// Some defaults are repeated here as text, such as the 7 plays that Rate passes to WholeNumber, so
// a change there needs one here too.
const char kUsage[] =
    "usage: talven-expert play --deals N [--seed S] [SEARCH] [--threads T] [--json]\n"
    "                          [--record FILE] [--progress]\n"
    "       talven-expert rate FILE [--seed S] [--plays P] [SEARCH] [--threads T]\n"
    "                          [--json] [--progress]\n"
    "       talven-expert learn [--games N] [--seed S] [--rounds R] [--threads T]\n"
    "                           [--output FILE] [--progress]\n"
    "       talven-expert --help | --version\n"
    "\n"
    "play   plays N deals (seeded shuffles) with the expert and with three players\n"
    "       that do not search (each card in the first empty box; greedy by simple\n"
    "       rules; greedy by the learned values), and reports mean scores with 95 %\n"
    "       intervals, the expert's speed and the hand classes made. Without --seed\n"
    "       it picks a seed and prints it, so that the run can be repeated.\n"
    "       --record FILE appends the expert's hands to FILE as `talven --record`\n"
    "       does, so that they can be rated.\n"
    "rate   reads hands recorded by `talven --record FILE` and tells, for each card,\n"
    "       the box the expert would have chosen and the expected points your box\n"
    "       gave up, with its standard error; a mistake gives up more than 1 point\n"
    "       and more than 3 errors. It explains each mistake, plays the cards itself\n"
    "       P times (default 7) and sets your total against its median: what your\n"
    "       choices cost and what the cards did.\n"
    "learn  learns the line values of the rollout policy by self-play and writes\n"
    "       them as the C++ table src/expert/line_values_table.cpp.\n"
    "\n"
    "SEARCH, how the expert judges each card:\n"
    "--strength K     the most rollouts a box gets (default 1000); the search stops\n"
    "                 sooner when the best box is clear\n"
    "--think-ms MS    at most MS milliseconds a decision (the results then depend\n"
    "                 on the machine's speed)\n"
    "--search full    every box gets K rollouts, as a reference (default: adaptive)\n"
    "\n"
    "--threads T      threads to use (default: every core)\n"
    "--json           print the results as one JSON object\n"
    "--progress       a progress bar even when standard error is not a terminal\n"
    "An option's value may follow it or be joined to it: --deals 10, --deals=10.\n";

// Returns the status as well, so that a command can report a bad argument and leave in one
// statement.
int Usage(std::ostream& err, const std::string& error) {
  err << "talven-expert: " << Visible(error, {}) << "\n"
      << "Try 'talven-expert --help' for the commands and their options.\n";
  return kStatusUsage;
}

// The buffer bounds the result: a number needing more than 39 characters is cut short, not written
// past the end.
std::string Fixed(double v, int digits) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}

// The boolean tells whether the option takes a value. Seed, JSON and progress are here because
// play and rate both accept them; learn has a list of its own.
const std::vector<KnownOption> kSearchOptions = {{"--strength", true}, {"--think-ms", true}, {"--search", true},
                                                 {"--threads", true},  {"--seed", true},     {"--json", false},
                                                 {"--progress", false}};

// Takes the first list by value, so the shared list it is called with stays unchanged.
std::vector<KnownOption> With(std::vector<KnownOption> known, const std::vector<KnownOption>& more) {
  known.insert(known.end(), more.begin(), more.end());
  return known;
}

// The search options shared by play and rate.
struct SearchChoice {
  int strength = expert::kDefaultStrength;
  expert::Search search = expert::Search::kAdaptive;
  double think_ms = 0.0;
  int threads = 1;
};

// Reads the time budget first, because the default strength depends on it: --think-ms 500 alone
// gives a strength of 100000, while without a budget kDefaultStrength applies. An explicit
// --strength wins in both cases. On false, out may be partly filled and must not be used.
bool ReadSearch(const Arguments& a, const Environment& env, SearchChoice& out, std::string& error) {
  uint64_t strength = 0, think = 0, threads = 0;
  if (!WholeNumber(a, "--think-ms", 1, 3600000, 0, think, error)) return false;
  const uint64_t fallback = think > 0 ? kStrengthWithBudget : static_cast<uint64_t>(expert::kDefaultStrength);
  if (!WholeNumber(a, "--strength", 1, kMostStrength, fallback, strength, error) ||
      !WholeNumber(a, "--threads", 1, 1024, static_cast<uint64_t>(env.cores), threads, error))
    return false;
  out.strength = static_cast<int>(strength);
  out.think_ms = static_cast<double>(think);
  out.threads = static_cast<int>(threads);
  if (const auto it = a.values.find("--search"); it != a.values.end()) {
    if (it->second == "full") {
      out.search = expert::Search::kFull;
    } else if (it->second != "adaptive") {
      error = "--search must be adaptive or full, not \"" + it->second + "\"";
      return false;
    }
  }
  // A full search owes every box its K rollouts, which a time limit could not promise, so the two
  // are refused together.
  if (out.search == expert::Search::kFull && think > 0) {
    error = "--think-ms needs the adaptive search";
    return false;
  }
  return true;
}

// Plays the deals, prints the report and then, with --record, appends the expert's hands to the
// file. The report is printed before the first hand is appended, so a failing append does not lose
// it.
int Play(const std::vector<std::string>& args, const Environment& env, std::ostream& out, std::ostream& err) {
  Arguments a;
  std::string error;
  uint64_t deals = 0, seed = 0;
  SearchChoice search;
  if (!ParseArguments(args, With(kSearchOptions, {{"--deals", true}, {"--record", true}}), a, error) ||
      !WholeNumber(a, "--deals", 1, 100000000, std::nullopt, deals, error) ||
      !WholeNumber(a, "--seed", 0, UINT64_MAX, 0, seed, error) || !ReadSearch(a, env, search, error))
    return Usage(err, error);
  if (!a.positional.empty()) return Usage(err, "play takes no argument " + a.positional[0]);
  PlayOptions o;
  o.deals = static_cast<int64_t>(deals);
  // Whether the option was given decides, not its value: an explicit --seed 0 is kept, while the
  // fallback 0 is replaced by a picked seed.
  o.seed_picked = !a.Has("--seed");
  o.seed = o.seed_picked ? env.pick_seed() : seed;
  o.strength = search.strength;
  o.search = search.search;
  o.think_ms = search.think_ms;
  o.threads = search.threads;
  o.progress = a.Has("--progress") || env.stderr_is_terminal;
  // The record is opened first, so that a file that cannot be written is
  // told before the deals are played.
  RecordWriter record;
  const auto recordPath = a.values.find("--record");
  // The boxes are needed after the run only to write the record, so they are asked for only then.
  o.keep_boxes = recordPath != a.values.end();
  if (o.keep_boxes && !record.Open(recordPath->second, error)) {
    err << "talven-expert: " << Visible(error, {env.utf8}) << "\n";
    return kStatusFile;
  }
  const PlayReport report = RunPlay(o);
  out << (a.Has("--json") ? PlayJson(report) : PlayText(report));
  if (!o.keep_boxes) return 0;
  // The expert's hands as the game records a player's: a line a deal.
  const std::string date = env.today();
  // The cards are dealt again from the seed and the deal's index, so this call must deal exactly
  // as the run did, or the boxes would be paired with the wrong cards.
  for (size_t d = 0; d < report.expert_boxes.size(); ++d) {
    const expert::Deal deal = expert::DealCards(o.seed, d);
    HandRecord hand;
    hand.date = date;
    expert::Grid grid = expert::EmptyGrid();
    for (int n = 0; n < 25; ++n) {
      hand.cards[n] = expert::ToGameCard(deal[n]);
      // The report counts boxes from 0 and the record from 1, so box 0 is written as 1. The grid
      // below keeps the count from 0.
      hand.boxes[n] = report.expert_boxes[d][n] + 1;
      grid[report.expert_boxes[d][n]] = static_cast<int8_t>(deal[n]);
    }
    hand.total = expert::ScoreGrid(grid);
    if (!record.Append(RecordLine(hand), error)) {
      // Deals count from 0, so d is also the number of hands already appended: a failure at d = 3
      // leaves hands 0, 1 and 2 in the file.
      err << "talven-expert: " << Visible(error, {env.utf8}) << " (" << d << " of " << report.expert_boxes.size()
          << " hands recorded)\n";
      return kStatusFile;
    }
  }
  return 0;
}

// Reads recorded hands in batches, rates the parts of a batch in parallel and prints its hands in
// the order they were read. Unusable lines are counted and passed over; a read error ends the
// command at once, with the batches before it already printed.
int Rate(const std::vector<std::string>& args, const Environment& env, std::ostream& out, std::ostream& err) {
  Arguments a;
  std::string error;
  uint64_t seed = 0, plays = 0;
  SearchChoice search;
  if (!ParseArguments(args, With(kSearchOptions, {{"--plays", true}}), a, error) ||
      !WholeNumber(a, "--seed", 0, UINT64_MAX, 1, seed, error) || !WholeNumber(a, "--plays", 1, 99, 7, plays, error) ||
      !ReadSearch(a, env, search, error))
    return Usage(err, error);
  if (a.positional.size() != 1) return Usage(err, "rate needs one FILE");
  const Style style{env.utf8};
  const std::string path = a.positional[0];
  const RateOptions options{search.strength, search.search, search.think_ms, seed, static_cast<int>(plays)};
  const bool json = a.Has("--json");
  RecordReader reader;
  if (!reader.Open(path, error)) {
    err << "talven-expert: " << Visible(error, style) << "\n";
    return kStatusFile;
  }

  // Hands are read, rated and reported a batch at a time: the memory taken
  // does not grow with the file. Each hand is 25 cards and the expert's plays.
  const int items = 25 + options.plays;
  // Two hands per thread, but at least four: 1 thread takes 4 hands at a time, 8 threads take 16.
  const size_t batch = static_cast<size_t>(std::max(4, 2 * search.threads));
  RateSums sums;
  std::vector<SkippedLine> named;
  int skipped = 0;
  bool ended = false;
  while (!ended) {
    std::vector<HandRecord> hands;
    while (hands.size() < batch) {
      HandRecord hand;
      SkippedLine skip;
      const RecordReader::Got got = reader.Next(hand, skip, error);
      if (got == RecordReader::Got::kFailed) {
        err << "talven-expert: " << Visible(error, style) << "\n";
        return kStatusFile;
      }
      // Only the reading ends here. The hands already gathered are still rated below, and then the
      // outer loop stops.
      if (got == RecordReader::Got::kEnd) {
        ended = true;
        break;
      }
      if (got == RecordReader::Got::kHand) {
        hands.push_back(std::move(hand));
        continue;
      }
      // The first kNamedSkips skipped lines are named and kept for the JSON closing. The next one
      // brings a single notice, and later ones are only counted.
      if (++skipped <= kNamedSkips) {
        err << "talven-expert: " << SkippedText(path, skip, style) << "\n" << std::flush;
        named.push_back(skip);
      } else if (skipped == kNamedSkips + 1) {
        err << "talven-expert: " << Visible(path, style) << ": more lines skipped; they are counted, not named\n"
            << std::flush;
      }
    }
    // A batch is empty only when the input ended before it got a hand, so this leads out of the
    // loop.
    if (hands.empty()) continue;
    // Sized in full before the threads start. Each item then writes a slot of its own and no
    // vector grows, so the items need no lock for their results.
    std::vector<std::array<expert::CardRating, 25>> cards(hands.size());
    std::vector<std::vector<expert::ExpertPlay>> expertPlays(hands.size(),
                                                             std::vector<expert::ExpertPlay>(options.plays));
    // An item is one card or one play of one hand, so that a few hands can still occupy many
    // threads. With 7 plays a hand has 32 items: item 70 is card 6 of hand 2, and item 60 has n =
    // 28, which is play 3 of hand 1.
    RunParallel(static_cast<int64_t>(hands.size()) * items, search.threads,
                [&](int64_t item) {
                  const size_t h = static_cast<size_t>(item / items);
                  const int n = static_cast<int>(item % items);
                  const expert::PlayedHand played = Played(hands[h]);
                  const expert::RatingOptions o = RatingFor(options, hands[h]);
                  if (n < 25) cards[h][static_cast<size_t>(n)] = expert::RateCard(played, n, o);
                  else expertPlays[h][static_cast<size_t>(n - 25)] = expert::PlayCards(played, n - 25, o);
                },
                {a.Has("--progress") || env.stderr_is_terminal,
                 "parts of hands " + std::to_string(sums.hands + 1) + " to " +
                     std::to_string(sums.hands + static_cast<int>(hands.size()))});
    for (size_t h = 0; h < hands.size(); ++h) {
      // Moves the plays out of their slot, which is not read again.
      const expert::HandRating r = expert::Combine(Played(hands[h]), cards[h], std::move(expertPlays[h]));
      // The total of hands, not the position in the batch, marks the first hand, so the opening is
      // printed once for the whole file and later JSON hands get their comma. This works only
      // while sums.Add comes after the printing.
      if (sums.hands == 0) out << (json ? JsonOpening(options) : RateHeading(path, options, style));
      else if (json) out << ",\n";
      // Flushed hand by hand, so that output shows while later batches are still being rated.
      out << (json ? HandJson(hands[h], r) : HandText(hands[h], r, style)) << std::flush;
      sums.Add(r);
    }
  }
  // Nothing has gone to out in this case, not even the heading. The message tells apart lines that
  // were all skipped, a FIFO that delivered no bytes, and input without hands.
  if (sums.hands == 0) {
    err << "talven-expert: " << Visible(path, style) << ": "
        << (skipped > 0                            ? "no hand could be rated"
            : reader.fifo() && reader.bytes() == 0 ? "nothing came through the FIFO (it had no writer, or its "
                                                     "writer wrote nothing)"
                                                   : "no hands in the file")
        << "\n";
    return kStatusFile;
  }
  out << (json ? JsonClosing(named, skipped, sums) : SumsText(sums, skipped));
  return 0;
}

// Plays rounds of games by the current line values, derives new values from each round's
// statistics and writes out the values that scored best as C++ source, to --output or else to out.
int Learn(const std::vector<std::string>& args, const Environment& env, std::ostream& out, std::ostream& err) {
  Arguments a;
  std::string error;
  uint64_t games = 0, seed = 0, rounds = 0, threads = 0;
  if (!ParseArguments(args,
                      {{"--games", true},
                       {"--seed", true},
                       {"--rounds", true},
                       {"--threads", true},
                       {"--output", true},
                       {"--progress", false}},
                      a, error) ||
      !WholeNumber(a, "--games", 1000, 100000000, 200000, games, error) ||
      !WholeNumber(a, "--seed", 0, UINT64_MAX, 1, seed, error) ||
      !WholeNumber(a, "--rounds", 1, 100, 4, rounds, error) ||
      !WholeNumber(a, "--threads", 1, 1024, static_cast<uint64_t>(env.cores), threads, error))
    return Usage(err, error);
  if (!a.positional.empty()) return Usage(err, "learn takes no argument " + a.positional[0]);

  constexpr uint64_t kChunk = 1000;
  // Rounded up, so that a remainder gets a shorter chunk: 2500 games make 3 chunks of 1000, 1000
  // and 500.
  const uint64_t chunks = (games + kChunk - 1) / kChunk;
  // Each round plays by the values of the one before; the values whose play
  // scored best are kept, as a policy's own values need not make a better policy.
  expert::LineValues values = expert::SimpleRuleValues();
  expert::LineValues best = values;
  // No hand class scores below 0, so the first round's mean beats this and its values become the
  // first best.
  double bestMean = -1.0;
  for (uint64_t round = 0; round < rounds; ++round) {
    // One entry per chunk: the threads add to separate statistics, which are summed in chunk order
    // once all are done.
    std::vector<expert::LineStats> stats(chunks);
    // The round goes into the seed along with the user's, so a round's games follow from the
    // command line alone.
    const uint64_t roundSeed = expert::Mix(seed, round);
    RunParallel(static_cast<int64_t>(chunks), static_cast<int>(threads),
                [&](int64_t c) {
                  // Games are numbered across the whole round, so which games a chunk holds does
                  // not depend on the thread that runs it.
                  const uint64_t first = static_cast<uint64_t>(c) * kChunk;
                  const uint64_t count = std::min(kChunk, games - first);
                  expert::CollectLineStats(values, roundSeed, first, count, stats[static_cast<size_t>(c)]);
                },
                {a.Has("--progress") || env.stderr_is_terminal, "chunks of games"});
    expert::LineStats all;
    for (const expert::LineStats& s : stats) all.Add(s);
    const double mean = static_cast<double>(all.total) / static_cast<double>(all.deals);
    err << "round " << round + 1 << ": greedy by these values made " << Fixed(mean, 3) << " a deal\n";
    // The mean belongs to the values just played, so they are saved before the new ones replace
    // them. A tie keeps the earlier values.
    if (mean > bestMean) {
      bestMean = mean;
      best = values;
    }
    // The values made in the last round are never played and so never chosen: with 4 rounds the
    // candidates are the simple rules and the values from rounds 1 to 3.
    values = expert::ValuesFrom(all, values, 50);
  }
  values = best;
  // The command is spelled out with its defaults filled in, so that the table can be made again.
  // The thread count is left out, since it does not decide which games are played.
  const std::string source = expert::LineValuesSource(values, "talven-expert learn --games " + std::to_string(games) +
                                                                  " --seed " + std::to_string(seed) + " --rounds " +
                                                                  std::to_string(rounds));
  const auto output = a.values.find("--output");
  if (output == a.values.end()) {
    out << source;
    return 0;
  }
  std::ofstream file(output->second, std::ios::binary);
  file << source;
  // Closed before the test, because buffered text may reach the disk only now and a failed write
  // would otherwise go unnoticed.
  file.close();
  if (!file) {
    err << "talven-expert: cannot write " << Visible(output->second, {env.utf8}) << "\n";
    return kStatusFile;
  }
  return 0;
}

}  // namespace

// Expects args without the program's name, so args[0] is the command. An empty list is refused
// first, which the later use of args[0] relies on.
int RunCli(const std::vector<std::string>& args, const Environment& env, std::ostream& out, std::ostream& err) {
  if (args.empty()) return Usage(err, "a command is needed: play, rate or learn");
  // --help anywhere asks for the usage, whatever else the line holds.
  for (const std::string& a : args) {
    // What follows "--" is an argument and not an option, so a file named --help can still be
    // given after it.
    if (a == "--") break;
    // Checked before the commands parse their options, so "play --deals --help" prints the usage
    // and does not take --help as the number of deals.
    if (a == "--help" || a == "-h") {
      out << kUsage;
      return 0;
    }
  }
  const std::string& command = args[0];
  if (command == "help") {
    out << kUsage;
    return 0;
  }
  // Recognised only in the command's place; after a command it is left to that command's own
  // parsing.
  if (command == "--version") {
    if (args.size() > 1) return Usage(err, "--version takes nothing after it");
    out << "talven-expert " << TALVEN_VERSION << "\n";
    return 0;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "play") return Play(rest, env, out, err);
  if (command == "rate") return Rate(rest, env, out, err);
  if (command == "learn") return Learn(rest, env, out, err);
  return Usage(err, "unknown command " + command);
}

}  // namespace expert_tool
