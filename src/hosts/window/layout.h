// The window's own sizes: its first size on the desktop, and the cell under
// a point of the picture. Where the picture goes in the window and how it is
// scaled is the rule every host shares (hosts/common/picture_layout.h).
#pragma once

#include "hosts/common/picture_layout.h"

namespace hosts::window {

using hosts::Rect;
using hosts::Size;
using Layout = hosts::PictureLayout;

// The picture's size at scale 1: its raw dots, or the monitor's shape as wide
// as the dots.
Size NaturalSize(Size picture, bool pixel_perfect);

// The window's first size: the natural size times the largest whole number
// that keeps it inside the usable area of the desktop; on a desktop smaller
// than the natural size, the largest of its shape that fits.
Size FirstWindowSize(Size picture, bool pixel_perfect, Size usable);

// The cell of a screen of columns x rows cells under the point x, y of the
// window (its drawable pixels) when the picture is drawn at picture: false
// outside the picture.
bool CellAt(const Rect& picture, int columns, int rows, int x, int y, int* row, int* column);

}  // namespace hosts::window
