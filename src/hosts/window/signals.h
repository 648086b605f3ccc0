// Terminating signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT) for a host that
// sleeps in the window system's event wait. A handler may only set a flag and
// write to a pipe; a thread of its own reads the pipe and posts an event, which
// wakes the wait. The host then ends the run as a quit would.
//
// Signals belong to the process: the first watch started installs the
// handlers and the thread, the last one stopped puts the dispositions back.
#pragma once

#include <cstdint>

namespace hosts::window {

class SignalWatch {
 public:
  SignalWatch() = default;
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;
  ~SignalWatch() { Stop(); }

  // Catches the signals. False when the pipe or the thread cannot be had.
  bool Start();
  void Stop();

  // The type of the event a signal posts.
  static uint32_t EventType();
  // The first terminating signal caught since the handlers were installed, or 0.
  static int Caught();

 private:
  bool started_ = false;
};

}  // namespace hosts::window
