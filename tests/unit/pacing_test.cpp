#include "hosts/common/pacing.h"

#include <gtest/gtest.h>

namespace {

using hosts::Pacer;

constexpr int64_t kMs = 1'000'000;

TEST(Pacing, FramesDueByTheScanLineClock) {
  Pacer pacer;
  pacer.Anchor(1000 * kMs, 0);
  // 31,469 scan lines are one second of VGA time.
  EXPECT_EQ(pacer.FrameDue(1000 * kMs, 31469, 31469), 2000 * kMs);
  EXPECT_EQ(pacer.FrameDue(1000 * kMs, 449, 31469), 1000 * kMs + 449'000'000'000 / 31469);
  // Already late: no sleep at all.
  EXPECT_EQ(pacer.FrameDue(1020 * kMs, 449, 31469), 1020 * kMs);
}

TEST(Pacing, WaitsAreNeverCaughtUp) {
  Pacer pacer;
  pacer.Anchor(0, 0);
  // Far behind (a long key wait, a stopped process): start again from now.
  EXPECT_EQ(pacer.FrameDue(5000 * kMs, 449, 31469), 5000 * kMs);
  EXPECT_EQ(pacer.FrameDue(5000 * kMs, 449 + 31469, 31469), 6000 * kMs);
  // A key wait re-anchors at its end.
  pacer.Anchor(9000 * kMs, 40000);
  EXPECT_EQ(pacer.FrameDue(9000 * kMs, 40000 + 31469 / 2, 31469), 9000 * kMs + 31469 / 2 * 1'000'000'000ll / 31469);
}

TEST(Pacing, ClockAndRealTimeBothWays) {
  Pacer pacer;
  pacer.Anchor(1000 * kMs, 1000);
  EXPECT_EQ(pacer.LinesAt(500 * kMs, 31469), 1000u);  // before the anchor
  EXPECT_EQ(pacer.LinesAt(2000 * kMs, 31469), 1000u + 31469);
  EXPECT_EQ(pacer.TimeOfLines(500, 31469), 1000 * kMs);
  EXPECT_EQ(pacer.TimeOfLines(1000 + 31469, 31469), 2000 * kMs);
  // Rounded up: by that moment the clock has reached the line.
  const int64_t t = pacer.TimeOfLines(1001, 31469);
  EXPECT_EQ(pacer.LinesAt(t, 31469), 1001u);
  EXPECT_EQ(pacer.LinesAt(t - 1, 31469), 1000u);
}

}  // namespace
