// The window host: the PC's text screen in a desktop window of its own, drawn
// dot for dot with the adapters' fonts. A build without SDL2 links a stand-in
// that says so.
#pragma once

#include <functional>

#include "hosts/common/options.h"

namespace hosts::window {

// Exit status when no window can be opened (or this build has none); besides
// it 0 and 128 + the signal number.
inline constexpr int kStatusNoWindow = 2;

// Whether this build has the window host.
bool WindowBuilt();

// Runs entry in a window from power-on to its end. The closing screen stays
// until a key is pressed or the window is closed. Closing the window, or a
// terminating signal, ends the run: end_run_now keeps what a quit would keep.
// Tones sound on the speaker (options.sound and options.volume), played out
// at the end of a run, cut when it is ended from outside.
// Returns the exit status: 0 for a run ended by the program or by closing
// the window.
int RunInWindow(const std::function<void()>& entry, const std::function<void()>& end_run_now,
                const Options& options = {});

}  // namespace hosts::window
