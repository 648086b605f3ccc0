#include "hosts/terminal/pacing.h"

#include <gtest/gtest.h>

#include <string>

#include "hosts/terminal/undo_stack.h"

namespace {

using hosts::terminal::Pacer;
using hosts::terminal::UndoStack;

constexpr int64_t kMs = 1'000'000;

TEST(TerminalPacing, FramesDueByTheScanLineClock) {
  Pacer pacer;
  pacer.Anchor(1000 * kMs, 0);
  // 31,469 scan lines are one second of VGA time.
  EXPECT_EQ(pacer.FrameDue(1000 * kMs, 31469, 31469), 2000 * kMs);
  EXPECT_EQ(pacer.FrameDue(1000 * kMs, 449, 31469), 1000 * kMs + 449'000'000'000 / 31469);
  // Already late: no sleep at all.
  EXPECT_EQ(pacer.FrameDue(1020 * kMs, 449, 31469), 1020 * kMs);
}

TEST(TerminalPacing, WaitsAreNeverCaughtUp) {
  Pacer pacer;
  pacer.Anchor(0, 0);
  // Far behind (a long key wait, a stopped process): start again from now.
  EXPECT_EQ(pacer.FrameDue(5000 * kMs, 449, 31469), 5000 * kMs);
  EXPECT_EQ(pacer.FrameDue(5000 * kMs, 449 + 31469, 31469), 6000 * kMs);
  // A key wait re-anchors at its end.
  pacer.Anchor(9000 * kMs, 40000);
  EXPECT_EQ(pacer.FrameDue(9000 * kMs, 40000 + 31469 / 2, 31469), 9000 * kMs + 31469 / 2 * 1'000'000'000ll / 31469);
}

TEST(TerminalUndoStack, UnwindsInReverseOnce) {
  std::string log;
  {
    UndoStack undo;
    undo.Push([&log] { log += "signals "; });
    undo.Push([&log] { log += "curses "; });
    undo.Push([&log] { log += "cursor "; });
    undo.Unwind();
    EXPECT_TRUE(undo.empty());
    undo.Unwind();
    log += "| ";
    undo.Push([&log] { log += "late"; });
  }  // the destructor unwinds what is left
  EXPECT_EQ(log, "cursor curses signals | late");
}

}  // namespace
