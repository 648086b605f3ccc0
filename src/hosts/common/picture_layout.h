// Where the picture of the screen goes in the room a host gives it (a
// window's drawable pixels, the page's device pixels above its bar) and how it
// is scaled: one rule for every host that draws pixels, pure arithmetic on
// sizes, tested as a table.
//
// By default the picture has a monitor's 4:3 shape (a VGA monitor stretched
// its 720 x 400 dots over the tube, each 1.35 times as tall as wide): the
// largest 4:3 box in the room, the picture scaled "sharp bilinear" into it:
// first by whole numbers with the nearest pixel, then by one linear step to
// the box. The whole numbers are those nearest the box's size, so that the
// linear step stays between 3/4 and 3/2 and every dot keeps a pixel mostly
// its own (rounded down, a step of 1.93 would smear a one-dot line half and
// half over two pixels). Pixel-perfect shows the raw dots as squares, scaled
// by the largest whole number that fits; in a room smaller than the dots the
// picture is shrunk to fit (linearly), never cut.
#pragma once

namespace hosts {

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct PictureLayout {
  Rect picture;      // in the room's pixels, inside the room; the rest of the room is black
  Size prescale;     // whole-number nearest-pixel factors before the linear step
  bool linear_step;  // false: the prescaled picture is the final one
  friend bool operator==(const PictureLayout&, const PictureLayout&) = default;
};

// The monitor's shape.
inline constexpr int kAspectWidth = 4;
inline constexpr int kAspectHeight = 3;

// The picture of picture size (its dots) in a room of room size.
PictureLayout LayOutPicture(Size picture, Size room, bool pixel_perfect);

}  // namespace hosts
