// The PC speaker on the browser's audio clock. A tone sounds at the pitch the
// timer can make (speaker_synth.h); its place on the audio clock is a fixed
// offset from the machine's clock, so that the notes of a melody follow one
// another without a gap or an overlap. The offset is taken again when the two
// clocks have drifted apart (a key wait that lasted longer than real time
// allowed for, a page that was in the background, a new audio context), or
// when a tone would start in the past.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/common/options.h"
#include "pc/machine.h"

namespace hosts::web {

class ToneClock {
 public:
  // Further apart than this, the clocks are aligned again.
  static constexpr double kMaxDriftS = 0.05;

  // The moment on the audio clock (seconds) at which a tone that begins at
  // start_us on the machine's clock sounds, when the machine's clock reads
  // clock_us and the audio clock audio_now_s.
  double StartOf(uint64_t start_us, uint64_t clock_us, double audio_now_s);

 private:
  bool aligned_ = false;
  double offset_s_ = 0;  // audio clock minus machine clock
};

// A square wave to play: what the speaker sounds for a tone, by the rule of
// every speaker (speaker_synth.h): level x BandLimitedSquare(phase,
// odd_harmonics) at hz. The page sums exactly these harmonics, unnormalised.
struct Note {
  double hz = 0;
  double start_s = 0;  // on the audio clock
  double duration_s = 0;
  int odd_harmonics = 0;
  float level = 0;
};

// What a tone gives with a sound choice and volume at the audio clock's
// sample rate: the speaker plays each tone it can sound (not rests, nor
// pitches the timer cannot divide or the rate cannot carry); the bell rings
// once (880 Hz, 0.1 s) at the start of each melody; off plays nothing.
std::vector<Note> NotesFor(const pc::Tone& tone, SoundChoice sound, int volume_percent, double start_s,
                           int sample_rate);

}  // namespace hosts::web
