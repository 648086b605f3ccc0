// Where the picture of the screen goes in the window, and how it is scaled:
// pure arithmetic on sizes, tested as a table.
//
// By default the picture has a monitor's 4:3 shape (a VGA monitor stretched
// its 720 x 400 dots over the tube, each 1.35 times as tall as wide), scaled
// "sharp bilinear": first by whole numbers with the nearest pixel, then
// linearly to the final size, so that edges stay crisp and every font row
// keeps its height within a pixel. Pixel-perfect shows the raw dots scaled by
// the largest whole number that fits, without the monitor's shape.
#pragma once

namespace hosts::window {

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Layout {
  Rect picture;      // in the window's pixels; the rest of the window is black
  Size prescale;     // whole-number nearest-pixel factors before the linear step
  bool linear_step;  // false: the prescaled picture is the final one
  friend bool operator==(const Layout&, const Layout&) = default;
};

// The monitor's shape.
inline constexpr int kAspectWidth = 4;
inline constexpr int kAspectHeight = 3;

// The picture of picture size in a window (its drawable area) of window size.
Layout LayOut(Size picture, Size window, bool pixel_perfect);

// The picture's size at scale 1: its raw dots, or the monitor's shape as wide
// as the dots.
Size NaturalSize(Size picture, bool pixel_perfect);

// The window's first size: the natural size times the largest whole number
// that keeps it inside the usable area of the desktop (at least once).
Size FirstWindowSize(Size picture, bool pixel_perfect, Size usable);

// The cell of a screen of columns x rows cells under the point x, y of the
// window (its drawable pixels) when the picture is drawn at picture: false
// outside the picture.
bool CellAt(const Rect& picture, int columns, int rows, int x, int y, int* row, int* column);

}  // namespace hosts::window
