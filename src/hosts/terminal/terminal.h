// The terminal host: what a player runs. Sets the terminal up (each step with
// its undo), renders the machine's screen, reads keys, keeps pace with the
// scan-line clock, sounds tones on the speaker (or rings the bell for
// melodies), tells the local time, and turns signals into an orderly end of
// the run.
#pragma once

#include "hosts/common/options.h"
#include "hosts/common/run_frame.h"

namespace hosts::terminal {

// Exit statuses besides 0 and 128 + the signal number.
inline constexpr int kStatusInputEnded = kStatusLost;
inline constexpr int kStatusNotATerminal = kStatusCannotRun;

// Runs program on this process's terminal from power-on to its end: the whole
// life of the program (RunFrame). On a terminating signal or the end of input
// the wait in progress ends the run: what a quit keeps is kept and the closing
// screen drawn. Whatever ended the run, the terminal is given back as it was
// with the closing screen above the prompt, and the problems the program told
// follow on standard error. options.sound and options.volume choose the
// sound: the speaker when an audio device opens (drained at a quit, cut at
// any other end), else the bell. Returns the exit status (ExitStatus).
int RunInTerminal(const Program& program, const Options& options = {});

}  // namespace hosts::terminal
