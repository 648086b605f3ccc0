#include "hosts/window/display.h"

#include <SDL.h>

#include <algorithm>

namespace hosts::window {

namespace {

std::string Failed(const char* what) { return std::string(what) + " (" + SDL_GetError() + ")"; }

Rect Union(const Rect& a, const Rect& b) {
  if (a.width == 0 || a.height == 0) return b;
  if (b.width == 0 || b.height == 0) return a;
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

SDL_Rect ToSdl(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

}  // namespace

bool Display::Open(Size picture, bool pixel_perfect, std::string* error) {
  picture_ = picture;
  pixel_perfect_ = pixel_perfect;

  // Nine tenths of the desktop's usable area, leaving room for the frame.
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  const Size first = FirstWindowSize(picture, pixel_perfect, {usable.w * 9 / 10, usable.h * 9 / 10});
  // Hidden until its renderer is there: making one may replace the window
  // with another of the kind it needs, which should not flash on the desktop.
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, first.width, first.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) {
    *error = Failed("cannot open a window");
    return false;
  }
  const Size natural = NaturalSize(picture, pixel_perfect);
  if (pixel_perfect) {
    SDL_SetWindowMinimumSize(window_, picture.width, picture.height);
  } else {
    SDL_SetWindowMinimumSize(window_, natural.width / 2, natural.height / 2);
  }

  // No vertical sync: frames are paced by the machine's clock, and a wait
  // for the monitor would hold the program up.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) {
    *error = Failed("cannot draw in the window");
    Close();
    return false;
  }
  targets_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
  if (!MakeTextures(error)) {
    Close();
    return false;
  }
  SDL_ShowWindow(window_);
  Show();
  return true;
}

bool Display::MakeTextures(std::string* error) {
  source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, picture_.width,
                              picture_.height);
  if (source_ == nullptr) {
    *error = Failed("cannot make the screen's texture");
    return false;
  }
  SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
  // Black until the first picture arrives.
  const std::vector<uint32_t> black(static_cast<size_t>(picture_.width) * picture_.height, 0xFF000000u);
  SDL_UpdateTexture(source_, nullptr, black.data(), picture_.width * 4);
  prescaled_valid_ = false;
  return true;
}

void Display::DestroyTextures() {
  if (prescaled_) SDL_DestroyTexture(prescaled_);
  if (source_) SDL_DestroyTexture(source_);
  prescaled_ = source_ = nullptr;
  prescaled_size_ = {};
  prescaled_valid_ = false;
}

void Display::Close() {
  DestroyTextures();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
}

bool Display::DeviceLost(std::string* error) {
  // The textures are gone with the device; SDL's handles must still be freed.
  DestroyTextures();
  return MakeTextures(error);
}

void Display::SetIcon(const std::vector<uint32_t>& argb, int size) {
  if (window_ == nullptr || argb.size() != static_cast<size_t>(size) * size) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb.data()), size, size, 32,
                                                            size * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

void Display::Upload(const uint32_t* pixels, int x, int y, int width, int height) {
  if (source_ == nullptr || width <= 0 || height <= 0) return;
  const SDL_Rect rect{x, y, width, height};
  SDL_UpdateTexture(source_, &rect, pixels + static_cast<size_t>(y) * picture_.width + x, picture_.width * 4);
  stale_ = Union(stale_, {x, y, width, height});
}

// The whole-number step into the render target, for the cells that changed.
bool Display::Prescale(const Layout& layout) {
  const Size size{picture_.width * layout.prescale.width, picture_.height * layout.prescale.height};
  if (prescaled_ == nullptr || !(prescaled_size_ == size)) {
    if (prescaled_) SDL_DestroyTexture(prescaled_);
    prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.width,
                                   size.height);
    prescaled_size_ = size;
    prescaled_valid_ = false;
    if (prescaled_ == nullptr) return false;
    SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
  }
  const Rect all{0, 0, picture_.width, picture_.height};
  const Rect part = prescaled_valid_ ? stale_ : all;
  if (part.width > 0 && part.height > 0) {
    const SDL_Rect from = ToSdl(part);
    const SDL_Rect to{part.x * layout.prescale.width, part.y * layout.prescale.height,
                      part.width * layout.prescale.width, part.height * layout.prescale.height};
    SDL_SetRenderTarget(renderer_, prescaled_);
    SDL_RenderCopy(renderer_, source_, &from, &to);
    SDL_SetRenderTarget(renderer_, nullptr);
  }
  prescaled_valid_ = true;
  stale_ = {};
  return true;
}

void Display::Draw() {
  if (renderer_ == nullptr) return;
  const Layout layout = CurrentLayout();
  const SDL_Rect dest = ToSdl(layout.picture);
  SDL_Texture* shown = source_;
  if (layout.linear_step) {
    // Sharp bilinear: nearest pixels by whole numbers, then the linear rest.
    // Without render targets, linear from the picture itself.
    if (targets_ && Prescale(layout)) {
      shown = prescaled_;
    } else {
      SDL_SetTextureScaleMode(source_, SDL_ScaleModeLinear);
    }
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, shown, nullptr, &dest);
  SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
  if (shown == source_) {
    stale_ = {};
    prescaled_valid_ = false;
  }
}

void Display::Show() {
  if (renderer_ == nullptr) return;
  Draw();
  SDL_RenderPresent(renderer_);
}

bool Display::ReadPixels(std::vector<uint32_t>* argb, Size* size) {
  if (renderer_ == nullptr) return false;
  *size = OutputSize();
  argb->assign(static_cast<size_t>(size->width) * size->height, 0);
  return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb->data(), size->width * 4) == 0;
}

void Display::ToggleFullScreen() {
  if (window_ == nullptr) return;
  SDL_SetWindowFullscreen(window_, full_screen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Display::full_screen() const {
  return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

Size Display::OutputSize() const {
  int w = picture_.width, h = picture_.height;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {w, h};
}

uint32_t Display::window_id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

const char* Display::renderer_name() const {
  SDL_RendererInfo info{};
  if (renderer_ == nullptr || SDL_GetRendererInfo(renderer_, &info) != 0) return "none";
  return info.name;
}

}  // namespace hosts::window
