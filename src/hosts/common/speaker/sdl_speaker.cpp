// The speaker on SDL2's audio. The device's thread renders the schedule in its
// callback; Play adds to it under the device's lock and resumes the device; a
// small thread of ours pauses the device once the schedule has run out, which
// SDL's callback may not do itself. SDL_INIT_AUDIO alone: no window needed.
#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <optional>
#include <semaphore>
#include <thread>

#include "hosts/common/speaker.h"
#include "hosts/common/speaker_synth.h"

namespace hosts {

namespace {

// While it lives, standard error goes nowhere: the sound library reports
// devices it probes and does not find there, and SDL announces its disk
// driver, on what is the game's screen in a terminal.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// While it lives, threads started by this one take no asynchronous signals:
// the host's thread handles them. Faults still reach the thread that causes them.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigdelset(&all, sig);
    pthread_sigmask(SIG_BLOCK, &all, &saved_);
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace

struct Speaker::Device {
  SDL_AudioDeviceID id = 0;
  std::optional<SpeakerSynth> synth;  // under the device's lock once it is open
  std::atomic<uint64_t> sounding_buffers{0};

  // Orders pausing and resuming between Play and the idler.
  mutable std::mutex control;
  bool paused = true;
  bool stopping = false;
  std::counting_semaphore<> ran_out{0};  // the callback reached the schedule's end
  std::thread idler;

  static void SDLCALL Fill(void* self, Uint8* stream, int bytes) {
    Device& d = *static_cast<Device*>(self);
    const bool was_busy = !d.synth->Idle();
    const std::span<float> out(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / sizeof(float));
    if (d.synth->Render(out)) d.sounding_buffers.fetch_add(1, std::memory_order_relaxed);
    if (was_busy && d.synth->Idle()) d.ran_out.release();
  }

  void Idle() {
    for (;;) {
      ran_out.acquire();
      std::lock_guard<std::mutex> lock(control);
      if (stopping) return;
      SDL_LockAudioDevice(id);
      const bool idle = synth->Idle();
      SDL_UnlockAudioDevice(id);
      if (idle && !paused) {
        SDL_PauseAudioDevice(id, 1);
        paused = true;
      }
    }
  }
};

Speaker::Speaker() = default;
Speaker::~Speaker() { Close(); }

bool Speaker::Open(int volume_percent) {
  if (device_) return true;
  auto d = std::make_unique<Device>();
  SDL_AudioSpec have{};
  {
    const QuietStderr quiet;
    const SignalsBlocked blocked;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kBufferFrames;
    want.callback = Device::Fill;
    want.userdata = d.get();
    // The rate may be the device's own; format and channels SDL converts to.
    d->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (d->id == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    // Opened paused: the callback does not run before the schedule exists.
    d->synth.emplace(have.freq, LevelForVolume(volume_percent));
    d->idler = std::thread([raw = d.get()] { raw->Idle(); });
  }
  device_ = std::move(d);
  return true;
}

void Speaker::Play(const pc::Tone& tone, uint64_t machine_now_us) {
  if (!device_) return;
  Device& d = *device_;
  std::lock_guard<std::mutex> lock(d.control);
  SDL_LockAudioDevice(d.id);
  d.synth->Add(tone, machine_now_us);
  const bool idle = d.synth->Idle();
  SDL_UnlockAudioDevice(d.id);
  if (d.paused && !idle) {
    SDL_PauseAudioDevice(d.id, 0);
    d.paused = false;
  }
}

void Speaker::Drain() {
  if (!device_) return;
  Device& d = *device_;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kMaxDrainMs);
  for (;;) {
    SDL_LockAudioDevice(d.id);
    const int64_t left = d.synth->end() - d.synth->position();
    const int rate = d.synth->sample_rate();
    SDL_UnlockAudioDevice(d.id);
    const Clock::time_point now = Clock::now();
    if (left <= 0 || now >= deadline) return;
    // Until the schedule should have run out, and a buffer more.
    const auto wait = std::chrono::microseconds((left + kBufferFrames) * 1'000'000 / rate);
    std::this_thread::sleep_for(std::min<Clock::duration>(wait, deadline - now));
  }
}

void Speaker::Close() {
  if (!device_) return;
  Device& d = *device_;
  {
    std::lock_guard<std::mutex> lock(d.control);
    d.stopping = true;
  }
  d.ran_out.release();
  d.idler.join();
  SDL_LockAudioDevice(d.id);
  d.synth->Clear();
  SDL_UnlockAudioDevice(d.id);
  {
    const QuietStderr quiet;
    SDL_CloseAudioDevice(d.id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  device_.reset();
}

int Speaker::sample_rate() const { return device_ ? device_->synth->sample_rate() : 0; }

bool Speaker::paused() const {
  if (!device_) return true;
  std::lock_guard<std::mutex> lock(device_->control);
  return device_->paused;
}

uint64_t Speaker::sounding_buffers() const {
  return device_ ? device_->sounding_buffers.load(std::memory_order_relaxed) : 0;
}

}  // namespace hosts
