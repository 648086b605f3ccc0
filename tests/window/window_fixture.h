// Shared by the window host's tests: the host on SDL's dummy video with the
// software renderer (unless the environment chose another video driver), the
// window's pixels read back, and a probe that lets a test look at the window
// whenever the program waits for a key. Set TALVEN_PICTURE_DIR to keep the
// pictures read back as PNG files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "hosts/common/fonts.h"
#include "hosts/common/palette.h"
#include "hosts/common/png.h"
#include "hosts/window/host.h"
#include "pc/machine.h"

namespace window_test {

using hosts::window::Size;
using hosts::window::WindowHost;

inline void UseHeadlessVideo() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// The window's pixels as drawn, 0xRRGGBB.
struct Shot {
  Size size;
  std::vector<uint32_t> rgb;
  uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * size.width + x]; }
};

inline Shot Read(WindowHost& host) {
  Shot shot;
  host.display().Draw();
  std::vector<uint32_t> argb;
  EXPECT_TRUE(host.display().ReadPixels(&argb, &shot.size));
  shot.rgb.reserve(argb.size());
  for (uint32_t p : argb) shot.rgb.push_back(p & 0xFFFFFF);
  return shot;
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

  // A host with these options, open, the machine powered on with it.
  WindowHost& Open(const hosts::Options& options) {
    host_ = std::make_unique<WindowHost>(options);
    std::string error;
    EXPECT_TRUE(host_->Open(&error)) << error;
    pc::PowerOn(host_.get(), host_->adapter());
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
inline int CellMismatches(const Shot& shot, const CellLook& c, int row, int col, uint32_t fg, uint32_t bg,
                          int left = 0, int top = 0) {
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
