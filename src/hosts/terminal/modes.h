// The terminal driver's modes while the game runs, made from the shell's.
#pragma once

#include <termios.h>

namespace hosts::terminal {

// Keys arrive byte by byte, unechoed; Ctrl-C, Ctrl-Z and Ctrl-\ stay signals,
// and what was typed is not flushed when they come. Enter arrives as it is
// typed. Flow control goes, so that Ctrl-S cannot freeze the screen. A line
// feed written moves the cursor down only (the screen's writer counts on it).
inline termios ProgramModes(termios shell) {
  termios modes = shell;
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  modes.c_lflag |= NOFLSH;
  modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON | IXOFF);
  modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

}  // namespace hosts::terminal
