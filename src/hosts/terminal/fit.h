// Fitting the terminal to the game's 80 x 25: which terminal program the
// terminal is (from what it puts in the environment), whether to ask it to
// grow (the window-manipulation sequence CSI 8 ; rows ; cols t), what to tell
// the player when it does not, and whether to give the old size back at the
// end. Pure decisions; terminal.cpp asks, waits and gives back.
#pragma once

#include <functional>
#include <string>

namespace hosts::terminal {

enum class Emulator {
  kUnknown,
  kXterm,
  kRxvt,
  kMlterm,
  kSt,
  kKitty,
  kAlacritty,
  kVte,  // GNOME Terminal, lxterminal, Tilix and the other VTE terminals
  kTmux,
  kScreen,
  kLinuxConsole,
};

// The terminal program, from the environment's variables (getenv: a name's
// value, or null) and TERM.
Emulator EmulatorOf(const std::function<const char*(const char*)>& getenv);

struct TextSize {
  int rows = 0;
  int cols = 0;
  friend bool operator==(const TextSize&, const TextSize&) = default;
};

// Whether to ask the terminal to grow, and to what size: at least 80 x 25,
// never smaller than it is. Asked where the terminal may do it (xterm with
// allowWindowOps, urxvt, mlterm and terminals not known); not in a
// multiplexer's pane, on the console, or where it is known to ignore it (st,
// kitty, alacritty, VTE's terminals).
struct GrowPlan {
  bool ask = false;
  TextSize want;
  friend bool operator==(const GrowPlan&, const GrowPlan&) = default;
};
GrowPlan PlanGrow(Emulator emulator, TextSize now);

// The request itself: "\x1b[8;25;80t".
std::string ResizeRequest(TextSize size);

// At the end: the terminal is given its size of before when it has the size
// it grew to (the player did not choose another meanwhile).
bool GiveBack(TextSize before, TextSize grown, TextSize now);

// The line under "Talven needs a terminal of 80 x 25; ..." that says what to
// do, in the words of the terminal program.
std::string Advice(Emulator emulator);

}  // namespace hosts::terminal
