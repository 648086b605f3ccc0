// The speaker on SDL2's audio (SDL_INIT_AUDIO alone: no window needed). The
// device's thread renders the schedule in SDL's callback; Play adds to it.
//
// Between sounds the callback waits, on the schedule's own lock, for the next
// tone. SDL's pause would not do: a paused SDL 2 device keeps its thread
// writing silence every buffer (about 190 wake-ups a second at 256 frames).
// Waiting in the callback costs nothing while idle, and a tone is rendered the
// moment it arrives rather than at the next buffer. The device runs dry in
// the meantime, which sound servers take as a pause; ALSA's report of it goes
// nowhere (QuietAlsa).
//
// SDL itself is loaded when the device is first opened, not linked: a game
// that sounds no tone (or runs with --sound=off) maps none of its libraries.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

#include "hosts/common/speaker.h"
#include "hosts/common/speaker/held_signals.h"
#include "hosts/common/speaker_synth.h"

namespace hosts {

namespace {

// While it lives, standard error goes nowhere: opening a device, the sound
// libraries report there every device they probe and do not find, and SDL
// announces its disk driver; in a terminal that is the game's screen.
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

// While it lives, ALSA's library, when present, reports nothing: it would
// write to standard error that the device ran dry, each time a tone follows a
// silence. SDL loads the same library; it is looked up, not linked.
class QuietAlsa {
 public:
  QuietAlsa() {
    library_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) return;
    set_handler_ = reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"));
    if (set_handler_ != nullptr) set_handler_(Ignore);
  }
  ~QuietAlsa() {
    if (set_handler_ != nullptr) set_handler_(nullptr);  // the library's own again
    if (library_ != nullptr) dlclose(library_);
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  using Handler = void (*)(const char* file, int line, const char* function, int err, const char* format, ...);
  using SetHandler = int (*)(Handler);
  static void Ignore(const char*, int, const char*, int, const char*, ...) {}
  void* library_ = nullptr;
  SetHandler set_handler_ = nullptr;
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

// The few SDL functions the speaker calls, looked up in SDL's library, which
// is loaded at the first use and stays for the life of the process (its
// threads and exit handlers may outlive a device). The window host links the
// same library; loading it again finds that one.
struct Sdl {
  decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice = nullptr;

  // Null when there is no SDL 2 on this computer.
  static const Sdl* Get() {
    static const Sdl* loaded = Load();
    return loaded;
  }

 private:
  static const Sdl* Load() {
    void* library = nullptr;
    for (const char* name : {"libSDL2-2.0.so.0", "libSDL2.so"})
      if ((library = dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr) break;
    if (library == nullptr) return nullptr;
    static Sdl sdl;
    const auto find = [library](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
      return function != nullptr;
    };
    if (!find(sdl.InitSubSystem, "SDL_InitSubSystem") || !find(sdl.QuitSubSystem, "SDL_QuitSubSystem") ||
        !find(sdl.OpenAudioDevice, "SDL_OpenAudioDevice") || !find(sdl.PauseAudioDevice, "SDL_PauseAudioDevice") ||
        !find(sdl.CloseAudioDevice, "SDL_CloseAudioDevice"))
      return nullptr;
    return &sdl;
  }
};

}  // namespace

struct Speaker::Device {
  QuietAlsa quiet_alsa;
  SDL_AudioDeviceID id = 0;
  std::atomic<uint64_t> sounding_buffers{0};

  mutable std::mutex lock;  // the schedule's, and the flags below
  std::condition_variable woken;
  std::optional<SpeakerSynth> synth;
  bool waiting = false;   // the callback waits for a tone
  bool stopping = false;  // Close: the callback waits no more

  static void SDLCALL Fill(void* self, Uint8* stream, int bytes) {
    Device& d = *static_cast<Device*>(self);
    const std::span<float> out(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / sizeof(float));
    std::unique_lock<std::mutex> held(d.lock);
    if (d.synth->Idle() && !d.stopping) {
      d.waiting = true;
      d.woken.wait(held, [&d] { return !d.synth->Idle() || d.stopping; });
      d.waiting = false;
    }
    if (d.synth->Render(out)) d.sounding_buffers.fetch_add(1, std::memory_order_relaxed);
  }
};

Speaker::Speaker() = default;
Speaker::~Speaker() { Close(); }

bool Speaker::Open(int volume_percent) {
  if (device_) return true;
  const Sdl* sdl = Sdl::Get();
  if (sdl == nullptr) return false;
  auto d = std::make_unique<Device>();
  SDL_AudioSpec have{};
  {
    const QuietStderr quiet;
    const SignalsBlocked blocked;  // for SDL's audio thread
    const HeldSignals held;
    if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kBufferFrames;
    want.callback = Device::Fill;
    want.userdata = d.get();
    // The rate may be the device's own; format and channels SDL converts to.
    d->id = sdl->OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (d->id == 0) {
      sdl->QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    // A device opens paused, so the callback has not run yet.
    d->synth.emplace(have.freq, LevelForVolume(volume_percent));
    sdl->PauseAudioDevice(d->id, 0);
  }
  device_ = std::move(d);
  return true;
}

void Speaker::Play(const pc::Tone& tone, uint64_t machine_now_us) {
  if (!device_) return;
  Device& d = *device_;
  {
    const std::lock_guard<std::mutex> held(d.lock);
    d.synth->Add(tone, machine_now_us);
  }
  d.woken.notify_one();
}

void Speaker::Drain() {
  if (!device_) return;
  Device& d = *device_;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kMaxDrainMs);
  for (;;) {
    int64_t left = 0;
    {
      const std::lock_guard<std::mutex> held(d.lock);
      left = d.synth->end() - d.synth->position();
    }
    const Clock::time_point now = Clock::now();
    if (left <= 0 || now >= deadline) return;
    // Until the schedule should have run out, and a buffer more.
    const auto wait = std::chrono::microseconds((left + kBufferFrames) * 1'000'000 / sample_rate());
    std::this_thread::sleep_for(std::min<Clock::duration>(wait, deadline - now));
  }
}

void Speaker::Close() {
  if (!device_) return;
  Device& d = *device_;
  {
    const std::lock_guard<std::mutex> held(d.lock);
    d.synth->Clear();
    d.stopping = true;
  }
  d.woken.notify_one();
  {
    // SDL waits for the callback to return, and lets the device play out the
    // buffers it holds.
    const QuietStderr quiet;
    const HeldSignals held;
    const Sdl* sdl = Sdl::Get();
    sdl->CloseAudioDevice(d.id);
    sdl->QuitSubSystem(SDL_INIT_AUDIO);
  }
  device_.reset();
}

int Speaker::sample_rate() const { return device_ ? device_->synth->sample_rate() : 0; }

bool Speaker::waiting() const {
  if (!device_) return false;
  const std::lock_guard<std::mutex> held(device_->lock);
  return device_->waiting;
}

uint64_t Speaker::sounding_buffers() const {
  return device_ ? device_->sounding_buffers.load(std::memory_order_relaxed) : 0;
}

}  // namespace hosts
