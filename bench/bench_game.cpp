// The whole program on the headless host: start-up to the title screen, the cost
// of one key press during a hand, and whole hands per second. The headless host
// runs the scan-line clock without sleeping, so paced animations cost nothing here.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/talven.h"
#include "hosts/headless/headless.h"
#include "scratch_folder.h"

namespace {

void TypeHand(hosts::HeadlessHost& host) {
  for (int k = 1; k <= 24; ++k) host.Type(std::to_string(k) + "\r");
  host.Type(" ");
}

void StartToTitleScreen(benchmark::State& state) {
  ScratchFolder folder;
  uint64_t scanLines = 0;
  for (auto _ : state) {
    hosts::HeadlessHost host;
    hosts::RunSession(host, talven::Main);  // ends at the title screen's key wait
    scanLines = pc::ScanLines();
  }
  state.counters["vga_ms"] = static_cast<double>(scanLines) * 1000.0 / pc::kVga.scan_lines_per_second;
}
BENCHMARK(StartToTitleScreen)->Unit(benchmark::kMicrosecond);

// A run from its start through 24 box numbers (48 keys): the time is the
// whole run's, what an iteration costs; key_us is the time from the first key
// of the hand to the last, per key.
void KeyPressDuringAHand(benchmark::State& state) {
  ScratchFolder folder;
  double in_hand_s = 0;
  for (auto _ : state) {
    hosts::HeadlessHost host;
    std::chrono::steady_clock::time_point start;
    host.Type(" ").At([&] { start = std::chrono::steady_clock::now(); });
    for (int k = 1; k <= 24; ++k) host.Type(std::to_string(k) + "\r");
    hosts::RunSession(host, talven::Main);
    in_hand_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["key_us"] = in_hand_s * 1e6 / (48.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(KeyPressDuringAHand)->Unit(benchmark::kMicrosecond);

void HandsPerSecond(benchmark::State& state) {
  ScratchFolder folder;
  const int hands = 100;
  for (auto _ : state) {
    hosts::HeadlessHost host;
    host.Type(" ");
    TypeHand(host);
    host.Type("k").Type("n").Type("z");
    for (int h = 1; h < hands; ++h) {
      TypeHand(host);
      host.Type("k").Type("z");
    }
    host.Type("q");
    hosts::RunSession(host, talven::Main);
  }
  state.counters["hands"] = benchmark::Counter(static_cast<double>(hands) * static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
}
BENCHMARK(HandsPerSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
