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
#include "hosts/common/posix_disk.h"
#include "hosts/common/raster.h"
#include "hosts/common/real_time_host.h"
#include "hosts/common/speaker.h"
#include "hosts/window/display.h"
#include "hosts/window/keys.h"
#include "hosts/window/lost_display.h"
#include "hosts/window/signals.h"
#include "pc/machine.h"

namespace hosts::window {

// Whether SDL's video driver shows a window a player can see. With no display
// to answer, SDL falls back to drivers that draw into memory (offscreen,
// dummy): those only when asked for by name (SDL_VIDEODRIVER), as tests do.
bool DriverShowsWindow(std::string_view driver, const char* asked_for);

class WindowHost final : public RealTimeHost {
 public:
  explicit WindowHost(const Options& options);
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;
  ~WindowHost() override { Close(); }

  // Starts SDL's video and opens the window, and the speaker as the options
  // ask; false with a message (a speaker that does not open is silence).
  // last_word is what a broken connection to the display ends the process
  // with (DisplayWatch); nullptr for Xlib's own end.
  bool Open(std::string* error, DisplayWatch::LastWord last_word = nullptr);
  // At a quit: the tones still queued are played out (a little while at most).
  void DrainSound() { speaker_.Drain(); }
  // Closes the window and the speaker, cutting what it still had to play.
  void Close();

  pc::AdapterKind adapter() const { return AdapterFor(options_); }
  // After the program's end: its closing screen stays until a key is pressed
  // (returns) or the window is closed (throws PowerOff).
  void HoldClosingScreen();
  // Shows the screen as it stands, ending or not: the closing screen drawn
  // after a run ended from outside.
  void ShowLast() { Show(); }
  // The text of the screen as last shown, 25 rows of UTF-8 (for the window's
  // log, TALVEN_WINDOW_LOG).
  std::string ShownText() const;

  Display& display() { return display_; }
  bool speaker_open() const { return speaker_.is_open(); }
  const Rasterizer& rasterizer() const { return raster_; }
  const PosixDisk& disk() const { return disk_; }
  // Handles one event as the waits do (tests feed events through it).
  void Handle(const SDL_Event& event);

  // pc::Host
  void Present() override;
  void Sound(const pc::Tone& tone) override;
  pc::DateTime Now() override;
  pc::Dos* Disk() override { return &disk_; }

 private:
  // RealTimeHost
  void Sleep(int64_t deadline_ns) override;
  void Woke(bool awaiting_key) override;
  bool TextBlinks() const override;
  bool CursorBlinks() const override;
  void Follow() override;

  void Show();
  // A click at window pixel x, y: the keys a tap there types.
  void Click(int x, int y, std::vector<pc::Key>& out);

  Options options_;
  bool video_started_ = false;
  Display display_;
  Rasterizer raster_;
  KeyTranslator keys_;
  SignalWatch signals_;
  DisplayWatch display_watch_;
  Speaker speaker_;
  bool redraw_ = false;  // the window needs drawing again, picture or not
  std::string shown_;    // page 0's characters as last shown
  PosixDisk disk_;
};

}  // namespace hosts::window
