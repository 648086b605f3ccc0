/*
 * Checks that an undo stack runs its pushed actions last in, first out, and once: a second unwind
 * adds nothing, and destruction runs what was pushed since.
 */
#include "hosts/terminal/undo_stack.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using hosts::terminal::UndoStack;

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
