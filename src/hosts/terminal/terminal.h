// The terminal host: what a player runs. Sets the terminal up (each step with
// its undo), renders the machine's screen, reads keys, keeps pace with the
// scan-line clock, sounds tones on the speaker (or rings the bell for
// melodies), tells the local time, and turns signals into an orderly end of
// the run.
#pragma once

#include <functional>

#include "hosts/common/options.h"

namespace hosts::terminal {

// Exit statuses besides 0 and 128 + the signal number.
inline constexpr int kStatusInputEnded = 1;
inline constexpr int kStatusNotATerminal = 2;

// Runs entry on this process's terminal from power-on to its end: the whole
// life of the program. On a terminating signal or the end of input the wait in
// progress ends the run, end_run_now keeps what a quit would keep, and the
// status says why. options.sound and options.volume choose the sound: the
// speaker when an audio device opens (drained at a quit, cut at a signal),
// else the bell. Returns the exit status.
int RunInTerminal(const std::function<void()>& entry, const std::function<void()>& end_run_now,
                  const Options& options = {});

}  // namespace hosts::terminal
