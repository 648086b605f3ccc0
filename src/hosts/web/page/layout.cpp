// The picture's layout for the page (hosts/common/picture_layout.h), so that
// the page places and scales the screen by the rule the window uses.
#include <emscripten/emscripten.h>

#include "hosts/common/picture_layout.h"

namespace {

// x, y, width and height of the box, the whole-number steps across and down,
// and 1 when a linear step follows them.
int layout_out[7];

}  // namespace

extern "C" {

// The picture of picture_width x picture_height dots in a room of
// room_width x room_height device pixels (pixel_perfect: 0 or 1). Returns
// layout_out, whose seven ints the page reads at once: the next call writes
// them again.
EMSCRIPTEN_KEEPALIVE int* web_layout(int picture_width, int picture_height, int room_width, int room_height,
                                     int pixel_perfect) {
  const hosts::PictureLayout l = hosts::LayOutPicture({picture_width, picture_height}, {room_width, room_height},
                                                      pixel_perfect != 0);
  const int values[] = {l.picture.x,      l.picture.y,       l.picture.width,      l.picture.height,
                        l.prescale.width, l.prescale.height, l.linear_step ? 1 : 0};
  for (int i = 0; i < 7; ++i) layout_out[i] = values[i];
  return layout_out;
}

}  // extern "C"
