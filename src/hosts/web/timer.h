// How long the page's timer waits for a moment of the monotonic clock: whole
// milliseconds, rounded up. A browser's timer takes whole milliseconds and
// may fire a fraction early for a fractional one; the program then finds
// the moment not reached and waits again, and that nested wait is clamped
// to about 4 ms: two timers and a late picture where one would do.
#pragma once

#include <cstdint>

namespace hosts::web {

inline int64_t TimerMs(int64_t due_ns, int64_t now_ns) {
  if (due_ns <= now_ns) return 0;
  return (due_ns - now_ns + 999'999) / 1'000'000;
}

}  // namespace hosts::web
