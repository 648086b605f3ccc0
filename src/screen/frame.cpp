/*
 * Builds a window frame as strings and attribute paints and sends them to a Surface, so the same
 * drawing code serves different targets. A drawing procedure calls Begin to make the style valid,
 * Window to limit the coordinates, DrawFrame for the picture and End to reset the one-time
 * parameters. GrowthSteps only calculates rectangles; each can be passed to DrawFrame as an
 * interior.
 */
#include "screen/frame.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "pc/machine.h"
#include "screen/video.h"

namespace screen::frame {

namespace {

struct Style {
  uint8_t top_left, top_line, top_right, side, bottom_left, bottom_line, bottom_right;
};

// Indexed by style, in code page 437: blanks, single lines, double lines, single lines with double
// sides, and double lines with single sides.
constexpr std::array<Style, 5> kStyles{{
    {32, 32, 32, 32, 32, 32, 32},
    {218, 196, 191, 179, 192, 196, 217},
    {201, 205, 187, 186, 200, 205, 188},
    {214, 196, 183, 186, 211, 196, 189},
    {213, 205, 184, 179, 212, 205, 190},
}};

constexpr uint8_t kShadeCharacter = 176;

char Byte(uint8_t code) { return static_cast<char>(code); }

// first, width characters of fill, last.
std::string Line(uint8_t first, uint8_t fill, uint8_t last, int width) {
  // The result is width + 2 characters long; a width of zero or less leaves just the two end
  // characters.
  std::string line(1, Byte(first));
  line.append(static_cast<size_t>(std::max(width, 0)), Byte(fill));
  line += Byte(last);
  return line;
}

int Clamp16(int value) {
  return std::clamp<int>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
}

// A positive value prints shade characters in that attribute at the left and below. Negative
// values only change attributes, so the text underneath stays: -1 and -2 at the left, lower ones
// at the right. The band starts one row below the top of the frame. With interior columns 10 to
// 20, the left band covers columns 7 and 8 and its bottom row columns 7 to 19.
void DrawShadow(Surface& surface, int shadow, const Rect& r) {
  const int w = r.right - r.left + 1;
  if (shadow > 0) {
    const int attr = shadow & 0xFF;
    const std::string pair(2, Byte(kShadeCharacter));
    for (int row = r.top; row <= r.bottom + 1; ++row) surface.Print(pair, row, r.left - 3, attr);
    surface.Print(std::string(static_cast<size_t>(std::max(w + 2, 0)), Byte(kShadeCharacter)), r.bottom + 2, r.left - 3,
                  attr);
  } else if (shadow >= -2) {
    const int attr = shadow == -1 ? 0 : 8;
    surface.Paint(r.top, r.left - 3, r.bottom + 1, r.left - 2, attr);
    surface.Paint(r.bottom + 2, r.left - 3, r.bottom + 2, r.right - 1, attr);
  } else {
    surface.Paint(r.top, r.right + 2, r.bottom + 2, r.right + 3, 8);
    surface.Paint(r.bottom + 2, r.left + 1, r.bottom + 2, r.right + 2, 8);
  }
}

}  // namespace

void Begin(int& style) {
  pc::SetCursorVisible(false);
  if (style < 0 || style > 4) style = 0;
}

void End(std::string& title, int& explode, int& shadow) {
  title.clear();
  shadow = 0;
  explode = 0;
}

Rect Window(int top, int left, int bottom, int right) {
  return {Clamp16(top), Clamp16(left), Clamp16(bottom), Clamp16(right)};
}

void DrawFrame(Surface& surface, const Look& look, const Rect& r) {
  const int attr = MakeAttribute(look.fg, look.bg);
  const Style& s = kStyles[static_cast<size_t>(std::clamp(look.style, 0, 4))];
  const int w = r.right - r.left + 1;

  std::string top = Line(s.top_left, s.top_line, s.top_right, w);
  // The brackets add two characters and at least one line character must remain: an interior 29
  // wide takes a title of up to 26.
  const bool titled = !look.title.empty() && static_cast<int64_t>(look.title.size()) <= int64_t{w} - 3;
  if (titled) {
    std::string bracketed = "[";
    bracketed += look.title;
    bracketed += ']';
    top.replace(1, bracketed.size(), bracketed);
  }
  surface.Print(top, r.top - 1, r.left - 1, attr);
  // The title is already in the top line in the frame's colour; this prints it again in its own,
  // one column past the bracket. The value -1 leaves it as it is.
  if (titled && look.titleColour != -1) {
    // Values below 32 are a foreground colour on the window's background; larger ones are a
    // complete attribute byte.
    const int title_attr = look.titleColour < 32 ? MakeAttribute(look.titleColour, look.bg) : look.titleColour & 0xFF;
    surface.Print(look.title, r.top - 1, r.left + 1, title_attr);
  }

  // The blanks between the sides also clear the interior.
  const std::string middle = Line(s.side, ' ', s.side, w);
  for (int row = r.top; row <= r.bottom; ++row) surface.Print(middle, row, r.left - 1, attr);
  surface.Print(Line(s.bottom_left, s.bottom_line, s.bottom_right, w), r.bottom + 1, r.left - 1, attr);

  if (look.shadow != 0) DrawShadow(surface, look.shadow, r);
}

std::vector<Rect> GrowthSteps(const Rect& window) {
  const int hc = (window.right - window.left + 1) / 2;
  const int hr = (window.bottom - window.top + 1) / 2;
  // With an even height or width the start is inside out by one, which the first step corrects.
  // Rows 3 to 22 and columns 49 to 77 start at rows 13 to 12 and column 63; the first step gives
  // rows 12 to 13 and columns 60 to 66, and the tenth is the full window.
  Rect r{window.top + hr, window.left + hc, window.bottom - hr, window.right - hc};
  std::vector<Rect> steps;
  // The test comes last so that a window of a single cell, which equals its own centre, still
  // yields one step.
  do {
    Rect next = r;
    // Columns move by three and rows by one, each held at the window's edge, so one direction can
    // finish before the other.
    if (next.left > window.left) next.left = std::max(next.left - 3, window.left);
    if (next.right < window.right) next.right = std::min(next.right + 3, window.right);
    if (next.top > window.top) --next.top;
    if (next.bottom < window.bottom) ++next.bottom;
    if (next == r && r != window) break;  // inside out: no side can move
    r = next;
    steps.push_back(r);
  } while (r != window);
  return steps;
}

}  // namespace screen::frame
