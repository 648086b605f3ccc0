// The speaker on a real SDL audio device: SDL's disk driver records what a
// player would hear, and the recording is measured. The tones come from the
// program's own sound services through the machine, as in the game.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "analysis.h"
#include "console/console.h"
#include "hosts/common/speaker.h"
#include "pc/machine.h"

namespace {

using audio_analysis::Sound;

// The machine's host for these tests: every tone goes to the speaker.
class SpeakerHost final : public pc::Host {
 public:
  explicit SpeakerHost(hosts::Speaker& speaker) : speaker_(speaker) {}
  void Present() override {}
  void WaitForKey() override { throw pc::PowerOff{}; }
  void Frame() override {}
  void Sound(const pc::Tone& tone) override { speaker_.Play(tone, pc::ClockUs()); }
  pc::DateTime Now() override { return {}; }

 private:
  hosts::Speaker& speaker_;
};

class SpeakerOnDisk : public testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/talven-speaker-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
    recording_ = folder_ + "/speaker.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording_.c_str(), 1);
  }
  void TearDown() override {
    pc::machine().host = nullptr;
    std::filesystem::remove_all(folder_);
  }

  // Plays what play sounds through the machine on the disk driver, lets it
  // drain, and returns the sounds recorded.
  std::vector<Sound> Record(const std::function<void()>& play) {
    hosts::Speaker speaker;
    EXPECT_TRUE(speaker.Open(50));
    EXPECT_EQ(speaker.sample_rate(), hosts::Speaker::kSampleRate);
    SpeakerHost host(speaker);
    pc::PowerOn(&host);
    play();
    speaker.Drain();
    speaker.Close();
    return audio_analysis::FindSounds(audio_analysis::ReadFloats(recording_), hosts::Speaker::kSampleRate);
  }

  std::string folder_;
  std::string recording_;
};

struct Heard {
  double hz;
  double length_ms;
  double gap_before_ms;  // silence since the sound before; < 0 for the first
};

void ExpectSounds(const std::vector<Sound>& sounds, const std::vector<Heard>& want, double hz_tolerance) {
  SCOPED_TRACE(audio_analysis::Describe(sounds));
  ASSERT_EQ(sounds.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(sounds[i].hz, want[i].hz, hz_tolerance);
    EXPECT_NEAR(sounds[i].length_ms, want[i].length_ms, 1.0);
    if (i > 0) {
      EXPECT_NEAR(sounds[i].start_ms - sounds[i - 1].end_ms(), want[i].gap_before_ms, 1.0);
    }
  }
}

TEST_F(SpeakerOnDisk, RefusalBeep) {
  // "L20B": B at the timer's 1193182 / 604 for 87.5 ms, then 12.5 ms of
  // silence, which the second beep shows.
  ExpectSounds(Record([] {
                 console::Play("L20B");
                 console::Play("L20B");
               }),
               {{1975.47, 87.5, -1}, {1975.47, 87.5, 12.5}}, 0.5);
}

TEST_F(SpeakerOnDisk, ErrorMelody) {
  ExpectSounds(Record([] { console::Play("L20AB"); }), {{1759.86, 87.5, -1}, {1975.47, 87.5, 12.5}}, 0.5);
}

TEST_F(SpeakerOnDisk, AllTimeScoreFanfare) {
  const double tone_ms = 0.3 / 18.2 * 1000;
  ExpectSounds(Record([] {
                 for (int hz : {400, 600, 800, 1000}) console::Tone(hz, 0.3f);
               }),
               {{399.99, tone_ms, -1}, {599.89, tone_ms, 0}, {800.26, tone_ms, 0}, {1000.15, tone_ms, 0}}, 1.0);
}

TEST_F(SpeakerOnDisk, QuestionBlip) {
  // 5000 Hz is the timer's 1193182 / 239.
  ExpectSounds(Record([] { console::Tone(5000, 0.5f); }), {{4992.39, 0.5 / 18.2 * 1000, -1}}, 1.0);
}

// Until cond holds, or ten seconds have passed.
bool Eventually(const std::function<bool()>& cond) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!cond() && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return cond();
}

TEST_F(SpeakerOnDisk, WaitsWhileNothingIsScheduled) {
  // The device's thread waits for a tone from the start, plays it when it
  // comes, and waits again when it is over.
  hosts::Speaker speaker;
  ASSERT_TRUE(speaker.Open(50));
  EXPECT_TRUE(Eventually([&] { return speaker.waiting(); }));
  EXPECT_EQ(speaker.sounding_buffers(), 0u);
  speaker.Play(pc::Tone{1976, 50'000, true, 0}, 0);
  EXPECT_TRUE(Eventually([&] { return speaker.sounding_buffers() > 0; }));
  EXPECT_TRUE(Eventually([&] { return speaker.waiting(); }));
  const uint64_t buffers = speaker.sounding_buffers();
  EXPECT_GE(buffers, 50'000u * 48 / 1000 / 256);  // 9.4 buffers of sound
  EXPECT_LE(buffers, 50'000u * 48 / 1000 / 256 + 2);
  speaker.Close();
  EXPECT_FALSE(speaker.is_open());
  EXPECT_FALSE(speaker.waiting());
}

TEST_F(SpeakerOnDisk, CloseCutsDrainIsBounded) {
  // Ten seconds of tone: Close alone cuts it, Drain gives it at most two
  // seconds more.
  struct Case {
    bool drain;
    double max_ms;
  };
  for (const Case c : {Case{false, 1000}, Case{true, 4000}}) {
    SCOPED_TRACE(c.drain);
    hosts::Speaker speaker;
    ASSERT_TRUE(speaker.Open(50));
    speaker.Play(pc::Tone{1976, 10'000'000, true, 0}, 0);
    if (c.drain) speaker.Drain();
    speaker.Close();
    const auto sounds = audio_analysis::FindSounds(audio_analysis::ReadFloats(recording_), speaker.kSampleRate);
    ASSERT_LE(sounds.size(), 1u);
    if (!sounds.empty()) {
      EXPECT_LT(sounds[0].length_ms, c.max_ms);
    }
  }
}

TEST_F(SpeakerOnDisk, NoDeviceNoSpeaker) {
  setenv("SDL_AUDIODRIVER", "nonexistent", 1);
  hosts::Speaker speaker;
  EXPECT_FALSE(speaker.Open(50));
  EXPECT_FALSE(speaker.is_open());
  EXPECT_EQ(speaker.sample_rate(), 0);
  // Everything else is harmless.
  speaker.Play(pc::Tone{1976, 87'500, true, 0}, 0);
  speaker.Drain();
  speaker.Close();
}

}  // namespace
