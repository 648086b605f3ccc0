// Where the picture goes in a host's room and how it is scaled, as a table.
// The boxes and steps are those the page's layout gave before it called this
// rule (its script run at each size), and the window's since.
#include "hosts/common/picture_layout.h"

#include <gtest/gtest.h>

namespace {

using hosts::LayOutPicture;
using hosts::PictureLayout;
using hosts::Size;

constexpr Size kVga{720, 400}, kMda{720, 350}, kCga{640, 400};

TEST(PictureLayout, BoxesAndSteps) {
  struct Case {
    Size picture, room;
    bool pixel_perfect;
    PictureLayout want;
  };
  const Case cases[] = {
      // 4:3, sharp bilinear: the nearest whole-number steps, then the linear rest.
      {kVga, {720, 540}, false, {{0, 0, 720, 540}, {1, 1}, true}},
      {kVga, {1440, 1080}, false, {{0, 0, 1440, 1080}, {2, 3}, true}},
      {kVga, {1920, 1080}, false, {{240, 0, 1440, 1080}, {2, 3}, true}},  // bars left and right
      {kVga, {1280, 800}, false, {{107, 0, 1066, 800}, {1, 2}, true}},
      {kVga, {1390, 1042}, false, {{0, 0, 1389, 1042}, {2, 3}, true}},  // 1.93 x 2.6: 2 x 3, not 1 x 2
      {kVga, {1000, 750}, false, {{0, 0, 1000, 750}, {1, 2}, true}},    // 1.39 x 1.88: rows doubled
      {kVga, {800, 1000}, false, {{0, 200, 800, 600}, {1, 2}, true}},   // bars above and below; 1.5 rounds up
      {kVga, {2560, 1600}, false, {{213, 0, 2133, 1600}, {3, 4}, true}},
      {kVga, {360, 270}, false, {{0, 0, 360, 270}, {1, 1}, true}},  // smaller than the dots
      {kVga, {320, 200}, false, {{27, 0, 266, 200}, {1, 1}, true}},
      {kMda, {720, 540}, false, {{0, 0, 720, 540}, {1, 2}, true}},
      {kCga, {640, 480}, false, {{0, 0, 640, 480}, {1, 1}, true}},
      // Phones at three device pixels a CSS pixel, less the page's bar (179
      // and 115 CSS pixels): upright 390 x 844, on its side 844 x 390.
      {kVga, {1170, 1995}, false, {{0, 559, 1170, 877}, {2, 2}, true}},
      {kVga, {2532, 825}, false, {{716, 0, 1100, 825}, {2, 2}, true}},
      // Desktops less the bar (29 CSS pixels).
      {kVga, {1390, 1013}, false, {{20, 0, 1350, 1013}, {2, 3}, true}},
      {kVga, {1000, 721}, false, {{19, 0, 961, 721}, {1, 2}, true}},
      // Pixel-perfect: the largest whole number, centred, dot for dot.
      {kVga, {720, 400}, true, {{0, 0, 720, 400}, {1, 1}, false}},
      {kVga, {1920, 1080}, true, {{240, 140, 1440, 800}, {2, 2}, false}},
      {kVga, {1000, 750}, true, {{140, 175, 720, 400}, {1, 1}, false}},
      {kVga, {1439, 2000}, true, {{359, 800, 720, 400}, {1, 1}, false}},
      {kMda, {2200, 1080}, true, {{20, 15, 2160, 1050}, {3, 3}, false}},
      // A room smaller than the dots: shrunk to the side that limits, never cut.
      {kVga, {600, 400}, true, {{0, 33, 600, 333}, {1, 1}, true}},
      {kVga, {700, 300}, true, {{80, 0, 540, 300}, {1, 1}, true}},
      {kVga, {320, 200}, true, {{0, 11, 320, 177}, {1, 1}, true}},
      // Degenerate rooms still give a pixel.
      {kVga, {0, 0}, false, {{0, 0, 1, 1}, {1, 1}, true}},
      {kVga, {1, 5000}, true, {{0, 2499, 1, 1}, {1, 1}, true}},
  };
  for (const Case& c : cases) {
    const PictureLayout got = LayOutPicture(c.picture, c.room, c.pixel_perfect);
    EXPECT_EQ(got, c.want) << c.picture.width << "x" << c.picture.height << " in " << c.room.width << "x"
                           << c.room.height << (c.pixel_perfect ? " pixel-perfect" : "") << ": got " << got.picture.x
                           << "," << got.picture.y << " " << got.picture.width << "x" << got.picture.height << " steps "
                           << got.prescale.width << "x" << got.prescale.height
                           << (got.linear_step ? " then linear" : "");
  }
}

TEST(PictureLayout, InsideTheRoomAndTheLinearStepNearOne) {
  // Every room from 1 x 1 to 2000 x 1600 in steps: the box inside the room,
  // touching two of its sides, and (4:3) the linear step after the whole
  // numbers between 3/4 and 3/2 once the box is at least the dots' size.
  for (const Size picture : {kVga, kMda, kCga}) {
    for (int w = 1; w <= 2000; w += 37) {
      for (int h = 1; h <= 1600; h += 29) {
        for (const bool pixel_perfect : {false, true}) {
          const PictureLayout l = LayOutPicture(picture, {w, h}, pixel_perfect);
          const auto& b = l.picture;
          const std::string at = std::to_string(w) + "x" + std::to_string(h) + (pixel_perfect ? " pp" : "");
          ASSERT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.width <= w && b.y + b.height <= h) << at;
          ASSERT_TRUE(b.width == w || b.height == h || (pixel_perfect && !l.linear_step)) << at;
          ASSERT_GE(l.prescale.width, 1) << at;
          if (pixel_perfect || b.width < picture.width || b.height < picture.height) continue;
          const double sx = static_cast<double>(b.width) / (picture.width * l.prescale.width);
          const double sy = static_cast<double>(b.height) / (picture.height * l.prescale.height);
          ASSERT_TRUE(sx >= 0.75 && sx <= 1.5 && sy >= 0.75 && sy <= 1.5) << at << ": " << sx << " x " << sy;
        }
      }
    }
  }
}

}  // namespace
