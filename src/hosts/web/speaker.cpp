#include "hosts/web/speaker.h"

#include <algorithm>
#include <cmath>

#include "hosts/common/speaker_synth.h"

namespace hosts::web {

namespace {
// The bell's ring on a page, which has no bell: a short square wave.
constexpr uint32_t kBellHz = 880;
constexpr double kBellS = 0.1;
}  // namespace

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

std::vector<Note> NotesFor(const pc::Tone& tone, SoundChoice sound, int volume_percent, double start_s,
                           int sample_rate) {
  const float level = LevelForVolume(volume_percent);
  const auto note = [&](uint32_t freq_hz, double duration_s) -> std::vector<Note> {
    const SpeakerWave wave = WaveFor(freq_hz, sample_rate);
    if (wave.hz == 0 || duration_s <= 0) return {};
    return {{wave.hz, start_s, duration_s, wave.odd_harmonics, level}};
  };
  switch (sound) {
    case SoundChoice::kSpeaker: return note(tone.freq_hz, static_cast<double>(tone.duration_us) / 1e6);
    case SoundChoice::kBell:
      if (!tone.melody_start) return {};
      return note(kBellHz, kBellS);
    case SoundChoice::kOff: break;
  }
  return {};
}

}  // namespace hosts::web
