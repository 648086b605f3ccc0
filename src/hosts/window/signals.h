// Terminating signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT) for a host that
// sleeps in the window system's event wait. A handler may only set a flag and
// write to a pipe; a thread of its own reads the pipe and posts an event, which
// wakes the wait. The host then ends the run as a quit would.
#pragma once

#include <csignal>
#include <cstdint>
#include <thread>

namespace hosts::window {

class SignalWatch {
 public:
  SignalWatch() = default;
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;
  ~SignalWatch() { Stop(); }

  // Catches the signals; each wakes the event wait with an event of type
  // event_type. False when the pipe or the thread cannot be had.
  bool Start(uint32_t event_type);
  // The dispositions before Start are back, the thread is gone.
  void Stop();
  // The first terminating signal caught, or 0.
  static int Caught();

 private:
  bool started_ = false;
  struct sigaction previous_[4] = {};
  std::thread thread_;
};

}  // namespace hosts::window
