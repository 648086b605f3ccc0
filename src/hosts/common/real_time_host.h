// What the hosts that run in real time share (the terminal, the window, the page):
// the machine's scan-line clock kept in step with the wall clock at every
// frame, key waits that sleep until a key, a signal or the next turn of a
// blink or cursor phase (so waiting costs nothing while nothing blinks), the
// end of the run at once when a terminating signal comes, and the ending
// state in which waits give up and frames neither draw nor sleep.
//
// A host says only what is its own: how it sleeps and takes its events, what
// it shows after a wake-up, and what on its screen blinks.
#pragma once

#include <cstdint>

#include "hosts/common/pacing.h"
#include "hosts/common/run_frame.h"
#include "pc/machine.h"

namespace hosts {

class RealTimeHost : public pc::Host {
 public:
  // The run is over: waits end at once, frames neither draw nor sleep. The
  // first end counts.
  void BeginEnding(const RunEnd& end) {
    if (!ending()) ending_ = end;
  }
  bool ending() const { return ending_.how != Ending::kNone; }
  // How the host ended the run, for RunProgram: its own end, or what the
  // PowerOff says when the host did not end it.
  RunEnd EndedBy(const pc::PowerOff& off) const { return ending() ? ending_ : EndOf(off); }

  // pc::Host. A key wait lets the machine's clock follow real time while it
  // sleeps; a frame is shown, then slept to its moment on the clock.
  void WaitForKey() override;
  void Frame() override;

 protected:
  // From here the machine's clock keeps pace with real time.
  void StartClock();
  // Ends the run from inside a wait: the host is ending, and the program
  // unwinds by pc::PowerOff.
  [[noreturn]] void End(const RunEnd& end);

  // Sleeps until deadline_ns (on MonotonicNs's clock; -1: no limit) or until
  // something arrives (input, a signal's wake-up, a window event), and takes
  // what came: keys to the machine's queue. May End the run.
  virtual void Sleep(int64_t deadline_ns) = 0;
  // After each wake-up: shows what changed; awaiting_key while the program
  // waits for a key (the blink and cursor phases may have turned).
  virtual void Woke(bool awaiting_key) = 0;
  // What on the screen turns with the machine's clock, so that a key wait
  // must wake for it: the blink bit's phase, the cursor's.
  virtual bool TextBlinks() const = 0;
  virtual bool CursorBlinks() const { return false; }
  // A moment of the host's own that a wait must wake for (a lone Esc's
  // deadline), -1 for none.
  virtual int64_t OwnDeadline() const { return -1; }
  // Before each sleep: what the host follows besides keys (a stop, a resize).
  virtual void Follow() {}

 private:
  // Sleeps and takes events until until_ns (-1: no limit) or, with
  // until_key, until a key is queued.
  void Pump(int64_t until_ns, bool until_key);

  Pacer pacer_;
  RunEnd ending_;
};

}  // namespace hosts
