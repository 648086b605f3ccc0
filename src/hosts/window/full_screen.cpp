#include "hosts/window/full_screen.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace hosts::window {

namespace {

// Xlib, from the library SDL loaded: the few calls that read the root
// window's properties.
struct Xlib {
  using InternAtom = Atom (*)(::Display*, const char*, Bool);
  using RootOf = Window (*)(::Display*);
  using GetProperty = int (*)(::Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                              unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  void* library = nullptr;
  InternAtom intern_atom = nullptr;
  RootOf root_of = nullptr;
  GetProperty get_property = nullptr;
  Free free = nullptr;

  Xlib() {
    library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    if (library == nullptr) return;
    intern_atom = reinterpret_cast<InternAtom>(dlsym(library, "XInternAtom"));
    root_of = reinterpret_cast<RootOf>(dlsym(library, "XDefaultRootWindow"));
    get_property = reinterpret_cast<GetProperty>(dlsym(library, "XGetWindowProperty"));
    free = reinterpret_cast<Free>(dlsym(library, "XFree"));
  }
  ~Xlib() {
    if (library != nullptr) dlclose(library);
  }
  Xlib(const Xlib&) = delete;
  Xlib& operator=(const Xlib&) = delete;
  bool usable() const { return intern_atom && root_of && get_property && free; }

  // The property's values of type (32-bit items, as Xlib hands them in longs).
  template <typename Each>
  void ForEach(::Display* display, Window window, const char* property, Atom type, Each each) const {
    Atom got_type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom name = intern_atom(display, property, True);
    if (name == 0) return;
    if (get_property(display, window, name, 0, 4096, False, type, &got_type, &format, &count, &after, &data) !=
            Success ||
        data == nullptr) {
      return;
    }
    if (got_type == type && format == 32) {
      const auto* values = reinterpret_cast<const unsigned long*>(data);
      for (unsigned long i = 0; i < count; ++i) each(values[i]);
    }
    free(data);
  }
};

// An EWMH window manager runs and lists _NET_WM_STATE_FULLSCREEN among what
// it supports. (Its check window is not read: a manager that died may have
// left it named, and reading a window that is gone is an error of the
// display, which would end the run.)
bool ManagerAnnouncesFullScreen(::Display* display) {
  const Xlib x;
  if (!x.usable()) return false;
  const Window root = x.root_of(display);
  Window check = 0;
  x.ForEach(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, [&](unsigned long v) { check = v; });
  if (check == 0) return false;
  const Atom full_screen = x.intern_atom(display, "_NET_WM_STATE_FULLSCREEN", True);
  bool listed = false;
  x.ForEach(display, root, "_NET_SUPPORTED", XA_ATOM,
            [&](unsigned long v) { listed |= full_screen != 0 && v == full_screen; });
  return listed;
}

}  // namespace

FullScreenWay FullScreenWayFor(bool x11, bool manager_announces_full_screen) {
  return !x11 || manager_announces_full_screen ? FullScreenWay::kDesktop : FullScreenWay::kScreenSized;
}

FullScreenWay FullScreenWayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  const bool x11 = SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
  return FullScreenWayFor(x11, x11 && ManagerAnnouncesFullScreen(info.info.x11.display));
}

}  // namespace hosts::window
