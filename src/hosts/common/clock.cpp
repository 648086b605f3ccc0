/*
 * Reads the POSIX clocks anew on each call, as one nanosecond count or as a broken-down local
 * date, and keeps nothing between calls.
 */
#include "hosts/common/clock.h"

#include <time.h>

namespace hosts {

int64_t MonotonicNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

pc::DateTime LocalNow() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  // tm counts years from 1900 and months from 0. The last field is hundredths, 0 to 99: 10,000,000
  // ns make one.
  return {local.tm_year + 1900,
          local.tm_mon + 1,
          local.tm_mday,
          local.tm_hour,
          local.tm_min,
          local.tm_sec,
          static_cast<int>(ts.tv_nsec / 10'000'000)};
}

}  // namespace hosts
