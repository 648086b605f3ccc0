/*
 * Turns tones stamped with the machine's clock into audio samples. Add finds a tone's first and
 * last sample through the anchor, one machine time paired with one sample number, and gets its
 * pitch and harmonic count from WaveFor. Render then walks the queue, sums those harmonics for
 * each sample and moves position_ on. Add starts no tone before end_, so the queue stays in order
 * without overlap, and Render relies on that.
 */
#include "hosts/common/speaker_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hosts {

namespace {

// n / 1,000,000 rounded to the nearest, halves away from zero.
int64_t RoundedMillionth(int64_t n) { return n >= 0 ? (n + 500'000) / 1'000'000 : -((-n + 500'000) / 1'000'000); }

}  // namespace

uint32_t PitDivisor(uint32_t freq_hz) {
  if (freq_hz == 0) return 0;
  // Adding half of freq_hz rounds to the nearest: 440 Hz gives 1,193,402 / 440 = 2712. Above twice
  // kPitHz the quotient is 0, so such a tone is silent too.
  const uint64_t divisor = (uint64_t{kPitHz} + freq_hz / 2) / freq_hz;
  return divisor > kMaxPitDivisor ? 0 : static_cast<uint32_t>(divisor);
}

double HarmonicLimitHz(int sample_rate) { return std::min(kHighestSoundedHz, 0.45 * sample_rate); }

double SoundedHz(uint32_t freq_hz, int sample_rate) {
  const uint32_t divisor = PitDivisor(freq_hz);
  if (divisor == 0) return 0;
  const double hz = static_cast<double>(kPitHz) / divisor;
  return hz <= HarmonicLimitHz(sample_rate) ? hz : 0;
}

float LevelForVolume(int volume_percent) {
  const float v = static_cast<float>(std::clamp(volume_percent, 0, 100)) / 100.0f;
  return 0.5f * v * v;
}

int OddHarmonics(double hz, double limit_hz) {
  if (hz <= 0 || hz > limit_hz) return 0;
  // With hz 1000 and a limit of 20,000 this is (20 - 1) / 2 = 9.5, cut to 9, plus 1: ten
  // harmonics, 1 to 19.
  return static_cast<int>((limit_hz / hz - 1) / 2) + 1;
}

double BandLimitedSquare(double phase, int odd_harmonics) {
  // sin((n + 2)x) = 2 cos(2x) sin(nx) - sin((n - 2)x), from sin(x) and sin(-x).
  const double x = 2 * std::numbers::pi * phase;
  const double s = std::sin(x);
  const double twice_cos_2x = 2 * std::cos(2 * x);
  double previous = -s, current = s, sum = 0;
  for (int m = 0; m < odd_harmonics; ++m) {
    sum += current / (2 * m + 1);
    const double next = twice_cos_2x * current - previous;
    previous = current;
    current = next;
  }
  return 4 / std::numbers::pi * sum;
}

SpeakerWave WaveFor(uint32_t freq_hz, int sample_rate) {
  const double hz = SoundedHz(freq_hz, sample_rate);
  return {hz, OddHarmonics(hz, HarmonicLimitHz(sample_rate))};
}

SpeakerSynth::SpeakerSynth(int sample_rate, float level) : sample_rate_(sample_rate), level_(level) {}

int64_t SpeakerSynth::SampleAt(uint64_t machine_us) const {
  // Signed, because a time before the anchor gives a negative distance. At 48,000 samples a
  // second, 1500 us is 72 samples.
  const int64_t us = static_cast<int64_t>(machine_us) - static_cast<int64_t>(anchor_us_);
  return anchor_sample_ + RoundedMillionth(us * sample_rate_);
}

void SpeakerSynth::Add(const pc::Tone& tone, uint64_t machine_now_us) {
  if (Idle()) {
    // The machine's now is the next sample out.
    anchor_sample_ = position_;
    anchor_us_ = machine_now_us;
  }
  int64_t start = SampleAt(tone.start_us);
  const int64_t earliest = std::max(position_, end_);
  if (start < earliest) {
    // Late: this tone starts at once, and those after it keep their distance from it.
    anchor_sample_ = earliest;
    anchor_us_ = tone.start_us;
    start = earliest;
  }
  const int64_t end = SampleAt(tone.start_us + tone.duration_us);
  // A tone too short to reach the next sample is dropped and end_ stays.
  if (end <= start) return;
  const SpeakerWave wave = WaveFor(tone.freq_hz, sample_rate_);
  // A rest is queued as well, with no harmonics: it takes up its time, and Render leaves it at
  // zero.
  tones_.push_back({start, end, wave.hz, wave.odd_harmonics});
  end_ = end;
}

bool SpeakerSynth::Render(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  const int64_t from = position_;
  const int64_t to = from + static_cast<int64_t>(out.size());
  bool sound = false;
  for (const Scheduled& t : tones_) {
    if (t.start >= to) break;
    const int64_t first = std::max(t.start, from);
    const int64_t last = std::min(t.end, to);
    if (t.harmonics == 0 || level_ == 0 || first >= last) continue;
    // Each sample stands for the middle of its interval; the wave starts
    // rising at the tone's first sample boundary, as the timer's output did.
    const double cycles_per_sample = t.hz / sample_rate_;
    for (int64_t i = first; i < last; ++i) {
      // The phase counts from the tone's own start, not from this buffer's, so a tone split over
      // two calls goes on without a jump.
      const double cycles = (static_cast<double>(i - t.start) + 0.5) * cycles_per_sample;
      out[static_cast<size_t>(i - from)] = level_ * static_cast<float>(
                                                        BandLimitedSquare(cycles - std::floor(cycles), t.harmonics));
    }
    sound = true;
  }
  position_ = to;
  while (!tones_.empty() && tones_.front().end <= position_) tones_.pop_front();
  return sound;
}

void SpeakerSynth::Clear() {
  tones_.clear();
  // Pulling end_ back makes the synth idle, so the next Add sets a new anchor.
  end_ = position_;
}

}  // namespace hosts
