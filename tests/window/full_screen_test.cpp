// Which way the window goes full screen, as a table.
#include "hosts/window/full_screen.h"

#include <gtest/gtest.h>

namespace {

using hosts::window::FullScreenWay;
using hosts::window::FullScreenWayFor;

TEST(WindowFullScreen, TheDesktopsWhereItHasOneTheScreensSizeElsewhere) {
  struct Case {
    bool x11, announced;
    FullScreenWay want;
  };
  const Case cases[] = {
      {true, true, FullScreenWay::kDesktop},       // openbox, xfwm, mutter, kwin...
      {true, false, FullScreenWay::kScreenSized},  // no window manager, twm
      {false, false, FullScreenWay::kDesktop},     // Wayland, other systems: their compositors do it
      {false, true, FullScreenWay::kDesktop},
  };
  for (const Case& c : cases) EXPECT_EQ(FullScreenWayFor(c.x11, c.announced), c.want) << c.x11 << c.announced;
}

}  // namespace
