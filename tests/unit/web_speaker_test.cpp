#include "hosts/web/speaker.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using hosts::SoundChoice;
using namespace hosts::web;

TEST(WebSpeaker, ToneClockKeepsMelodiesTogetherAndRealignsAfterDrift) {
  // Each call: the tone's start and the machine's clock (us), the audio
  // clock's now and where the tone must go (s).
  const struct {
    uint64_t start_us, clock_us;
    double audio_now, expected;
  } calls[] = {
      {1'000'000, 1'000'000, 5.0, 5.0},        // the first tone aligns the clocks
      {1'100'000, 1'000'000, 5.0, 5.1},        // the melody's next notes follow on
      {1'250'000, 1'000'010, 5.00002, 5.25},   // a little drift changes nothing
      {2'000'000, 2'000'000, 6.03, 6.03},      // it would start in the past: aligned again
      {2'100'000, 2'000'000, 6.03, 6.13},
      {9'000'000, 9'000'000, 8.0, 8.0},        // the machine ran ahead (a long wait): aligned again
      {9'040'000, 9'000'000, 8.0, 8.04},
  };
  ToneClock clock;
  for (const auto& c : calls) {
    EXPECT_NEAR(clock.StartOf(c.start_us, c.clock_us, c.audio_now), c.expected, 1e-9) << c.start_us;
  }
}

TEST(WebSpeaker, NotesForEachSoundChoice) {
  const pc::Tone note{440, 250'000, true, 0};
  const pc::Tone next{880, 100'000, false, 250'000};
  const pc::Tone rest{0, 100'000, false, 0};
  const pc::Tone too_low{10, 100'000, false, 0};     // no divisor makes it
  const pc::Tone too_high{30'000, 100'000, false, 0};  // above what the rate carries
  const double a = 1193182.0 / 2712, a2 = 1193182.0 / 1356;  // the timer's nearest pitches
  const struct {
    pc::Tone tone;
    SoundChoice sound;
    std::vector<Note> notes;
  } cases[] = {
      {note, SoundChoice::kSpeaker, {{a, 2.0, 0.25}}},
      {next, SoundChoice::kSpeaker, {{a2, 2.0, 0.1}}},
      {rest, SoundChoice::kSpeaker, {}},
      {too_low, SoundChoice::kSpeaker, {}},
      {too_high, SoundChoice::kSpeaker, {}},
      {note, SoundChoice::kBell, {{880.0, 2.0, 0.1}}},
      {next, SoundChoice::kBell, {}},
      {note, SoundChoice::kOff, {}},
  };
  for (const auto& c : cases) {
    const std::vector<Note> notes = NotesFor(c.tone, c.sound, 2.0, 48'000);
    ASSERT_EQ(notes.size(), c.notes.size()) << c.tone.freq_hz;
    for (size_t i = 0; i < notes.size(); ++i) {
      EXPECT_DOUBLE_EQ(notes[i].hz, c.notes[i].hz);
      EXPECT_DOUBLE_EQ(notes[i].start_s, c.notes[i].start_s);
      EXPECT_DOUBLE_EQ(notes[i].duration_s, c.notes[i].duration_s);
    }
  }
}

}  // namespace
