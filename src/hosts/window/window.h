// The window host: the PC's text screen in a desktop window of its own, drawn
// dot for dot with the adapters' fonts. A build without SDL2 links a stand-in
// that says so.
#pragma once

#include "hosts/common/options.h"
#include "hosts/common/run_frame.h"

namespace hosts::window {

// Exit status when no window can be opened (or this build has none); besides
// it those of ExitStatus: 0 after a quit or a closed window, 1 when the
// display went away, 128 + n after signal n.
inline constexpr int kStatusNoWindow = kStatusCannotRun;

// Whether this build has the window host.
bool WindowBuilt();

// Runs program in a window from power-on to its end (RunFrame). After a quit
// the closing screen stays until a key is pressed or the window is closed.
// Closing the window, a terminating signal or a display that goes away (the
// server ended, the window destroyed from outside) ends the run: what a quit
// keeps is kept, and the closing screen is shown where the window is still
// there. The problems the program told follow on standard error and, when
// the player ended the run, in a message box. Tones sound on the speaker
// (options.sound and options.volume), played out at the end of a quit, cut
// at any other end. Returns the exit status.
int RunInWindow(const Program& program, const Options& options = {});

}  // namespace hosts::window
