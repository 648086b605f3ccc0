// From Play to the device: the time from handing the speaker a tone until the
// first device buffer that carries it has been rendered, with the device
// paused beforehand as it is between the game's sounds. On SDL's disk driver
// (writing to /dev/null), which asks for buffers at the pace a sound card
// would; a real card adds its own latency (about two buffers of SDL's, plus
// the sound server's) on top.
//
//   build/release/bench/bench_speaker_device
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "hosts/common/speaker.h"

namespace {

void BM_PlayToFirstSound(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  hosts::Speaker speaker;
  if (!speaker.Open(50)) {
    state.SkipWithError("no audio device");
    return;
  }
  using Clock = std::chrono::steady_clock;
  std::mt19937 random(1);
  std::vector<double> latencies_ms;
  uint64_t machine_us = 0;
  for (auto _ : state) {
    state.PauseTiming();
    while (!speaker.waiting()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Anywhere in the device's cycle.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20'000));
    state.ResumeTiming();
    const uint64_t before = speaker.sounding_buffers();
    const Clock::time_point played = Clock::now();
    speaker.Play(pc::Tone{1976, 10'000, true, machine_us}, machine_us);
    while (speaker.sounding_buffers() == before) {
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - played).count();
    latencies_ms.push_back(ms);
    state.SetIterationTime(ms / 1000);
    machine_us += 1'000'000;
  }
  speaker.Close();
  if (latencies_ms.empty()) return;
  std::sort(latencies_ms.begin(), latencies_ms.end());
  const auto at = [&](double share) {
    return latencies_ms[static_cast<size_t>(share * static_cast<double>(latencies_ms.size() - 1))];
  };
  state.counters["median_ms"] = at(0.5);
  state.counters["p95_ms"] = at(0.95);
  state.counters["worst_ms"] = latencies_ms.back();
  state.counters["buffer_ms"] = 1000.0 * hosts::Speaker::kBufferFrames / hosts::Speaker::kSampleRate;
}
BENCHMARK(BM_PlayToFirstSound)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
