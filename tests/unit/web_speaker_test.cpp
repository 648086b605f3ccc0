#include "hosts/web/speaker.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using hosts::SoundChoice;
using namespace hosts::web;

TEST(WebSpeaker, FrequenciesAreTheTimersWholeDivisors) {
  const struct {
    uint32_t freq_hz, divisor;
  } cases[] = {{440, 2712}, {5000, 239}, {880, 1356}, {0, 65535}, {10, 65535}, {2'000'000, 1}};
  for (const auto& c : cases) EXPECT_EQ(SpeakerDivisor(c.freq_hz), c.divisor) << c.freq_hz;
  EXPECT_DOUBLE_EQ(SpeakerHz(440), 1193182.0 / 2712);
}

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
  const struct {
    pc::Tone tone;
    SoundChoice sound;
    std::vector<Note> notes;
  } cases[] = {
      {note, SoundChoice::kSpeaker, {{SpeakerHz(440), 2.0, 0.25}}},
      {next, SoundChoice::kSpeaker, {{SpeakerHz(880), 2.0, 0.1}}},
      {rest, SoundChoice::kSpeaker, {}},
      {note, SoundChoice::kBell, {{880.0, 2.0, 0.1}}},
      {next, SoundChoice::kBell, {}},
      {note, SoundChoice::kOff, {}},
  };
  for (const auto& c : cases) {
    const std::vector<Note> notes = NotesFor(c.tone, c.sound, 2.0);
    ASSERT_EQ(notes.size(), c.notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
      EXPECT_DOUBLE_EQ(notes[i].hz, c.notes[i].hz);
      EXPECT_DOUBLE_EQ(notes[i].start_s, c.notes[i].start_s);
      EXPECT_DOUBLE_EQ(notes[i].duration_s, c.notes[i].duration_s);
    }
  }
}

}  // namespace
