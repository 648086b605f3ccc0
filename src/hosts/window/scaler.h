// Sharp bilinear on the CPU: the picture scaled by whole numbers with the
// nearest dot, then linearly to the size its layout gives it. Each pixel of
// the window is worked out from at most four dots of the picture, the same
// way whichever part of the window is drawn, so that drawing again only the
// pixels a changed cell covers gives exactly what drawing everything gives.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/window/layout.h"

namespace hosts::window {

class Scaler {
 public:
  Scaler() = default;
  // For a picture of picture size laid out in a window as layout says.
  Scaler(Size picture, const Layout& layout);

  const Layout& layout() const { return layout_; }
  // The window's pixels that show something of the picture's rectangle dots
  // (empty when none does: a picture shrunk below its size skips dots).
  Rect Covering(const Rect& dots) const;
  // Draws the window's pixels in area (inside layout().picture) from picture
  // (0xAARRGGBB, one row of the picture after the other) into window
  // (0xFFRRGGBB, pitch pixels a row, from the window's top left).
  void Draw(const uint32_t* picture, const Rect& area, uint32_t* window, int pitch) const;

 private:
  // Where one row or column of the picture's place in the window takes its
  // colour: the dots near and far, far's share in 4096ths.
  struct Tap {
    int near = 0, far = 0;
    uint32_t weight = 0;
  };
  static std::vector<Tap> Taps(int dots, int prescale, int shown);
  // The first and last index of taps that read a dot in [from, to), or -1, -1.
  static void Reading(const std::vector<Tap>& taps, int from, int to, int* first, int* last);

  Size picture_;
  Layout layout_{};
  std::vector<Tap> columns_, rows_;
};

}  // namespace hosts::window
