// The window host's machine side: what the program's waits, frames and
// screen writes become in a window. RunInWindow drives it; tests drive it
// directly under SDL's dummy or offscreen video.
#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/common/adapter_choice.h"
#include "hosts/common/options.h"
#include "hosts/common/pacing.h"
#include "hosts/common/posix_disk.h"
#include "hosts/common/raster.h"
#include "hosts/common/speaker.h"
#include "hosts/window/display.h"
#include "hosts/window/keys.h"
#include "hosts/window/signals.h"
#include "pc/machine.h"

namespace hosts::window {

// Whether SDL's video driver shows a window a player can see. With no display
// to answer, SDL falls back to drivers that draw into memory (offscreen,
// dummy): those only when asked for by name (SDL_VIDEODRIVER), as tests do.
bool DriverShowsWindow(std::string_view driver, const char* asked_for);

class WindowHost final : public pc::Host {
 public:
  explicit WindowHost(const Options& options);
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;
  ~WindowHost() override { Close(); }

  // Starts SDL's video and opens the window, and the speaker as the options
  // ask; false with a message (a speaker that does not open is silence).
  bool Open(std::string* error);
  // At a quit: the tones still queued are played out (a little while at most).
  void DrainSound() { speaker_.Drain(); }
  // Closes the window and the speaker, cutting what it still had to play.
  void Close();

  // The display adapter the options choose: the machine's, and the look drawn.
  pc::AdapterKind adapter() const { return AdapterFor(options_); }
  // The run is over: waits end at once, frames neither draw nor sleep.
  void BeginEnding(int sig) {
    ending_ = true;
    ending_signal_ = sig;
  }
  // After the program's end: its closing screen stays until a key is pressed
  // (returns) or the window is closed (throws PowerOff).
  void HoldClosingScreen();

  Display& display() { return display_; }
  bool speaker_open() const { return speaker_.is_open(); }
  const Rasterizer& rasterizer() const { return raster_; }
  // Handles one event as the waits do (tests feed events through it).
  void Handle(const SDL_Event& event);

  // pc::Host
  void Present() override;
  void WaitForKey() override;
  void Frame() override;
  void Sound(const pc::Tone& tone) override;
  pc::DateTime Now() override;
  pc::Dos* Disk() override { return &disk_; }

 private:
  void Pump(int64_t until_ns, bool until_key);
  [[noreturn]] void End(int sig) {
    BeginEnding(sig);
    throw pc::PowerOff{sig};
  }

  Options options_;
  bool video_started_ = false;
  Display display_;
  Rasterizer raster_;
  KeyTranslator keys_;
  SignalWatch signals_;
  Speaker speaker_;
  Pacer pacer_;
  bool redraw_ = false;  // the window needs drawing again, picture or not
  bool ending_ = false;
  int ending_signal_ = 0;
  PosixDisk disk_;
};

}  // namespace hosts::window
