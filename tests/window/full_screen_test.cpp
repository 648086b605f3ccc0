// Which way the window goes full screen, and which video drivers it tries, as tables.
#include "hosts/window/full_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/window/video_drivers.h"

namespace {

using hosts::window::FullScreenWay;
using hosts::window::FullScreenWayFor;
using hosts::window::VideoDriversToTry;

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

namespace {

TEST(VideoDrivers, WaylandLeftOutOnlyWhereNoCompositorCanBeReached) {
  const std::vector<std::string> all = {"x11", "wayland", "KMSDRM", "offscreen", "dummy"};
  const struct {
    const char *asked, *runtime_dir, *wayland_display;
    std::string want;
  } cases[] = {
      {nullptr, nullptr, nullptr, "x11,KMSDRM,offscreen,dummy"},
      {"", "", "", "x11,KMSDRM,offscreen,dummy"},
      {nullptr, "/run/user/1000", nullptr, ""},                       // SDL's own choice
      {nullptr, nullptr, "wayland-0", "x11,KMSDRM,offscreen,dummy"},  // a name needs the runtime folder
      {nullptr, nullptr, "/run/user/1000/wayland-0", ""},             // an absolute socket does not
      {"wayland", nullptr, nullptr, ""},                              // the player's choice
  };
  for (const auto& c : cases)
    EXPECT_EQ(VideoDriversToTry(all, c.asked, c.runtime_dir, c.wayland_display), c.want)
        << (c.runtime_dir ? c.runtime_dir : "-") << " " << (c.wayland_display ? c.wayland_display : "-");
  EXPECT_EQ(VideoDriversToTry({"x11", "offscreen"}, nullptr, nullptr, nullptr), "");  // nothing to leave out
}

}  // namespace
