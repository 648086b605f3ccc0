/*
 * Fits a picture into a room by choosing the size shown, deriving the whole-number prescale from
 * it, then centring the box and noting whether a linear step remains.
 */
#include "hosts/common/picture_layout.h"

#include <algorithm>

namespace hosts {

namespace {

// The whole number nearest n / d (halves up), at least 1; n, d > 0.
int NearestStep(long long n, long long d) { return std::max(1, static_cast<int>((2 * n + d) / (2 * d))); }

}  // namespace

PictureLayout LayOutPicture(Size picture, Size room, bool pixel_perfect) {
  room = {std::max(room.width, 1), std::max(room.height, 1)};
  // At least one dot each way, since both sizes are divisors below.
  const Size dots = {std::max(picture.width, 1), std::max(picture.height, 1)};
  Size shown;
  Size prescale;
  if (pixel_perfect) {
    const int n = std::min(room.width / dots.width, room.height / dots.height);
    if (n >= 1) {
      shown = {dots.width * n, dots.height * n};
    } else if (static_cast<long long>(room.width) * dots.height <= static_cast<long long>(room.height) * dots.width) {
      // Smaller than the dots: shrunk, square dots still, to the side that limits.
      shown = {room.width, static_cast<int>(static_cast<long long>(dots.height) * room.width / dots.width)};
    } else {
      shown = {static_cast<int>(static_cast<long long>(dots.width) * room.height / dots.height), room.height};
    }
    // With n at 0 the dots stay unscaled and the linear step shrinks them.
    prescale = {std::max(n, 1), std::max(n, 1)};
  } else {
    if (static_cast<long long>(room.width) * kAspectHeight >= static_cast<long long>(room.height) * kAspectWidth) {
      shown = {room.height * kAspectWidth / kAspectHeight, room.height};
    } else {
      shown = {room.width, room.width * kAspectHeight / kAspectWidth};
    }
    // 720 x 400 dots in a 1920 x 1080 room: shown is 1440 x 1080, the factors 2 and 3 (from 2.7),
    // and 1200 prescaled rows against 1080 need the linear step.
    prescale = {NearestStep(shown.width, dots.width), NearestStep(shown.height, dots.height)};
  }
  // Integer division can give 0: a 1 x 1 room yields 1 x 0 at 4:3.
  shown = {std::max(shown.width, 1), std::max(shown.height, 1)};
  const bool exact = prescale.width * dots.width == shown.width && prescale.height * dots.height == shown.height;
  const Rect box{(room.width - shown.width) / 2, (room.height - shown.height) / 2, shown.width, shown.height};
  return {box, prescale, !exact};
}

}  // namespace hosts
