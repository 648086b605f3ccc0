// The window's first size and the cell under a point, as tables.
#include "hosts/window/layout.h"

#include <gtest/gtest.h>

namespace {

using hosts::window::CellAt;
using hosts::window::FirstWindowSize;
using hosts::window::Rect;
using hosts::window::Size;

constexpr Size kVga{720, 400}, kMda{720, 350}, kCga{640, 400};

TEST(WindowLayout, FirstWindowFitsTheDesktop) {
  struct Case {
    Size picture;
    bool pixel_perfect;
    Size usable, want;
  };
  const Case cases[] = {
      {kVga, false, {1728, 972}, {720, 540}},  // 1920 x 1080 less a tenth
      {kVga, false, {2304, 1296}, {1440, 1080}},
      {kVga, true, {1728, 972}, {1440, 800}},
      {kMda, true, {1728, 972}, {1440, 700}},
      {kCga, false, {1728, 972}, {1280, 960}},
      // A desktop smaller than the picture: the largest window of its shape
      // that fits (320 x 200 less a tenth).
      {kVga, false, {288, 180}, {240, 180}},
      {kVga, true, {288, 180}, {288, 160}},
      {kVga, false, {640, 480}, {640, 480}},
      {kVga, false, {700, 1000}, {700, 525}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirstWindowSize(c.picture, c.pixel_perfect, c.usable), c.want)
        << c.usable.width << "x" << c.usable.height;
}

}  // namespace

TEST(WindowLayout, CellUnderAPoint) {
  struct Case {
    Rect picture;
    int x, y;
    bool inside;
    int row, column;
  };
  const Case cases[] = {
      {{0, 0, 720, 400}, 0, 0, true, 0, 0},
      {{0, 0, 720, 400}, 8, 15, true, 0, 0},  // the first cell's last dot
      {{0, 0, 720, 400}, 9, 16, true, 1, 1},
      {{0, 0, 720, 400}, 719, 399, true, 24, 79},
      {{0, 0, 720, 400}, 720, 399, false, 0, 0},      // just past the picture
      {{240, 0, 1440, 1080}, 239, 500, false, 0, 0},  // on the bar at the left
      {{240, 0, 1440, 1080}, 240, 0, true, 0, 0},
      {{240, 0, 1440, 1080}, 240 + 1440 / 2, 1080 / 2, true, 12, 40},
      {{0, 200, 800, 600}, 400, 199, false, 0, 0},  // on the bar above
      {{0, 200, 800, 600}, 799, 799, true, 24, 79},
      {{-10, -50, 720, 400}, 0, 0, true, 3, 1},  // a picture larger than the window
  };
  for (const Case& c : cases) {
    int row = 0, column = 0;
    EXPECT_EQ(CellAt(c.picture, 80, 25, c.x, c.y, &row, &column), c.inside) << c.x << "," << c.y;
    if (!c.inside) continue;
    EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    EXPECT_EQ(column, c.column) << c.x << "," << c.y;
  }
}
