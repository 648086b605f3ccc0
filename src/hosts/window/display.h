// The desktop window: an SDL window and renderer, the picture of the screen as
// a texture, scaled into the window by its layout, full screen on request.
// Only this file and the host's event loop know SDL's video types.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/window/layout.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace hosts::window {

inline constexpr const char* kWindowTitle = "Talven";

class Display {
 public:
  Display() = default;
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  ~Display() { Close(); }

  // Opens the window for a picture of picture size (black until the first
  // upload). SDL's video must be initialised. False with a message when no
  // window or renderer can be had.
  bool Open(Size picture, bool pixel_perfect, std::string* error);
  void Close();

  // An icon for the window: size x size pixels, 0xAARRGGBB.
  void SetIcon(const std::vector<uint32_t>& argb, int size);

  // Takes new pixels of the picture: the rectangle x, y, width, height of
  // pixels, which holds the whole picture (0xAARRGGBB, one row of the picture
  // after the other).
  void Upload(const uint32_t* pixels, int x, int y, int width, int height);
  // Draws the picture into the window's back buffer, laid out for the
  // window's size now, and shows it.
  void Show();
  // Draws without showing, for reading the pixels back.
  void Draw();
  // The window's drawn pixels (0xAARRGGBB) and their size; after Draw.
  bool ReadPixels(std::vector<uint32_t>* argb, Size* size);

  void ToggleFullScreen();
  bool full_screen() const;
  // The window's drawable size, in pixels.
  Size OutputSize() const;
  Layout CurrentLayout() const { return LayOut(picture_, OutputSize(), pixel_perfect_); }
  uint32_t window_id() const;
  const char* renderer_name() const;

  // The renderer lost its render targets' contents, or its textures too:
  // what is needed is made again; after the latter the caller uploads the
  // whole picture again.
  void TargetsLost() { prescaled_valid_ = false; }
  bool DeviceLost(std::string* error);

 private:
  bool MakeTextures(std::string* error);
  void DestroyTextures();
  bool Prescale(const Layout& layout);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* source_ = nullptr;     // the picture at its own size
  SDL_Texture* prescaled_ = nullptr;  // the picture after the whole-number step
  Size prescaled_size_;
  bool prescaled_valid_ = false;
  Rect stale_;  // what changed in the picture since the last prescale
  bool targets_ = false;  // the renderer can draw into textures
  Size picture_;
  bool pixel_perfect_ = false;
};

}  // namespace hosts::window
