// The desktop window: an SDL window whose pixels are drawn on the CPU, the
// picture of the screen scaled into it by its layout (sharp bilinear), only
// what changed drawn and pushed to the screen. The pixels go to the video
// driver's own image of the window where it has one (X11's, in shared memory:
// no OpenGL, nothing drawn but the changed rectangles); elsewhere (Wayland, a
// bare console) SDL shows the same pixels through one of its renderers. Full
// screen on request. Only this file and the host's event loop know SDL's
// video types.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/window/layout.h"
#include "hosts/window/scaler.h"

struct SDL_Window;
struct SDL_Surface;

namespace hosts::window {

inline constexpr const char* kWindowTitle = "Talven";

// Whether SDL's video driver of this name keeps an image of the window of its
// own that changed rectangles can be pushed to; the others need a renderer.
bool DriverHasWindowImage(std::string_view driver);

class Display {
 public:
  Display() = default;
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  ~Display() { Close(); }

  // Opens the window for a picture of picture size (black until the first
  // upload). SDL's video must be initialised. False with a message when no
  // window, or nothing to draw it with, can be had.
  bool Open(Size picture, bool pixel_perfect, std::string* error);
  void Close();

  // An icon for the window: size x size pixels, 0xAARRGGBB.
  void SetIcon(const std::vector<uint32_t>& argb, int size);

  // Takes new pixels of the picture: the rectangle x, y, width, height of
  // pixels, which holds the whole picture (0xAARRGGBB, one row of the picture
  // after the other). Only the pixels that differ from those it had are
  // drawn again.
  void Upload(const uint32_t* pixels, int x, int y, int width, int height);
  // Draws what changed into the window and shows it; with whole_window, works
  // out and shows all of it again (after an expose or a resize: the screen,
  // or the surface, may have lost what it showed).
  void Show(bool whole_window = false);
  // Draws what changed without showing it, for reading the pixels back.
  void Draw();
  // The next Draw works out every pixel of the window again.
  void Redraw() { redraw_all_ = true; }
  // The window's drawn pixels (0xAARRGGBB) and their size; after Draw.
  bool ReadPixels(std::vector<uint32_t>* argb, Size* size);

  // Full screen on and off: the desktop's, or where the desktop has none the
  // screen's size taken by the window, and its own size and place given
  // back after (full_screen.h).
  void ToggleFullScreen();
  bool full_screen() const;
  // The window's drawable size, in pixels.
  Size OutputSize() const;
  Layout CurrentLayout() const { return LayOutPicture(picture_, OutputSize(), pixel_perfect_); }
  uint32_t window_id() const;
  // What puts the pixels on the screen: the video driver's image of the
  // window, or the SDL renderer that shows it.
  std::string presenter() const;

  // The renderer SDL shows the window through lost its render targets, or
  // its textures too: the whole window is drawn and shown again.
  void TargetsLost() { redraw_all_ = true; }
  bool DeviceLost(std::string* /*error*/) {
    redraw_all_ = true;
    return true;
  }

 private:
  // The window's surface, made again after a change of size; false without.
  bool TakeSurface();
  // Moves the window itself (not its frame) to x, y of the desktop.
  void PlaceAt(int x, int y);
  // Draws the window's area into the surface.
  void DrawArea(const Rect& area);
  // The pixels of the surface's area converted from the window's own ones,
  // for a surface that is not 0xXXRRGGBB.
  void Convert(const Rect& area);

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's pixels, the video driver's or SDL's
  Size surface_size_;
  bool direct_ = false;            // the surface holds 0xXXRRGGBB pixels
  std::vector<uint32_t> staging_;  // the window's pixels, for a surface of another format
  Size picture_;
  bool pixel_perfect_ = false;
  std::vector<uint32_t> dots_;  // the picture as last uploaded
  std::vector<Rect> stale_;     // rectangles of the picture changed since they were drawn
  bool redraw_all_ = true;      // every pixel of the window must be worked out again
  std::vector<Rect> drawn_;     // of the window, drawn and not yet shown
  Scaler scaler_;
  bool screen_sized_ = false;  // full screen as the window's own size
  struct {
    int x = 0, y = 0, w = 0, h = 0;
  } windowed_;  // its place and size before
};

}  // namespace hosts::window
