/*
 * Pins the speaker synthesiser to the sample: which pitch the timer's divisor gives or silences,
 * how loud a volume is, where tones start and stop in the output, and what shape the wave has. The
 * rendering tests queue tones with Add, passing the machine's clock, and pull sound out with
 * Render; Runs wraps that loop and reduces the output to spans of non-zero samples. Each synth is
 * built fresh, since its position and queue carry over from call to call.
 */
#include "hosts/common/speaker_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "speaker/analysis.h"

namespace {

using hosts::SpeakerSynth;

TEST(SpeakerSynth, TheTimersDivisor) {
  struct Case {
    uint32_t freq_hz;
    uint32_t divisor;
    double at_48k_hz;  // 0: silent
    double at_44k1_hz;
  };
  // The divisor is 1193182 over the frequency, rounded to the nearest, and the sounded pitch is
  // 1193182 over that divisor: 1193182 / 1976 = 603.8 gives 604, which sounds at 1975.467. Asking
  // for 20000 sounds at 19886.367, past 0.45 * 44100 = 19845 but under 0.45 * 48000 = 21600.
  const Case cases[] = {
      {1976, 604, 1975.467, 1975.467},  // B of octave 4
      {1760, 678, 1759.856, 1759.856},  // A of octave 4
      {5000, 239, 4992.393, 4992.393},  // the question's blip
      {400, 2983, 399.994, 399.994},    // the fanfare
      {600, 1989, 599.891, 599.891},
      {800, 1491, 800.256, 800.256},
      {1000, 1193, 1000.152, 1000.152},
      {19, 62799, 19.000, 19.000},  // the lowest the timer divides to
      {18, 0, 0, 0},                // a divisor above 65,535
      {0, 0, 0, 0},                 // a rest
      {20000, 60, 19886.367, 0},    // above 0.45 of 44.1 kHz
      {25000, 48, 0, 0},            // above 20 kHz
      {1193182, 1, 0, 0},
      {3000000, 0, 0, 0},  // beyond the timer: divisor 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freq_hz);
    EXPECT_EQ(hosts::PitDivisor(c.freq_hz), c.divisor);
    EXPECT_NEAR(hosts::SoundedHz(c.freq_hz, 48000), c.at_48k_hz, 0.001);
    EXPECT_NEAR(hosts::SoundedHz(c.freq_hz, 44100), c.at_44k1_hz, 0.001);
  }
}

TEST(SpeakerSynth, VolumeTaper) {
  // The level is half the square of the volume's fraction: 50 gives 0.5 * 0.5 * 0.5 = 0.125.
  // Volumes outside 0 to 100 are clamped.
  const std::pair<int, float> cases[] = {{0, 0.0f}, {10, 0.005f}, {50, 0.125f}, {100, 0.5f}, {-5, 0.0f}, {150, 0.5f}};
  for (const auto& [volume, level] : cases) EXPECT_FLOAT_EQ(hosts::LevelForVolume(volume), level) << volume;
}

// One tone as handed over: the machine's start and length, and the machine's
// now; render_before samples are rendered before it is added.
struct Step {
  uint32_t freq_hz;
  uint64_t start_us;
  uint32_t duration_us;
  uint64_t now_us;
  int64_t render_before = 0;
};

// The stretches [first, end) of non-silent samples, rendering in device-sized buffers.
std::vector<std::pair<int64_t, int64_t>> Runs(int rate, const std::vector<Step>& steps, int64_t total) {
  SpeakerSynth synth(rate, 0.5f);
  std::vector<float> out;
  const auto render = [&](int64_t n) {
    while (n > 0) {
      std::vector<float> buffer(static_cast<size_t>(std::min<int64_t>(n, 256)));
      synth.Render(buffer);
      out.insert(out.end(), buffer.begin(), buffer.end());
      n -= static_cast<int64_t>(buffer.size());
    }
  };
  for (const Step& s : steps) {
    render(s.render_before);
    // Tone takes the length before the start, the reverse of Step.
    synth.Add(pc::Tone{s.freq_hz, s.duration_us, false, s.start_us}, s.now_us);
  }
  render(total - static_cast<int64_t>(out.size()));
  std::vector<std::pair<int64_t, int64_t>> runs;
  for (int64_t i = 0; i < total; ++i) {
    // Silence means exactly 0, so a single zero inside a tone would split its run, while tones
    // that meet without a gap merge into one.
    if (out[static_cast<size_t>(i)] == 0) continue;
    if (!runs.empty() && runs.back().second == i) {
      runs.back().second = i + 1;
    } else {
      runs.push_back({i, i + 1});
    }
  }
  return runs;
}

TEST(SpeakerSynth, ToneStartsAndLengthsToTheSample) {
  struct Case {
    const char* what;
    int rate;
    std::vector<Step> steps;
    std::vector<std::pair<int64_t, int64_t>> runs;
  };
  // At 44.1 kHz, 87.5 ms is 3858.75 samples, so the first tone ends at 3859; the second ends at
  // 187.5 ms, 8268.75, so at 8269. In the overlap case the second tone waits until 4800 and ends
  // at 5280; the third was due 5 ms after the second's own end, 240 samples, so it starts at 5520.
  const Case cases[] = {
      {"a refusal beep twice: 87.5 ms of sound, 12.5 ms of silence",
       48000,
       {{1976, 5'000'000, 87'500, 5'000'000},
        {0, 5'087'500, 12'500, 5'000'000},
        {1976, 5'100'000, 87'500, 5'000'000},
        {0, 5'187'500, 12'500, 5'000'000}},
       {{0, 4200}, {4800, 9000}}},
      {"at 44.1 kHz the ends are rounded from the machine's clock, without drift",
       44100,
       {{1976, 0, 87'500, 0}, {0, 87'500, 12'500, 0}, {1976, 100'000, 87'500, 0}},
       {{0, 3859}, {4410, 8269}}},
      {"idle: the machine's now is the next sample out",
       48000,
       {{1976, 2'010'000, 20'000, 2'000'000, 1000}},
       {{1000 + 480, 1000 + 480 + 960}}},
      {"busy: a gap on the machine's clock stays exact",
       48000,
       {{1976, 0, 100'000, 0}, {1976, 150'000, 20'000, 20'000, 1000}},
       {{0, 4800}, {7200, 8160}}},
      {"an overlap is put after the tone before; the one after it keeps its distance",
       48000,
       {{1976, 0, 100'000, 0}, {1760, 50'000, 10'000, 0}, {1976, 65'000, 10'000, 0}},
       {{0, 5280}, {5520, 6000}}},
      {"a start already past sounds at once", 48000, {{1976, 0, 10'000, 10'000, 500}}, {{500, 980}}},
      {"silent tones take their time: a rest, below 19 Hz, above 20 kHz",
       48000,
       {{0, 0, 10'000, 0}, {18, 10'000, 10'000, 0}, {30000, 20'000, 10'000, 0}, {1976, 30'000, 10'000, 0}},
       {{1440, 1920}}},
      {"fanfare: four tones without gaps",
       48000,
       {{400, 0, 16'484, 0}, {600, 16'484, 16'484, 0}, {800, 32'968, 16'484, 0}, {1000, 49'452, 16'484, 0}},
       {{0, 3165}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Runs(c.rate, c.steps, 20000), c.runs) << c.what;
  }
}

TEST(SpeakerSynth, IdleRenderAndClear) {
  SpeakerSynth synth(48000, 0.5f);
  std::vector<float> buffer(256);
  EXPECT_TRUE(synth.Idle());
  EXPECT_FALSE(synth.Render(buffer));
  synth.Add(pc::Tone{1976, 10'000, false, 0}, 0);  // 480 samples
  EXPECT_FALSE(synth.Idle());
  EXPECT_TRUE(synth.Render(buffer));
  EXPECT_TRUE(synth.Render(buffer));
  EXPECT_TRUE(synth.Idle());
  // Render moves the position on even when idle: the first, empty call took it to 256, where the
  // tone began because its start equalled now. Three buffers make 768.
  EXPECT_EQ(synth.position(), 768);  // the tone took samples 256 to 736
  EXPECT_FALSE(synth.Render(buffer));

  synth.Add(pc::Tone{1976, 100'000, false, 20'000}, 20'000);
  synth.Clear();
  EXPECT_TRUE(synth.Idle());
  EXPECT_FALSE(synth.Render(buffer));
  for (float s : buffer) ASSERT_EQ(s, 0.0f);
}

TEST(SpeakerSynth, SquareWaveLevelAndShape) {
  // 400 Hz at 48 kHz: 120 samples a period, high first, at the level within
  // the ripple of the harmonics' cut-off.
  SpeakerSynth synth(48000, 0.25f);
  synth.Add(pc::Tone{400, 100'000, false, 0}, 0);
  std::vector<float> out(4800);
  synth.Render(out);
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::abs(s));
  EXPECT_LT(peak, 0.25f * 1.2f);
  // Cutting the harmonics makes the wave overshoot at its edges; a plain square would peak at
  // exactly 0.25 and fail here.
  EXPECT_GT(peak, 0.25f);
  for (int period = 0; period < 3; ++period) {
    EXPECT_NEAR(out[static_cast<size_t>(period * 120 + 30)], 0.25f, 0.025f);
    EXPECT_NEAR(out[static_cast<size_t>(period * 120 + 90)], -0.25f, 0.025f);
  }
}

TEST(SpeakerSynth, BandLimitedNothingFoldsBelowTheFundamental) {
  // The 5000 Hz blip, steady, at both usual rates; a plain square wave sampled
  // at the same points shows what the measure finds when harmonics fold back.
  for (int rate : {44100, 48000}) {
    SCOPED_TRACE(rate);
    const double hz = hosts::SoundedHz(5000, rate);
    SpeakerSynth synth(rate, 0.5f);
    // Two seconds are 88,200 samples at 44.1 kHz, more than the 65,536 analysed, so no silence
    // enters the measure.
    synth.Add(pc::Tone{5000, 2'000'000, false, 0}, 0);
    std::vector<float> band_limited(65536), plain(65536);
    synth.Render(band_limited);
    for (size_t i = 0; i < plain.size(); ++i) {
      const double cycles = (static_cast<double>(i) + 0.5) * hz / rate;
      plain[i] = cycles - std::floor(cycles) < 0.5 ? 0.5f : -0.5f;
    }
    EXPECT_LT(audio_analysis::EnergyBelowFundamentalDb(band_limited, rate, hz), -40);
    // Shows that the measure can see folding at all. The ninth harmonic, 44,931.5 Hz, folds to
    // 831.5 Hz at 44.1 kHz and to 3,068.5 Hz at 48 kHz, both below the fundamental.
    EXPECT_GT(audio_analysis::EnergyBelowFundamentalDb(plain, rate, hz), -40);
  }
}

}  // namespace
