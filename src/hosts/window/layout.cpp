/*
 * Whole-number arithmetic with no state kept between calls: one path sizes a new window from its
 * natural size, the other maps a window point back to a cell.
 */
#include "hosts/window/layout.h"

#include <algorithm>

namespace hosts::window {

Size NaturalSize(Size picture, bool pixel_perfect) {
  if (pixel_perfect) return picture;
  return {picture.width, picture.width * kAspectHeight / kAspectWidth};
}

Size FirstWindowSize(Size picture, bool pixel_perfect, Size usable) {
  const Size natural = NaturalSize(picture, pixel_perfect);
  // Division rounds down, so the smaller quotient fits both ways: 640x480 in 1920x1040 gives
  // min(3, 2) = 2, and 0 means it does not fit.
  const int n = std::min(usable.width / natural.width, usable.height / natural.height);
  if (n >= 1) return {natural.width * n, natural.height * n};
  // A desktop smaller than the picture: the window fits it, and the picture
  // is shrunk into the window.
  const long long w = natural.width, h = natural.height;
  // Cross-multiplied to compare width and height ratios without rounding; the tighter side is
  // filled, and neither result drops below 1.
  if (usable.width * h <= usable.height * w)
    return {std::max(usable.width, 1), std::max(static_cast<int>(usable.width * h / w), 1)};
  return {std::max(static_cast<int>(usable.height * w / h), 1), std::max(usable.height, 1)};
}

bool CellAt(const Rect& picture, int columns, int rows, int x, int y, int* row, int* column) {
  // The right and bottom edges are outside, which keeps the cell below columns and rows and
  // rejects an empty picture before the divisions; row and column then stay unwritten.
  if (x < picture.x || y < picture.y || x >= picture.x + picture.width || y >= picture.y + picture.height) return false;
  *column = static_cast<int>(static_cast<long long>(x - picture.x) * columns / picture.width);
  *row = static_cast<int>(static_cast<long long>(y - picture.y) * rows / picture.height);
  return true;
}

}  // namespace hosts::window
