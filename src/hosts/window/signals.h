// The ending signals (SignalTrap) for a host that sleeps in the window
// system's event wait: a thread of its own reads the trap's wake-up pipe and
// posts an event, which wakes the wait. The host then ends the run as a quit
// would.
#pragma once

#include <cstdint>
#include <thread>

namespace hosts::window {

class SignalWatch {
 public:
  SignalWatch() = default;
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;
  ~SignalWatch() { Stop(); }

  // Catches the signals. False when the pipes or the thread cannot be had.
  bool Start();
  void Stop();

  // The type of the event a signal posts.
  static uint32_t EventType();

 private:
  bool started_ = false;
  int stop_[2] = {-1, -1};  // a byte here ends the thread
  std::thread thread_;
};

}  // namespace hosts::window
