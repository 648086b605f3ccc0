// DWINDOW: the same framed window drawn into a screen buffer, full size at once.
#pragma once

#include <string>

#include "screen/video.h"

namespace screen {

void DrawBufferWindow(Cells buffer, int top, int left, int bottom, int right, int& style, int fg, int bg, int& explode,
                      int& shadow, int titleColour, std::string& title);

}  // namespace screen
