// The speaker's synthesis, without a device: the cost of rendering a second of
// each of the game's tones (and of the lowest tone the timer gives, the most
// harmonics), and how clean the band-limited square is: the energy that folds
// below the 5000 Hz blip's fundamental against the fundamental, at 44.1 and
// 48 kHz, next to a plain (not band-limited) square sampled the same way.
//
//   build/release/bench/bench_speaker
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "hosts/common/speaker_synth.h"
#include "speaker/analysis.h"

namespace {

// One second of a tone at 48 kHz, in the device's 256-sample buffers.
void BM_RenderOneSecond(benchmark::State& state) {
  const auto freq_hz = static_cast<uint32_t>(state.range(0));
  std::vector<float> buffer(256);
  for (auto _ : state) {
    hosts::SpeakerSynth synth(48000, 0.125f);
    synth.Add(pc::Tone{freq_hz, 1'000'000, false, 0}, 0);
    for (int i = 0; i < 48000 / 256; ++i) {
      synth.Render(buffer);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * (48000 / 256) * 256);
  state.SetLabel("items: samples; time: per second of audio");
}
BENCHMARK(BM_RenderOneSecond)->Arg(400)->Arg(1976)->Arg(5000)->Arg(19)->Unit(benchmark::kMillisecond);

void BM_AliasingOf5000Hz(benchmark::State& state) {
  const int rate = static_cast<int>(state.range(0));
  const double hz = hosts::SoundedHz(5000, rate);
  std::vector<float> band_limited(65536), plain(65536);
  double band_limited_db = 0, plain_db = 0;
  for (auto _ : state) {
    hosts::SpeakerSynth synth(rate, 0.5f);
    synth.Add(pc::Tone{5000, 2'000'000, false, 0}, 0);
    synth.Render(band_limited);
    for (size_t i = 0; i < plain.size(); ++i) {
      const double cycles = (static_cast<double>(i) + 0.5) * hz / rate;
      plain[i] = cycles - std::floor(cycles) < 0.5 ? 0.5f : -0.5f;
    }
    band_limited_db = audio_analysis::EnergyBelowFundamentalDb(band_limited, rate, hz);
    plain_db = audio_analysis::EnergyBelowFundamentalDb(plain, rate, hz);
  }
  state.counters["below_fundamental_dB"] = band_limited_db;
  state.counters["plain_square_dB"] = plain_db;
}
BENCHMARK(BM_AliasingOf5000Hz)->Arg(44100)->Arg(48000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
