// The music interpreter against any text of music commands, played in two
// parts so that the settings carried from one melody to the next are tried
// too: every tone is a rest or a note of the seven octaves, the speaker's
// queue never overlaps, each melody marks its first tone only, and the
// settings stay within their ranges.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "check.h"
#include "console/console.h"
#include "console/runtime.h"
#include "hosts/headless/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t cut = text.find('|');
  hosts::HeadlessHost host;
  pc::PowerOn(&host);
  console::ResetRuntime();
  size_t first_of_second = 0;
  console::Play(text.substr(0, cut));
  first_of_second = host.tones().size();
  if (cut != std::string_view::npos) console::Play(text.substr(cut + 1));

  const auto& tones = host.tones();
  uint64_t free_at = 0;
  for (size_t i = 0; i < tones.size(); ++i) {
    const pc::Tone& t = tones[i];
    // From a flat C of octave 0 (B below it, 61.7 Hz) to a sharp B of octave 6 (C above, 8,372 Hz).
    FUZZ_CHECK(t.freq_hz == 0 || (t.freq_hz >= 61 && t.freq_hz <= 8372), "tone %zu at %u Hz", i, t.freq_hz);
    FUZZ_CHECK(t.start_us >= free_at, "tone %zu starts at %llu, before %llu", i,
               static_cast<unsigned long long>(t.start_us), static_cast<unsigned long long>(free_at));
    free_at = t.start_us + t.duration_us;
    FUZZ_CHECK(t.melody_start == (i == 0 || i == first_of_second), "tone %zu marked %d", i, t.melody_start);
  }
  const console::MusicSettings& s = console::runtime().music;
  FUZZ_CHECK(s.length >= 1 && s.length <= 64, "length %d", s.length);
  FUZZ_CHECK(s.octave >= 0 && s.octave <= 6, "octave %d", s.octave);
  FUZZ_CHECK(s.tempo >= 32 && s.tempo <= 255, "tempo %d", s.tempo);
  pc::PowerOn(nullptr);
  return 0;
}
