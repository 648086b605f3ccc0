// The window's sharp bilinear scaling on the CPU, against its definition
// worked out in floating point, and the rule that makes drawing only what
// changed exact: the pixels a changed rectangle covers, drawn again alone,
// give the picture a whole redraw gives.
#include "hosts/window/scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "hosts/window/layout.h"

namespace {

using hosts::LayOutPicture;
using hosts::window::Layout;
using hosts::window::Rect;
using hosts::window::Scaler;
using hosts::window::Size;

struct Picture {
  Size size;
  std::vector<uint32_t> dots;  // 0xFFRRGGBB
};

// Dots of random colours: every dot unlike its neighbours, the hardest case
// for a scaler that reads the wrong ones.
Picture Random(Size size, uint32_t seed) {
  std::mt19937 random(seed);
  Picture p{size, std::vector<uint32_t>(static_cast<size_t>(size.width) * size.height)};
  for (uint32_t& d : p.dots) d = 0xFF000000u | (random() & 0xFFFFFFu);
  return p;
}

Rect Clip(const Rect& r, Size window) {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.width, window.width), y1 = std::min(r.y + r.height, window.height);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<uint32_t> DrawAll(const Scaler& s, const Picture& p, Size window) {
  std::vector<uint32_t> out(static_cast<size_t>(window.width) * window.height, 0xFF000000u);
  s.Draw(p.dots.data(), Clip(s.layout().picture, window), out.data(), window.width);
  return out;
}

// Sharp bilinear by its definition: the dots scaled by the prescale with the
// nearest dot, then sampled at each pixel's centre, linearly between the two
// nearest prescaled pixels (the edges clamped).
struct Sample {
  int near, far;
  double share;  // of far
};
Sample Along(int i, int dots, int prescale, int shown) {
  const int prescaled = dots * prescale;
  if (prescaled == shown) return {i / prescale, i / prescale, 0.0};
  double u = (i + 0.5) * prescaled / shown - 0.5;
  u = std::clamp(u, 0.0, static_cast<double>(prescaled - 1));
  const int below = static_cast<int>(std::floor(u));
  const int above = std::min(below + 1, prescaled - 1);
  return {below / prescale, above / prescale, u - below};
}
double Channel(uint32_t pixel, int shift) { return static_cast<double>((pixel >> shift) & 0xFF); }

int WorstChannelError(const Scaler& s, const Picture& p, const std::vector<uint32_t>& drawn, Size window) {
  const Layout& l = s.layout();
  int worst = 0;
  const Rect area = Clip(l.picture, window);
  for (int y = area.y; y < area.y + area.height; ++y) {
    const Sample r = Along(y - l.picture.y, p.size.height, l.prescale.height, l.picture.height);
    for (int x = area.x; x < area.x + area.width; ++x) {
      const Sample c = Along(x - l.picture.x, p.size.width, l.prescale.width, l.picture.width);
      const auto dot = [&](int dx, int dy) { return p.dots[static_cast<size_t>(dy) * p.size.width + dx]; };
      for (int shift : {0, 8, 16}) {
        const double top = Channel(dot(c.near, r.near), shift) * (1 - c.share) +
                           Channel(dot(c.far, r.near), shift) * c.share;
        const double bottom = Channel(dot(c.near, r.far), shift) * (1 - c.share) +
                              Channel(dot(c.far, r.far), shift) * c.share;
        const double want = top * (1 - r.share) + bottom * r.share;
        const double got = Channel(drawn[static_cast<size_t>(y) * window.width + x], shift);
        worst = std::max(worst, static_cast<int>(std::ceil(std::abs(got - want) - 1e-9)));
      }
    }
  }
  return worst;
}

struct Case {
  Size picture, window;
  bool pixel_perfect;
};
std::string Name(const Case& c) {
  return std::to_string(c.picture.width) + "x" + std::to_string(c.picture.height) + " in " +
         std::to_string(c.window.width) + "x" + std::to_string(c.window.height) +
         (c.pixel_perfect ? " pixel-perfect" : "");
}
const Case kCases[] = {
    {{720, 400}, {720, 540}, false},                                    // the first window: rows blended, columns whole
    {{720, 400}, {1000, 750}, false},                                   // both blended
    {{720, 400}, {1440, 1080}, false},                                  // prescale 2, then rows
    {{720, 400}, {1920, 1080}, false},                                  // bars left and right
    {{720, 400}, {2560, 1600}, false},                                  // prescale 2 x 4
    {{720, 400}, {360, 270}, false},                                    // smaller than the dots: some are skipped
    {{720, 350}, {720, 540}, false},                                    // monochrome
    {{640, 400}, {640, 480}, false},                                    // 8x8 look
    {{720, 400}, {1440, 800}, true},                                    // whole numbers only
    {{720, 400}, {2000, 1200}, true},  {{720, 400}, {700, 300}, true},  // a window too small: the picture shrunk
};

TEST(WindowScaler, SharpBilinearByItsDefinition) {
  for (const Case& c : kCases) {
    const Picture p = Random(c.picture, 1);
    const Scaler s(c.picture, LayOutPicture(c.picture, c.window, c.pixel_perfect));
    const std::vector<uint32_t> drawn = DrawAll(s, p, c.window);
    // Whole numbers alone are exact; the linear step within a step of 256.
    EXPECT_LE(WorstChannelError(s, p, drawn, c.window), s.layout().linear_step ? 1 : 0) << Name(c);
    // Outside the picture, the black it was given.
    const Rect in = s.layout().picture;
    int touched = 0;
    for (int y = 0; y < c.window.height; ++y)
      for (int x = 0; x < c.window.width; ++x) {
        const bool inside = x >= in.x && x < in.x + in.width && y >= in.y && y < in.y + in.height;
        if (!inside && drawn[static_cast<size_t>(y) * c.window.width + x] != 0xFF000000u) ++touched;
      }
    EXPECT_EQ(touched, 0) << Name(c);
  }
}

TEST(WindowScaler, RedrawingWhatAChangeCoversEqualsRedrawingAll) {
  for (const Case& c : kCases) {
    const Picture before = Random(c.picture, 2);
    const Scaler s(c.picture, LayOutPicture(c.picture, c.window, c.pixel_perfect));
    const int w = c.picture.width, h = c.picture.height;
    const Rect changes[] = {
        {0, 0, 1, 1},
        {w - 1, h - 1, 1, 1},
        {w - 1, 0, 1, 1},
        {0, h - 1, 1, 1},
        {9 * 7, 16 * 14, 45, 16},     // a blinking word
        {9 * 5, 16 * 22 + 13, 9, 2},  // the cursor's rows
        {0, 200, w, 1},
        {361, 0, 1, h},
        {100, 101, 3, 2},
        {0, 0, w, h},
    };
    for (const Rect& wanted : changes) {
      const Rect change = Clip(wanted, c.picture);  // the cursor's rows are below a monochrome picture
      Picture after = before;
      for (int y = change.y; y < change.y + change.height; ++y)
        for (int x = change.x; x < change.x + change.width; ++x)
          after.dots[static_cast<size_t>(y) * w + x] ^= 0x00FFFFFFu;
      std::vector<uint32_t> partial = DrawAll(s, before, c.window);
      const Rect covered = Clip(s.Covering(change), c.window);
      s.Draw(after.dots.data(), covered, partial.data(), c.window.width);
      const std::vector<uint32_t> whole = DrawAll(s, after, c.window);
      int differ = 0;
      for (size_t i = 0; i < whole.size(); ++i) differ += partial[i] != whole[i];
      EXPECT_EQ(differ, 0) << Name(c) << ", change at " << change.x << "," << change.y << " " << change.width << "x"
                           << change.height;
    }
  }
}

TEST(WindowScaler, ACellCoversOnlyItsNeighbourhood) {
  // A changed cell costs its own pixels and the linear step's one row or
  // column either side, never a band of the window.
  const Size vga{720, 400};
  struct Want {
    Size window;
    Rect covered;
  };
  const Want wants[] = {
      // Rows 80-95 of the dots are rows 108-129 of the window, and row 107
      // blends a little of row 80 into row 79's. Columns are whole.
      {{720, 540}, {90, 107, 9, 23}},
      // Tripled rows shrunk by 0.9: rows 216-259, none blended beyond.
      {{1440, 1080}, {180, 216, 18, 44}},
      {{720, 400}, {90, 80, 9, 16}},  // 1:1
  };
  for (const Want& want : wants) {
    const Scaler s(vga, LayOutPicture(vga, want.window, want.window.height == 400));
    EXPECT_EQ(s.Covering({90, 80, 9, 16}), want.covered) << want.window.width << "x" << want.window.height;
  }
}

}  // namespace
