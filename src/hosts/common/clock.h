// The system's clocks as the hosts read them: a monotonic one for pacing and
// waits, and the local date and time of day for the machine's clock services.
#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace hosts {

// Nanoseconds on a clock that never jumps.
int64_t MonotonicNs();
// The local date and time of day, to the hundredth of a second.
pc::DateTime LocalNow();

}  // namespace hosts
