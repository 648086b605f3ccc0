/*
 * Paces the machine against the monotonic clock: WaitForKey and Frame both enter Pump, which
 * checks for signals and sleeps until a key waits or the frame is due. A caught signal leaves
 * through End, which throws pc::PowerOff. Within Pump, only a key wait advances the machine's
 * clock to real time.
 */
#include "hosts/common/real_time_host.h"

#include "hosts/common/blink.h"
#include "hosts/common/clock.h"
#include "hosts/common/signals.h"

namespace hosts {

void RealTimeHost::StartClock() { pacer_.Anchor(MonotonicNs(), pc::ScanLines()); }

void RealTimeHost::End(const RunEnd& end) {
  BeginEnding(end);
  throw pc::PowerOff{ending_.signal};
}

void RealTimeHost::WaitForKey() {
  if (ending()) throw pc::PowerOff{ending_.signal};
  StartClock();
  Pump(-1, true);
  // Anchoring again makes later frames count from the end of the wait.
  StartClock();
}

void RealTimeHost::Frame() {
  if (ending()) return;
  Present();
  const pc::Machine& m = pc::machine();
  Pump(pacer_.FrameDue(MonotonicNs(), m.scan_lines, m.adapter.scan_lines_per_second), false);
}

void RealTimeHost::Pump(int64_t until_ns, bool until_key) {
  const pc::Machine& m = pc::machine();
  for (;;) {
    if (const int sig = SignalTrap::Caught()) End({Ending::kSignal, sig});
    Follow();
    if (until_key && pc::KeyWaiting()) return;
    const int64_t now = MonotonicNs();
    if (until_ns >= 0 && now >= until_ns) return;

    // The next moment anything is due: the deadline, the host's own, a phase.
    int64_t next = until_ns;
    // Keeps the earliest moment; a negative one means none, so Sleep gets -1 when nothing is due.
    const auto sooner = [&next](int64_t t) {
      if (t >= 0 && (next < 0 || t < next)) next = t;
    };
    sooner(OwnDeadline());
    if (until_key && TextBlinks()) sooner(pacer_.TimeOfLines(NextBlinkChange(m), m.adapter.scan_lines_per_second));
    if (until_key && CursorBlinks()) sooner(pacer_.TimeOfLines(NextCursorChange(m), m.adapter.scan_lines_per_second));

    Sleep(next);
    if (until_key) pc::AdvanceClockTo(pacer_.LinesAt(MonotonicNs(), m.adapter.scan_lines_per_second));
    Woke(until_key);
  }
}

}  // namespace hosts
