// The PC speaker's sound as samples, apart from any audio library: the timer's
// divisor rule, a band-limited square wave, and the tone queue placed on a
// sample clock. Real-time hosts feed an audio device from it; tests render it
// into plain buffers.
#pragma once

#include <cstdint>
#include <deque>
#include <span>

#include "pc/machine.h"

namespace hosts {

// The programmable interval timer's input clock. The speaker's square wave is
// this divided by a whole number, so a tone sounds at kPitHz / divisor.
inline constexpr uint32_t kPitHz = 1'193'182;
inline constexpr uint32_t kMaxPitDivisor = 65'535;

// Highest frequency the speaker sounds. Above it a tone is silent: no one hears
// it, and at 44.1 or 48 kHz not even its fundamental's first odd harmonic fits.
inline constexpr double kHighestSoundedHz = 20'000;

// The timer's divisor for freq_hz, round(kPitHz / freq_hz); 0 where the timer
// cannot divide: a rest (0 Hz), or below 19 Hz (a divisor above 65,535).
uint32_t PitDivisor(uint32_t freq_hz);

// The highest harmonic any tone may contain at sample_rate: 20 kHz, or less
// when the rate's Nyquist frequency leaves too little room for it.
double HarmonicLimitHz(int sample_rate);

// The frequency the speaker sounds for freq_hz at sample_rate: kPitHz over the
// divisor, or 0 (silence) when the timer cannot divide it or the result lies
// above HarmonicLimitHz.
double SoundedHz(uint32_t freq_hz, int sample_rate);

// The square wave's peak for a volume of 0 to 100 percent: half of full scale
// at 100, with a squared taper, so that 50 (a quarter of that) is a moderate
// beep and the low settings stay usable.
float LevelForVolume(int volume_percent);

// How many odd harmonics (1, 3, 5, ...) of hz lie at or below limit_hz.
int OddHarmonics(double hz, double limit_hz);

// One sample of the band-limited square wave at phase (in periods, [0, 1)):
// +1 in the first half, -1 in the second, as the sum of its first
// odd_harmonics odd harmonics. Nothing above them, so nothing folds back.
double BandLimitedSquare(double phase, int odd_harmonics);

// The one rule of every speaker, the sound card's and the browser's: a tone of
// freq_hz at sample_rate sounds as level x BandLimitedSquare(phase,
// odd_harmonics) at hz, the level LevelForVolume's, unscaled. So a tone is
// equally loud wherever it plays.
struct SpeakerWave {
  double hz = 0;  // SoundedHz: 0 for silence
  int odd_harmonics = 0;
};
SpeakerWave WaveFor(uint32_t freq_hz, int sample_rate);

// The tone queue on a sample clock. Tones are placed by the machine's clock:
// when nothing is scheduled, a tone that starts at the machine's now starts at
// the next sample to be rendered; while tones are scheduled, the next keeps its
// distance on the machine's clock from the earlier ones, so gaps stay exact.
// A place already taken or past starts at once after the tone before it.
// Tones never overlap; gaps are silence. Not thread-safe: the caller locks.
class SpeakerSynth {
 public:
  SpeakerSynth(int sample_rate, float level);

  // Schedules tone (start_us and duration_us on the machine's clock), handed
  // over when the machine's clock reads machine_now_us.
  void Add(const pc::Tone& tone, uint64_t machine_now_us);
  // Writes the next out.size() samples; true when any of them carries sound.
  bool Render(std::span<float> out);
  // Forgets every scheduled tone: what follows is silence.
  void Clear();

  // Nothing scheduled from the next sample on.
  bool Idle() const { return position_ >= end_; }
  // Samples rendered so far: the sample clock.
  int64_t position() const { return position_; }
  // The sample at which the last scheduled tone ends.
  int64_t end() const { return end_; }
  int sample_rate() const { return sample_rate_; }

 private:
  struct Scheduled {
    int64_t start = 0;  // first sample
    int64_t end = 0;    // one past the last
    double hz = 0;      // 0: silence
    int harmonics = 0;
  };
  int64_t SampleAt(uint64_t machine_us) const;

  int sample_rate_;
  float level_;
  std::deque<Scheduled> tones_;
  int64_t position_ = 0;
  int64_t end_ = 0;
  // Where the machine's clock meets the sample clock for the tones scheduled now.
  int64_t anchor_sample_ = 0;
  uint64_t anchor_us_ = 0;
};

}  // namespace hosts
