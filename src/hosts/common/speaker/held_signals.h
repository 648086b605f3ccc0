// While a HeldSignals lives, SIGXFSZ and SIGPIPE are ignored. A sound library
// raises them inside its own calls: its client makes a shared-memory file
// larger than the process's file-size limit allows, or writes to a sound
// server that has gone away. Each is that call's failure, which the library
// reports as an error, not a request to end the game.
//
// Nothing raised meanwhile is left to arrive later: setting a signal to be
// ignored discards its pending instances, in every thread, blocked or not, so
// the scope sets it once more before putting the caller's dispositions back.
#pragma once

#include <csignal>

namespace hosts {

class HeldSignals {
 public:
  HeldSignals() {
    for (int i = 0; i < kCount; ++i) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      sigaction(kHeld[i], &ignore, &saved_[i]);
    }
  }
  ~HeldSignals() {
    for (int i = 0; i < kCount; ++i) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      sigaction(kHeld[i], &ignore, nullptr);  // drops what is pending
      sigaction(kHeld[i], &saved_[i], nullptr);
    }
  }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

  static constexpr int kCount = 2;
  static constexpr int kHeld[kCount] = {SIGXFSZ, SIGPIPE};

 private:
  struct sigaction saved_[kCount] {};
};

}  // namespace hosts
