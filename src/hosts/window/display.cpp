#include "hosts/window/display.h"

#include <SDL.h>

#include <algorithm>
#include <string_view>

#include "hosts/window/full_screen.h"

namespace hosts::window {

namespace {

// More changed rectangles than this between two draws become one around them all.
constexpr size_t kMaxStale = 64;

constexpr uint32_t kBlack = 0xFF000000u;

std::string Failed(const char* what) { return std::string(what) + " (" + SDL_GetError() + ")"; }

Rect Around(const std::vector<Rect>& rects) {
  int left = rects[0].x, top = rects[0].y, right = left + rects[0].width, bottom = top + rects[0].height;
  for (const Rect& r : rects) {
    left = std::min(left, r.x);
    top = std::min(top, r.y);
    right = std::max(right, r.x + r.width);
    bottom = std::max(bottom, r.y + r.height);
  }
  return {left, top, right - left, bottom - top};
}

// r within a window of size (empty when outside it).
Rect Within(const Rect& r, Size size) {
  const int left = std::max(r.x, 0), top = std::max(r.y, 0);
  const int right = std::min(r.x + r.width, size.width), bottom = std::min(r.y + r.height, size.height);
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

}  // namespace

bool DriverHasWindowImage(std::string_view driver) {
  // The drivers of SDL 2 that make a window's surface themselves; the others
  // (wayland, kmsdrm, cocoa, ...) only through a renderer.
  for (std::string_view own : {"x11", "windows", "offscreen", "dummy"})
    if (driver == own) return true;
  return false;
}

bool Display::Open(Size picture, bool pixel_perfect, std::string* error) {
  picture_ = picture;
  pixel_perfect_ = pixel_perfect;
  dots_.assign(static_cast<size_t>(picture.width) * picture.height, kBlack);  // black until the first upload
  stale_.clear();
  redraw_all_ = true;

  // Nine tenths of the desktop's usable area, leaving room for the frame.
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  const Size first = FirstWindowSize(picture, pixel_perfect, {usable.w * 9 / 10, usable.h * 9 / 10});
  // The driver's own image of the window where it has one: SDL's default
  // would show the pixels through OpenGL, whose whole-window copies cost a
  // hundred times the CPU and whose libraries a hundred megabytes. The
  // environment's SDL_FRAMEBUFFER_ACCELERATION still chooses otherwise.
  if (DriverHasWindowImage(SDL_GetCurrentVideoDriver())) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Hidden until its surface is there: a renderer behind it may replace the
  // window with another of the kind it needs, which should not flash on the
  // desktop.
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, first.width, first.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) {
    *error = Failed("cannot open a window");
    return false;
  }
  if (!TakeSurface()) {
    *error = Failed("cannot draw in the window");
    Close();
    return false;
  }
  // Pixel-perfect keeps its dots whole down to the picture's own size, the
  // monitor's shape down to half of it; a smaller desktop's window is smaller.
  const Size natural = NaturalSize(picture, pixel_perfect);
  const Size least = pixel_perfect ? picture : Size{natural.width / 2, natural.height / 2};
  SDL_SetWindowMinimumSize(window_, std::min(least.width, first.width), std::min(least.height, first.height));
  SDL_ShowWindow(window_);
  Show(true);
  return true;
}

void Display::Close() {
  if (window_) SDL_DestroyWindow(window_);  // and its surface with it
  window_ = nullptr;
  surface_ = nullptr;
  surface_size_ = {};
  staging_.clear();
  drawn_.clear();
  screen_sized_ = false;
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
  x = std::max(x, 0);
  y = std::max(y, 0);
  width = std::min(width, picture_.width - x);
  height = std::min(height, picture_.height - y);
  if (width <= 0 || height <= 0 || dots_.empty()) return;
  // Row by row, the span that differs; rows in a row that differ make one
  // rectangle, so a blink costs the glyphs' own pixels, not the cells' rows
  // between them.
  const size_t stride = static_cast<size_t>(picture_.width);
  Rect band;
  const auto close_band = [&] {
    if (band.height > 0) stale_.push_back(band);
    band = {};
  };
  for (int row = y; row < y + height; ++row) {
    const uint32_t* from = pixels + row * stride + x;
    uint32_t* mine = dots_.data() + row * stride + x;
    int first = 0;
    while (first < width && from[first] == mine[first]) ++first;
    if (first == width) {
      close_band();
      continue;
    }
    int last = width - 1;
    while (from[last] == mine[last]) --last;
    std::copy(from + first, from + last + 1, mine + first);
    const int left = x + first, right = x + last + 1;
    if (band.height == 0) {
      band = {left, row, right - left, 1};
    } else {
      const int l = std::min(band.x, left), r = std::max(band.x + band.width, right);
      band = {l, band.y, r - l, band.height + 1};
    }
  }
  close_band();
  if (stale_.size() > kMaxStale) stale_.assign(1, Around(stale_));
}

bool Display::TakeSurface() {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (s == nullptr) {
    surface_ = nullptr;
    return false;
  }
  const Size size{s->w, s->h};
  if (s != surface_ || !(size == surface_size_)) {
    surface_ = s;
    surface_size_ = size;
    const uint32_t format = s->format->format;
    direct_ = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    staging_.assign(direct_ ? 0 : static_cast<size_t>(size.width) * size.height, kBlack);
    drawn_.clear();
    redraw_all_ = true;
  }
  return true;
}

void Display::DrawArea(const Rect& area) {
  if (area.width <= 0 || area.height <= 0) return;
  if (direct_) {
    scaler_.Draw(dots_.data(), area, static_cast<uint32_t*>(surface_->pixels), surface_->pitch / 4);
  } else {
    scaler_.Draw(dots_.data(), area, staging_.data(), surface_size_.width);
    Convert(area);
  }
  drawn_.push_back(area);
}

void Display::Convert(const Rect& area) {
  const int bytes = surface_->format->BytesPerPixel;
  const size_t from = static_cast<size_t>(area.y) * surface_size_.width + area.x;
  auto* to = static_cast<uint8_t*>(surface_->pixels) + static_cast<size_t>(area.y) * surface_->pitch +
             static_cast<size_t>(area.x) * bytes;
  SDL_ConvertPixels(area.width, area.height, SDL_PIXELFORMAT_ARGB8888, staging_.data() + from, surface_size_.width * 4,
                    surface_->format->format, to, surface_->pitch);
}

void Display::Draw() {
  if (window_ == nullptr || !TakeSurface()) return;
  if (redraw_all_) {
    scaler_ = Scaler(picture_, LayOutPicture(picture_, surface_size_, pixel_perfect_));
    const Rect all{0, 0, surface_size_.width, surface_size_.height};
    // Black bars around the picture.
    if (direct_) {
      SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
    } else {
      std::fill(staging_.begin(), staging_.end(), kBlack);
      Convert(all);
    }
    DrawArea(Within(scaler_.layout().picture, surface_size_));
    drawn_.assign(1, all);
    stale_.clear();
    redraw_all_ = false;
    return;
  }
  for (const Rect& dots : stale_) DrawArea(Within(scaler_.Covering(dots), surface_size_));
  stale_.clear();
}

void Display::Show(bool whole_window) {
  if (window_ == nullptr) return;
  if (whole_window) redraw_all_ = true;
  Draw();
  if (surface_ == nullptr || drawn_.empty()) return;
  std::vector<SDL_Rect> rects;
  rects.reserve(drawn_.size());
  for (const Rect& r : drawn_) rects.push_back({r.x, r.y, r.width, r.height});
  drawn_.clear();
  // Fails when the window changed size since its surface was taken: it is
  // then drawn again for the new size, at the size change's event.
  if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) != 0) redraw_all_ = true;
}

bool Display::ReadPixels(std::vector<uint32_t>* argb, Size* size) {
  if (surface_ == nullptr) return false;
  *size = surface_size_;
  argb->assign(static_cast<size_t>(size->width) * size->height, 0);
  return SDL_ConvertPixels(size->width, size->height, surface_->format->format, surface_->pixels, surface_->pitch,
                           SDL_PIXELFORMAT_ARGB8888, argb->data(), size->width * 4) == 0;
}

void Display::PlaceAt(int x, int y) {
  SDL_SetWindowPosition(window_, x, y);
  // A window manager that keeps a frame the program is not told of (twm's
  // title bar) places the frame there, the window below or beside it: moved
  // back by as much, the window itself is where it was asked to be.
  int at_x = x, at_y = y;
  SDL_GetWindowPosition(window_, &at_x, &at_y);
  if (at_x != x || at_y != y) SDL_SetWindowPosition(window_, x - (at_x - x), y - (at_y - y));
}

void Display::ToggleFullScreen() {
  if (window_ == nullptr) return;
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
    SDL_SetWindowFullscreen(window_, 0);
  } else if (screen_sized_) {
    // Its frame, size and place back, as it had them.
    screen_sized_ = false;
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    PlaceAt(windowed_.x, windowed_.y);
  } else if (FullScreenWayOf(window_) == FullScreenWay::kDesktop) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_Rect screen;
    const int index = SDL_GetWindowDisplayIndex(window_);
    if (index < 0 || SDL_GetDisplayBounds(index, &screen) != 0) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    screen_sized_ = true;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowSize(window_, screen.w, screen.h);
    PlaceAt(screen.x, screen.y);
    // Where the window manager keeps the frame on the screen, the window
    // takes what the screen has left beside it.
    int x = screen.x, y = screen.y;
    SDL_GetWindowPosition(window_, &x, &y);
    if (x > screen.x || y > screen.y)
      SDL_SetWindowSize(window_, screen.w - std::max(x - screen.x, 0), screen.h - std::max(y - screen.y, 0));
  }
  // The size change's event draws the window again at its new size.
}

bool Display::full_screen() const {
  return window_ != nullptr && (screen_sized_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0);
}

Size Display::OutputSize() const {
  int w = picture_.width, h = picture_.height;
  if (window_) SDL_GetWindowSizeInPixels(window_, &w, &h);
  return {w, h};
}

uint32_t Display::window_id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

std::string Display::presenter() const {
  if (window_ == nullptr) return "none";
  SDL_RendererInfo info{};
  if (SDL_Renderer* renderer = SDL_GetRenderer(window_); renderer && SDL_GetRendererInfo(renderer, &info) == 0) {
    return std::string(info.name) + " renderer";
  }
  return std::string(SDL_GetCurrentVideoDriver()) + " window image";
}

}  // namespace hosts::window
