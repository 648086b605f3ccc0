/*
 * Notices a lost X11 display through hooks that belong to the whole process: Arm looks up Xlib's
 * two handler setters and installs its own handlers, Start adds an SDL event filter for one
 * window, and Stop undoes both in reverse order. Xlib hands its handlers no pointer of the
 * caller's, so they share their state with the rest in globals, and g_holder keeps a second watch
 * out. What they note is read through Failed and What.
 */
#include "hosts/window/lost_display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>

#include "hosts/common/run_frame.h"

namespace hosts::window {

namespace {

using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
using SetIOErrorHandler = XIOErrorHandler (*)(XIOErrorHandler);

std::atomic<bool> g_failed{false};
std::atomic<bool> g_destroyed{false};
std::atomic<Window> g_window{0};
DisplayWatch::LastWord g_last_word = nullptr;

// The watch that holds Xlib's handlers: one at a time, as they are the
// process's; another window's watch (tests, benchmarks) does nothing.
const DisplayWatch* g_holder = nullptr;
// The library SDL loaded, while the watch holds it.
void* g_x11 = nullptr;
SetErrorHandler g_set_error = nullptr;
SetIOErrorHandler g_set_io_error = nullptr;
XErrorHandler g_previous_error = nullptr;
XIOErrorHandler g_previous_io_error = nullptr;
SDL_EventFilter g_previous_filter = nullptr;
void* g_previous_filter_data = nullptr;

int OnError(::Display*, XErrorEvent*) {
  // Returning lets the program go on after the failed request; Xlib ignores the value.
  g_failed = true;
  return 0;
}

int OnIOError(::Display*) {
  if (g_last_word != nullptr) g_last_word();
  _exit(kStatusLost);
}

// The window's DestroyNotify is noted and wakes the wait; every other raw
// event is dropped before it reaches the queue, so that it wakes nothing.
int Filter(void*, SDL_Event* event) {
  if (event->type != SDL_SYSWMEVENT) return 1;
  const SDL_SysWMmsg* msg = event->syswm.msg;
  if (msg != nullptr && msg->subsystem == SDL_SYSWM_X11 && msg->msg.x11.event.type == DestroyNotify &&
      msg->msg.x11.event.xdestroywindow.window == g_window) {
    // Set before g_failed, so that whoever sees the failure finds the right words in What.
    g_destroyed = true;
    g_failed = true;
    return 1;
  }
  return 0;
}

}  // namespace

void DisplayWatch::Arm(LastWord last_word) {
  if (armed_ || g_holder != nullptr) return;
  g_x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
  if (g_x11 == nullptr) return;
  g_set_error = reinterpret_cast<SetErrorHandler>(dlsym(g_x11, "XSetErrorHandler"));
  g_set_io_error = reinterpret_cast<SetIOErrorHandler>(dlsym(g_x11, "XSetIOErrorHandler"));
  if (g_set_error == nullptr || g_set_io_error == nullptr) {
    dlclose(g_x11);
    g_x11 = nullptr;
    return;
  }
  g_failed = false;
  g_destroyed = false;
  g_last_word = last_word;
  g_previous_error = g_set_error(OnError);
  // Replaced only when there is a last word, which is why Stop tests g_last_word before it
  // restores this handler.
  if (last_word != nullptr) g_previous_io_error = g_set_io_error(OnIOError);
  armed_ = true;
  g_holder = this;
}

void DisplayWatch::Start(SDL_Window* window) {
  if (!armed_ || started_ || window == nullptr) return;
  SDL_SysWMinfo info;
  // SDL wants the caller's version filled in before SDL_GetWindowWMInfo.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  g_window = info.info.x11.window;
  SDL_GetEventFilter(&g_previous_filter, &g_previous_filter_data);
  SDL_SetEventFilter(Filter, nullptr);
  // SDL leaves raw window-system events off by default; they are turned on after the filter is in
  // place, so that none reaches the queue unsifted.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  started_ = true;
}

void DisplayWatch::Stop() {
  if (started_) {
    started_ = false;
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    SDL_SetEventFilter(g_previous_filter, g_previous_filter_data);
    g_window = 0;
  }
  if (!armed_) return;
  armed_ = false;
  // Setting a handler returns the one it replaced: if that is not OnError, somebody set theirs
  // after Arm, and it is put back.
  if (const XErrorHandler now = g_set_error(g_previous_error); now != OnError) g_set_error(now);
  if (g_last_word != nullptr) {
    if (const XIOErrorHandler now = g_set_io_error(g_previous_io_error); now != OnIOError) g_set_io_error(now);
  }
  g_last_word = nullptr;
  // Closed last, as the setters called above live in this library.
  dlclose(g_x11);
  g_x11 = nullptr;
  g_holder = nullptr;
}

bool DisplayWatch::Failed() { return g_failed; }

const char* DisplayWatch::What() {
  return g_destroyed ? "the window was destroyed from outside" : "the display refused a request";
}

}  // namespace hosts::window
