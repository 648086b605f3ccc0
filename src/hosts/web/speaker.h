// The PC speaker on an audio clock. The speaker's timer divides 1,193,182 Hz
// by a whole number, so a tone sounds at the nearest frequency it can make.
// Tones are placed on the audio clock by a fixed offset from the machine's
// clock, so that the notes of a melody follow one another without a gap or an
// overlap; the offset is taken again when the two clocks have drifted apart
// (a key wait that lasted longer than real time allowed for, a page that was
// in the background), or when a tone would start in the past.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/common/options.h"
#include "pc/machine.h"

namespace hosts::web {

inline constexpr uint32_t kSpeakerClockHz = 1'193'182;

// The timer's divisor for a frequency (1 to 65,535), and what it sounds.
uint32_t SpeakerDivisor(uint32_t freq_hz);
double SpeakerHz(uint32_t freq_hz);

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

// A square wave to play: what the speaker sounds for a tone.
struct Note {
  double hz = 0;
  double start_s = 0;  // on the audio clock
  double duration_s = 0;
};

// What a tone gives with a sound choice: the speaker plays each tone but
// rests; the bell rings once (880 Hz, 0.1 s) at the start of each melody;
// off plays nothing.
std::vector<Note> NotesFor(const pc::Tone& tone, SoundChoice sound, double start_s);

}  // namespace hosts::web
