// Shared by the window host's tests: the host on SDL's dummy video (unless the
// environment chose another video driver: on X11 the pixels are read back
// from the X server, whatever drew them), the window's pixels read back, the
// picture it must show worked out apart, and a probe that lets a test look at
// the window whenever the program waits for a key. Set TALVEN_PICTURE_DIR to
// keep the pictures read back as PNG files.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/common/fonts.h"
#include "hosts/common/palette.h"
#include "hosts/common/png.h"
#include "hosts/common/raster.h"
#include "hosts/window/host.h"
#include "hosts/window/scaler.h"
#include "pc/machine.h"
#include "x11_read.h"

namespace window_test {

using hosts::window::Size;
using hosts::window::WindowHost;

inline void UseHeadlessVideo() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

inline SDL_Window* WindowOf(WindowHost& host) { return SDL_GetWindowFromID(host.display().window_id()); }
inline bool OnX11() { return std::string_view(SDL_GetCurrentVideoDriver()) == "x11"; }

// The window's pixels as drawn, 0xRRGGBB.
struct Shot {
  Size size;
  std::vector<uint32_t> rgb;
  uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * size.width + x]; }
};

// What the window shows, after what was drawn is shown: on X11 the server's
// pixels, elsewhere the window's surface.
inline Shot Read(WindowHost& host) {
  Shot shot;
  host.display().Show();
  if (OnX11()) {
    EXPECT_TRUE(ReadFromX(WindowOf(host), &shot.rgb, &shot.size));
    return shot;
  }
  EXPECT_TRUE(host.display().ReadPixels(&shot.rgb, &shot.size));
  for (uint32_t& p : shot.rgb) p &= 0xFFFFFF;
  return shot;
}

// The pixels in which two pictures differ (all of them for two sizes).
inline int Differ(const Shot& a, const Shot& b) {
  if (!(a.size == b.size)) return static_cast<int>(std::max(a.rgb.size(), b.rgb.size()));
  int n = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) n += a.rgb[i] != b.rgb[i];
  return n;
}

// What a window of size must show for the screen, worked out from the
// rasterizer's whole picture of it: scaled into its place, black around.
inline Shot Expected(const hosts::TextScreen& screen, hosts::Look look, Size window, bool pixel_perfect,
                     hosts::PhosphorColours phosphor = hosts::kGreenPhosphor) {
  const hosts::Picture p = hosts::Render(screen, look, hosts::PixelFormat::kArgb8888, phosphor);
  const Size picture{p.width, p.height};
  const hosts::window::Scaler scaler(picture, hosts::LayOutPicture(picture, window, pixel_perfect));
  std::vector<uint32_t> argb(static_cast<size_t>(window.width) * window.height, 0xFF000000u);
  const hosts::window::Rect& r = scaler.layout().picture;
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.width, window.width), y1 = std::min(r.y + r.height, window.height);
  scaler.Draw(p.pixels.data(), {x0, y0, x1 - x0, y1 - y0}, argb.data(), window.width);
  for (uint32_t& v : argb) v &= 0xFFFFFF;
  return {window, std::move(argb)};
}

// Handles the window's events as the waits do until done() (true), or five
// seconds have gone (false); then what is still queued.
inline bool Settle(WindowHost& host, const std::function<bool()>& done) {
  const uint64_t end = SDL_GetTicks64() + 5000;
  SDL_Event event;
  bool met = false;
  while (!met && SDL_GetTicks64() < end) {
    if (SDL_WaitEventTimeout(&event, 10) == 1) host.Handle(event);
    met = done();
  }
  while (SDL_PollEvent(&event) == 1) host.Handle(event);
  return met;
}

// The window made size, as a desktop would, and drawn again. On X11 at the
// screen's top left, so that the server has all of it to read back.
inline bool Resize(WindowHost& host, Size size) {
  if (OnX11()) SDL_SetWindowPosition(WindowOf(host), 0, 0);
  SDL_SetWindowSize(WindowOf(host), size.width, size.height);
  const bool done = Settle(host, [&] { return host.display().OutputSize() == size; });
  host.Present();
  return done;
}

inline void Keep(const Shot& shot, const std::string& name) {
  const char* dir = std::getenv("TALVEN_PICTURE_DIR");
  if (dir == nullptr || *dir == '\0') return;
  hosts::Picture p;
  p.width = shot.size.width;
  p.height = shot.size.height;
  p.format = hosts::PixelFormat::kArgb8888;
  for (uint32_t rgb : shot.rgb) p.pixels.push_back(0xFF000000u | rgb);
  EXPECT_TRUE(hosts::WritePng(std::string(dir) + "/" + name + ".png", p)) << name;
}

// Hands each key wait to the test before the window host waits.
class Probe final : public pc::Host {
 public:
  Probe(WindowHost& inner, std::function<void()> at_wait) : inner_(inner), at_wait_(std::move(at_wait)) {}
  void Present() override { inner_.Present(); }
  void WaitForKey() override {
    at_wait_();
    inner_.WaitForKey();
  }
  void Frame() override { inner_.Frame(); }
  void Sound(const pc::Tone& tone) override { inner_.Sound(tone); }
  pc::DateTime Now() override { return inner_.Now(); }
  pc::Dos* Disk() override { return inner_.Disk(); }

 private:
  WindowHost& inner_;
  std::function<void()> at_wait_;
};

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UseHeadlessVideo(); }
  void TearDown() override { pc::machine().host = nullptr; }

  // A host with these options, open, the machine powered on with it. Its
  // window has the picture's natural size, as the first window on a desktop
  // of 1024 x 768 (the dummy video's) has.
  WindowHost& Open(const hosts::Options& options) {
    host_ = std::make_unique<WindowHost>(options);
    std::string error;
    EXPECT_TRUE(host_->Open(&error)) << error;
    pc::PowerOn(host_.get(), host_->adapter());
    const hosts::Picture& p = host_->rasterizer().picture();
    const Size natural = hosts::window::NaturalSize({p.width, p.height}, options.pixel_perfect);
    if (!(host_->display().OutputSize() == natural)) {
      EXPECT_TRUE(Resize(*host_, natural));
    }
    return *host_;
  }

  std::unique_ptr<WindowHost> host_;
};

inline void Put(int row, int col, uint8_t ch, uint8_t attr) {
  auto page = pc::VisiblePage();
  page[(row * pc::kColumns + col) * 2] = ch;
  page[(row * pc::kColumns + col) * 2 + 1] = attr;
}

// What a cell must look like, worked out from the font table alone: each dot
// of the glyph in fg, the rest in bg; a 9-dot cell repeats the 8th dot in the
// 9th for C0h-DFh and leaves it blank for the others. A dot of the font row
// in glyph_rows[r]; line_repeat pixel lines each.
struct CellLook {
  int width, height, line_repeat;
  const uint8_t* rows;  // the font's rows of the code
  uint8_t code;
};

inline bool Dot(const CellLook& c, int x, int font_row) {
  const uint8_t bits = c.rows[font_row];
  if (x < 8) return (bits >> (7 - x)) & 1;
  return c.code >= 0xC0 && c.code <= 0xDF && (bits & 1);
}

// Mismatches of the cell at (row, col) of a 1:1 picture at (left, top).
inline int CellMismatches(const Shot& shot, const CellLook& c, int row, int col, uint32_t fg, uint32_t bg, int left = 0,
                          int top = 0) {
  int bad = 0;
  for (int y = 0; y < c.height * c.line_repeat; ++y)
    for (int x = 0; x < c.width; ++x) {
      const uint32_t want = Dot(c, x, y / c.line_repeat) ? fg : bg;
      if (shot.At(left + col * c.width + x, top + (row * c.height * c.line_repeat) + y) != want) ++bad;
    }
  return bad;
}

inline CellLook Vga(uint8_t code) { return {9, 16, 1, hosts::kVgaFont9x16[code].data(), code}; }
inline CellLook Mda(uint8_t code) { return {9, 14, 1, hosts::kMdaFont9x14[code].data(), code}; }
inline CellLook Cga(uint8_t code) { return {8, 8, 2, hosts::kCgaFont8x8[code].data(), code}; }

}  // namespace window_test
