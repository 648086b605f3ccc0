// How the window goes full screen. Where the desktop does full screen (a
// window manager that announces it, as EWMH's _NET_WM_STATE_FULLSCREEN;
// Wayland's compositors; other systems' desktops) the window asks for it.
// Where it does not (X with no window manager, or one such as twm), asking
// would change nothing on the screen while SDL took the window for the
// screen's size: the window instead takes the screen's size itself, without
// its frame, and gives it back after.
#pragma once

struct SDL_Window;

namespace hosts::window {

enum class FullScreenWay {
  kDesktop,      // the desktop's own full screen
  kScreenSized,  // the window moved and sized to the screen by the program
};

// The way for a desktop: under X11, what its window manager announces;
// elsewhere the desktop's.
FullScreenWay FullScreenWayFor(bool x11, bool manager_announces_full_screen);

// The way for the window's desktop now (the window manager may have come or
// gone since the window opened).
FullScreenWay FullScreenWayOf(SDL_Window* window);

}  // namespace hosts::window
