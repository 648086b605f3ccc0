// The display going away. Under X11, Xlib itself would end the process at
// once in two ways: its I/O error handler, called when the connection to the
// server broke (the server killed or shut down), must not return, since Xlib
// ends the process when it does; and its error handler ends the process at a
// request that failed, which is what a window destroyed from outside leads
// to. While the window is open both are this watch's:
// - a failed request, or the window's own DestroyNotify, is noted (Failed),
//   and the host ends the run at its next wait as for a lost display: what a
//   quit keeps is kept, and the status says the display went away;
// - a broken connection calls the host's last word from inside Xlib, on the
//   program's thread, where the program stands at one of its waits, frames or
//   screen updates (the only places the host talks to the display): it keeps
//   what a quit keeps without touching the display, tells it, and ends the
//   process with _exit, which neither returns to Xlib nor runs what exit()
//   would (the watch's threads, the display's libraries).
// Xlib is loaded as SDL loads it, and its handlers set before SDL's video
// starts: SDL chains its own handler to the one it found, and puts that one
// back before it closes its connections, which may still answer with the
// errors of a window destroyed from outside. Nothing is linked; without Xlib
// (another video driver) the watch does nothing.
#pragma once

struct SDL_Window;

namespace hosts::window {

class DisplayWatch {
 public:
  // Never returns; must not touch the display.
  using LastWord = void (*)();

  DisplayWatch() = default;
  DisplayWatch(const DisplayWatch&) = delete;
  DisplayWatch& operator=(const DisplayWatch&) = delete;
  ~DisplayWatch() { Stop(); }

  // Before SDL's video starts: Xlib's handlers. last_word nullptr leaves a
  // broken connection to Xlib. Only one watch holds them at a time: while
  // one does, another's Arm, Start and Stop do nothing.
  void Arm(LastWord last_word);
  // With the window open: its DestroyNotify watched for.
  void Start(SDL_Window* window);
  // After SDL's video has stopped: Xlib's handlers as they were, unless
  // another took their place meanwhile.
  void Stop();

  // Whether a request failed or the window was destroyed since Arm, and
  // which, in words ("the window was destroyed from outside").
  static bool Failed();
  static const char* What();

 private:
  bool armed_ = false;
  bool started_ = false;
};

}  // namespace hosts::window
