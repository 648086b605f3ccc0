/*
 * Reads a window's pixels back from the X server as packed 0xRRGGBB, row by row from the top left.
 * SDL supplies the Xlib display and window; the request queue is flushed, the window's state and
 * position are checked, and only then is the image fetched and converted. Any failure returns
 * false before either output is written.
 */
#include "x11_read.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace window_test {

namespace {

// The number of zero bits below the mask's lowest set bit: 0xFF00 gives 8. A zero mask gives 0
// instead of looping for ever.
int Shift(unsigned long mask) {
  int s = 0;
  while (mask != 0 && (mask & 1) == 0) mask >>= 1, ++s;
  return s;
}

}  // namespace

bool ReadFromX(SDL_Window* window, std::vector<uint32_t>* rgb, hosts::window::Size* size) {
  SDL_SysWMinfo info;
  // SDL fills info only if it holds the caller's SDL version beforehand.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  const Window w = info.info.x11.window;
  // Everything the program asked of the server done first.
  XSync(display, False);
  XWindowAttributes a;
  // XGetImage on an unmapped window raises BadMatch, an X error whose default handler ends the
  // program.
  if (XGetWindowAttributes(display, w, &a) == 0 || a.map_state != IsViewable) return false;
  // The server refuses to read a window that is not all on its screen.
  int left = 0, top = 0;
  Window child;
  XTranslateCoordinates(display, w, a.root, 0, 0, &left, &top, &child);
  if (left < 0 || top < 0 || left + a.width > WidthOfScreen(a.screen) || top + a.height > HeightOfScreen(a.screen))
    return false;
  XImage* image = XGetImage(display, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  const int red = Shift(image->red_mask), green = Shift(image->green_mask), blue = Shift(image->blue_mask);
  *size = {a.width, a.height};
  rgb->resize(static_cast<size_t>(a.width) * a.height);
  uint32_t* out = rgb->data();
  const bool xrgb = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
                    image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
  for (int y = 0; y < a.height; ++y) {
    if (xrgb) {  // the usual 24-bit visual: the rows as they are
      // Rows lie bytes_per_line apart, which may exceed the width's four bytes a pixel.
      const auto* row = reinterpret_cast<const uint32_t*>(image->data + static_cast<size_t>(y) * image->bytes_per_line);
      for (int x = 0; x < a.width; ++x) *out++ = row[x] & 0xFFFFFFu;
      continue;
    }
    for (int x = 0; x < a.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      *out++ = static_cast<uint32_t>(((p & image->red_mask) >> red) << 16 | ((p & image->green_mask) >> green) << 8 |
                                     ((p & image->blue_mask) >> blue));
    }
  }
  XDestroyImage(image);
  return true;
}

}  // namespace window_test
