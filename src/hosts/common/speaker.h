// The PC speaker on the computer's sound output, for every real-time host: the
// machine's tone queue played in order at the times the machine gives, as the
// timer's band-limited square wave (speaker_synth.h).
//
// Two builds of this interface: on SDL2's audio (speaker/sdl_speaker.cpp, the
// library talven_speaker) and a stand-in for builds without SDL2 that never
// opens a device (speaker/no_speaker.cpp, talven_no_speaker). A host links one.
//
// Use: Open once at start-up; when it fails, the host has no speaker and falls
// back to what it has (the terminal's bell). Hand every tone to Play as the
// machine queues it. At a normal end, Drain and then Close; at a signal, Close
// alone. Nothing here blocks for long or stops the program: a device that
// fails while open just goes quiet. Calls come from one thread, the host's.
#pragma once

#include <cstdint>
#include <memory>

#include "pc/machine.h"

namespace hosts {

class Speaker {
 public:
  // The output format asked of the device: mono 32-bit float at this rate,
  // in buffers of kBufferFrames (about 5.3 ms), so a tone starts within one
  // buffer plus the device's own latency.
  static constexpr int kSampleRate = 48'000;
  static constexpr int kBufferFrames = 256;
  // Drain waits no longer than this.
  static constexpr int kMaxDrainMs = 2'000;

  Speaker();
  ~Speaker();  // closes, cutting what is still queued
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Opens the default audio output at volume_percent (0 to 100). False when no
  // device opens, or the build has none; the speaker then stays closed. The
  // device's thread runs only while something is scheduled: in between it
  // waits for the next tone, and the process uses no CPU for sound.
  bool Open(int volume_percent);
  bool is_open() const { return device_ != nullptr; }

  // Schedules a tone the machine has just queued; machine_now_us is the
  // machine's clock at that moment (pc::ClockUs()). Returns at once.
  void Play(const pc::Tone& tone, uint64_t machine_now_us);
  // Waits until every scheduled tone has sounded, at most kMaxDrainMs.
  void Drain();
  // Silences what is still scheduled and closes the device.
  void Close();

  // The device's sample rate; 0 when closed.
  int sample_rate() const;
  // Nothing is scheduled, and the device's thread waits for the next tone.
  bool waiting() const;
  // How many of the device's buffers carried sound so far (for measuring when
  // a tone first reaches the device).
  uint64_t sounding_buffers() const;

 private:
  struct Device;
  std::unique_ptr<Device> device_;
};

}  // namespace hosts
