#include "hosts/web/timer.h"

#include <gtest/gtest.h>

namespace {

using hosts::web::TimerMs;

TEST(WebTimer, WaitsWholeMillisecondsRoundedUp) {
  const struct {
    int64_t due_ns, now_ns, ms;
  } cases[] = {
      {1'000'000, 1'000'000, 0},      // due now
      {999'000, 1'000'000, 0},        // past
      {1'000'001, 1'000'000, 1},      // a nanosecond away: a whole millisecond
      {2'000'000, 1'000'000, 1},      // exactly one
      {229'571'428, 1'000'000, 229},  // a blink's phase, 228.57 ms: 229
      {1'229'571'429, 1'000'000'000, 230},
  };
  for (const auto& c : cases) EXPECT_EQ(TimerMs(c.due_ns, c.now_ns), c.ms) << c.due_ns << " " << c.now_ns;
}

}  // namespace
