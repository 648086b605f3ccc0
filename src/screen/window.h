// WINDOW: a framed window drawn on the display, optionally growing out of its
// centre. Writes back to style (when out of range), title, explode and shadow.
#pragma once

#include <string>

namespace screen {

void DrawWindow(int top, int left, int bottom, int right, int& style, int fg, int bg, int& explode, int& shadow,
                int titleColour, std::string& title, int page, int fast);

}  // namespace screen
