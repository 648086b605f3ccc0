// The window's pixels as the X server shows them: for the pixel tests run on
// a real X display, what a person would see, whatever drew it.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/window/layout.h"

struct SDL_Window;

namespace window_test {

// 0xRRGGBB, row by row. False when the window is not on X11 or the tests were
// built without Xlib.
bool ReadFromX(SDL_Window* window, std::vector<uint32_t>* rgb, hosts::window::Size* size);

}  // namespace window_test
