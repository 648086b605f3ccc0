#include "hosts/web/speaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hosts/common/speaker_synth.h"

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
      {1'000'000, 1'000'000, 5.0, 5.0},       // the first tone aligns the clocks
      {1'100'000, 1'000'000, 5.0, 5.1},       // the melody's next notes follow on
      {1'250'000, 1'000'010, 5.00002, 5.25},  // a little drift changes nothing
      {2'000'000, 2'000'000, 6.03, 6.03},     // it would start in the past: aligned again
      {2'100'000, 2'000'000, 6.03, 6.13},
      {9'000'000, 9'000'000, 8.0, 8.0},  // the machine ran ahead (a long wait): aligned again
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
  const pc::Tone too_low{10, 100'000, false, 0};             // no divisor makes it
  const pc::Tone too_high{30'000, 100'000, false, 0};        // above what the rate carries
  const double a = 1193182.0 / 2712, a2 = 1193182.0 / 1356;  // the timer's nearest pitches
  const double bell = 1193182.0 / 1356;                      // 880 Hz: the same divisor as a2
  const float level = hosts::LevelForVolume(50);
  // At 48 kHz the harmonics reach 20 kHz: 45 odd ones of 440 Hz, 23 of 880.
  const struct {
    pc::Tone tone;
    SoundChoice sound;
    std::vector<Note> notes;
  } cases[] = {
      {note, SoundChoice::kSpeaker, {{a, 2.0, 0.25, 23, level}}},
      {next, SoundChoice::kSpeaker, {{a2, 2.0, 0.1, 11, level}}},
      {rest, SoundChoice::kSpeaker, {}},
      {too_low, SoundChoice::kSpeaker, {}},
      {too_high, SoundChoice::kSpeaker, {}},
      {note, SoundChoice::kBell, {{bell, 2.0, 0.1, 11, level}}},
      {next, SoundChoice::kBell, {}},
      {note, SoundChoice::kOff, {}},
  };
  for (const auto& c : cases) {
    const std::vector<Note> notes = NotesFor(c.tone, c.sound, 50, 2.0, 48'000);
    ASSERT_EQ(notes.size(), c.notes.size()) << c.tone.freq_hz;
    for (size_t i = 0; i < notes.size(); ++i) {
      EXPECT_DOUBLE_EQ(notes[i].hz, c.notes[i].hz);
      EXPECT_DOUBLE_EQ(notes[i].start_s, c.notes[i].start_s);
      EXPECT_DOUBLE_EQ(notes[i].duration_s, c.notes[i].duration_s);
      EXPECT_EQ(notes[i].odd_harmonics, c.notes[i].odd_harmonics) << c.tone.freq_hz;
      EXPECT_FLOAT_EQ(notes[i].level, c.notes[i].level);
    }
  }
}

double RmsDb(const std::vector<float>& samples) {
  double sum = 0;
  size_t n = 0;
  for (float x : samples) {
    sum += static_cast<double>(x) * x;
    ++n;
  }
  return 10 * std::log10(sum / static_cast<double>(n));
}

// The page's oscillator: the note's odd harmonics summed as they are given
// (the wave is not normalised), times its level, at the middle of each sample.
std::vector<float> PageSamples(const Note& n, int rate) {
  std::vector<float> out(static_cast<size_t>(n.duration_s * rate));
  for (size_t i = 0; i < out.size(); ++i) {
    const double cycles = (static_cast<double>(i) + 0.5) * n.hz / rate;
    out[i] = n.level * static_cast<float>(hosts::BandLimitedSquare(cycles - std::floor(cycles), n.odd_harmonics));
  }
  return out;
}

// The sound card's samples for one tone from the shared synthesizer.
std::vector<float> SoundCardSamples(const pc::Tone& tone, int volume, int rate) {
  hosts::SpeakerSynth synth(rate, hosts::LevelForVolume(volume));
  synth.Add(tone, tone.start_us);
  std::vector<float> out(static_cast<size_t>(synth.end() - synth.position()));
  synth.Render(out);
  return out;
}

// One level rule for every speaker: a tone in the browser is as loud as the
// same tone from the sound card, at every volume, pitch and rate.
TEST(WebSpeaker, TheBrowsersToneLevelIsTheSoundCards) {
  const uint32_t pitches[] = {1976, 1760, 5000, 400, 1000, 880, 19};
  for (const int rate : {44'100, 48'000}) {
    for (const int volume : {10, 50, 100}) {
      for (const uint32_t hz : pitches) {
        const pc::Tone tone{hz, 87'500, true, 0};
        const std::vector<Note> notes = NotesFor(tone, SoundChoice::kSpeaker, volume, 0, rate);
        ASSERT_EQ(notes.size(), 1u) << hz;
        const double page_db = RmsDb(PageSamples(notes[0], rate));
        const double card_db = RmsDb(SoundCardSamples(tone, volume, rate));
        EXPECT_NEAR(page_db, card_db, 0.1) << hz << " Hz at volume " << volume << ", " << rate << " Hz";
      }
    }
  }
  // The page's level for a plain A at volume 50, for the record.
  const pc::Tone a{1760, 87'500, true, 0};
  EXPECT_NEAR(RmsDb(PageSamples(NotesFor(a, SoundChoice::kSpeaker, 50, 0, 48'000)[0], 48'000)), -18.2, 0.1);
}

}  // namespace
