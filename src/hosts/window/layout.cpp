/*
 * Places the picture with integer division alone, so sizes round down. LayOut and FirstWindowSize
 * divide by the picture's sides, which must be above 0. CellAt goes the other way, from a point of
 * the window to a cell, given the rectangle the picture was drawn in.
 */
#include "hosts/window/layout.h"

#include <algorithm>

namespace hosts::window {

namespace {

Rect Centred(Size size, Size window) {
  return {(window.width - size.width) / 2, (window.height - size.height) / 2, size.width, size.height};
}

}  // namespace

Size NaturalSize(Size picture, bool pixel_perfect) {
  if (pixel_perfect) return picture;
  return {picture.width, picture.width * kAspectHeight / kAspectWidth};
}

Layout LayOut(Size picture, Size window, bool pixel_perfect) {
  if (pixel_perfect) {
    const int n = std::max(1, std::min(window.width / picture.width, window.height / picture.height));
    return {Centred({picture.width * n, picture.height * n}, window), {n, n}, false};
  }
  // The largest 4:3 rectangle in the window.
  Size shown;
  // The shapes are compared by cross-multiplying, without fractions: for 1920 x 1080, 5760 >=
  // 4320, so the height rules and 1440 x 1080 is shown.
  if (window.width * kAspectHeight >= window.height * kAspectWidth) {
    shown = {window.height * kAspectWidth / kAspectHeight, window.height};
  } else {
    shown = {window.width, window.width * kAspectHeight / kAspectWidth};
  }
  // A window 1 pixel wide gives the height 1 * 3 / 4 = 0, and CellAt divides by the shown size.
  shown.width = std::max(shown.width, 1);
  shown.height = std::max(shown.height, 1);
  const Size prescale = {std::max(1, shown.width / picture.width), std::max(1, shown.height / picture.height)};
  // 720 x 400 dots shown at 1440 x 1080 get the factors 2 and 2; 2 * 400 is not 1080, so the
  // linear step is needed.
  const bool exact = prescale.width * picture.width == shown.width && prescale.height * picture.height == shown.height;
  return {Centred(shown, window), prescale, !exact};
}

Size FirstWindowSize(Size picture, bool pixel_perfect, Size usable) {
  const Size natural = NaturalSize(picture, pixel_perfect);
  const int n = std::max(1, std::min(usable.width / natural.width, usable.height / natural.height));
  return {natural.width * n, natural.height * n};
}

bool CellAt(const Rect& picture, int columns, int rows, int x, int y, int* row, int* column) {
  // The right and bottom edges count as outside, which keeps the results below columns and rows.
  if (x < picture.x || y < picture.y || x >= picture.x + picture.width || y >= picture.y + picture.height) return false;
  *column = static_cast<int>(static_cast<long long>(x - picture.x) * columns / picture.width);
  *row = static_cast<int>(static_cast<long long>(y - picture.y) * rows / picture.height);
  return true;
}

}  // namespace hosts::window
