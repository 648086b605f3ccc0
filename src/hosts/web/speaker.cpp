#include "hosts/web/speaker.h"

#include <algorithm>
#include <cmath>

#include "hosts/common/speaker_synth.h"

namespace hosts::web {

double ToneClock::StartOf(uint64_t start_us, uint64_t clock_us, double audio_now_s) {
  const double machine_s = static_cast<double>(start_us) / 1e6;
  // Where the tone belongs if the machine's clock stands at the audio clock's now.
  const double due_s = audio_now_s + (static_cast<double>(start_us) - static_cast<double>(clock_us)) / 1e6;
  const double at_s = machine_s + offset_s_;
  if (aligned_ && at_s >= audio_now_s && std::fabs(at_s - due_s) <= kMaxDriftS) return at_s;
  const double start_s = std::max(due_s, audio_now_s);
  offset_s_ = start_s - machine_s;
  aligned_ = true;
  return start_s;
}

std::vector<Note> NotesFor(const pc::Tone& tone, SoundChoice sound, double start_s, int sample_rate) {
  switch (sound) {
    case SoundChoice::kSpeaker: {
      const double hz = SoundedHz(tone.freq_hz, sample_rate);
      if (hz == 0 || tone.duration_us == 0) return {};
      return {{hz, start_s, static_cast<double>(tone.duration_us) / 1e6}};
    }
    case SoundChoice::kBell:
      if (!tone.melody_start) return {};
      return {{880.0, start_s, 0.1}};
    case SoundChoice::kOff:
      break;
  }
  return {};
}

}  // namespace hosts::web
