// Built without Xlib: the pixel tests read what was drawn instead.
#include "x11_read.h"

namespace window_test {

bool ReadFromX(SDL_Window*, std::vector<uint32_t>*, hosts::window::Size*) { return false; }

}  // namespace window_test
