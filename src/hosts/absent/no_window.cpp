// The window host of a build without SDL2: there is none, and it says so.
#include <cstdio>

#include "hosts/window/window.h"

namespace hosts::window {

bool WindowBuilt() { return false; }

int RunInWindow(const Program&, const Options&) {
  std::fputs("talven: this build has no window\n", stderr);
  return kStatusNoWindow;
}

}  // namespace hosts::window
