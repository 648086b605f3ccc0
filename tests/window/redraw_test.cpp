// The window draws only what changed, and that is exact: on every golden
// screen, in every blink phase, what the window shows after drawing only the
// changed pixels equals what it shows after drawing all of it, and both equal
// the rasterizer's whole picture scaled apart. And the picture is the same
// after anything that makes the window draw all of it again: a resize there
// and back, full screen and back, an expose, the renderer's resets.
#include <SDL.h>

#include <cstdlib>
#include <string>

#include "golden_screens.h"
#include "hosts/common/raster.h"
#include "window_fixture.h"

namespace window_test {
namespace {

using WindowRedraw = WindowTest;
using WindowPresenter = WindowTest;

struct Look {
  const char* name;
  hosts::Options options;
  hosts::Look look;
  Size window;  // of the test; the first window's size when empty
};

hosts::Options With(bool pixel_perfect, bool mono) {
  hosts::Options o;
  o.pixel_perfect = pixel_perfect;
  o.mono = mono;
  return o;
}

// Rows blended, rows and columns blended, dot for dot, and another look (the
// scaler's own tests take larger sizes).
const Look kLooks[] = {
    {"4:3", With(false, false), hosts::Look::kVga, {}},
    {"4:3 at 800x600", With(false, false), hosts::Look::kVga, {800, 600}},
    {"pixel-perfect", With(true, false), hosts::Look::kVga, {}},
    {"monochrome", With(false, true), hosts::Look::kMda, {}},
};
// Every golden screen is drawn in the first three; the monochrome look, whose
// drawing differs only in the rasterizer's colours, has its own tests.
constexpr int kGoldenLooks = 3;

void AtFrame(uint64_t n) { pc::AdvanceClockTo(n * pc::machine().adapter.scan_lines_per_frame); }

TEST_F(WindowRedraw, ChangedPixelsAloneGiveTheWholePictureOnEveryGoldenScreen) {
  const std::vector<GoldenScreen> screens = GoldenScreens();
  ASSERT_GE(screens.size(), 13u);
  for (int l = 0; l < kGoldenLooks; ++l) {
    const Look& look = kLooks[l];
    WindowHost& host = Open(look.options);
    if (look.window.width > 0) {
      ASSERT_TRUE(Resize(host, look.window));
    }
    const Size size = host.display().OutputSize();
    uint64_t frame = 0;
    for (const GoldenScreen& golden : screens) {
      // The cursor shown where the screen has it, in both of its phases (8
      // frames each) and with the text's blinking characters shown and hidden
      // (16 each), then as the screen has it.
      struct Step {
        uint64_t frame;
        bool cursor;
      };
      const Step steps[] = {{0, true}, {8, true}, {16, true}, {32, golden.cursor_visible}};
      for (const Step& step : steps) {
        ShowOnMachine(golden);
        pc::SetCursorVisible(step.cursor);
        AtFrame(frame + step.frame);
        host.Present();
        const std::string what = std::string(look.name) + ", " + golden.name + " at frame " +
                                 std::to_string(step.frame) + (step.cursor ? " with the cursor" : "");
        const Shot want = Expected(hosts::ScreenOf(pc::machine()), look.look, size, look.options.pixel_perfect);
        const Shot partial = Read(host);
        EXPECT_EQ(Differ(partial, want), 0) << what << ": drawn as it changed";
        host.display().Redraw();
        const Shot whole = Read(host);
        EXPECT_EQ(Differ(whole, want), 0) << what << ": drawn whole";
        if (golden.name == "board_hidden")
          Keep(partial, "window-redraw-" + golden.name + "-" + std::to_string(step.frame));
      }
      frame += 64;
    }
    host.Close();
  }
}

TEST_F(WindowRedraw, PictureTheSameAfterResizeFullScreenExposeAndResets) {
  const std::vector<GoldenScreen> screens = GoldenScreens();
  ASSERT_FALSE(screens.empty());
  const GoldenScreen* board = &screens.front();
  for (const GoldenScreen& s : screens)
    if (s.name == "board_hidden") board = &s;  // one with a blinking cell
  for (const Look& look : {kLooks[0], kLooks[2], kLooks[3]}) {
    WindowHost& host = Open(look.options);
    ShowOnMachine(*board);
    pc::SetCursorVisible(true);
    AtFrame(16);  // blinking text hidden
    host.Present();
    const hosts::TextScreen screen = hosts::ScreenOf(pc::machine());
    const Size first = host.display().OutputSize();
    const Shot before = Read(host);
    Keep(before, std::string("window-before-redraw-") + (look.options.mono ? "mda" : "vga"));
    ASSERT_EQ(Differ(before, Expected(screen, look.look, first, look.options.pixel_perfect)), 0) << look.name;

    ASSERT_TRUE(Resize(host, {1000, 750})) << look.name;
    EXPECT_EQ(Differ(Read(host), Expected(screen, look.look, {1000, 750}, look.options.pixel_perfect)), 0)
        << look.name << " at 1000x750";
    ASSERT_TRUE(Resize(host, first)) << look.name;
    EXPECT_EQ(Differ(Read(host), before), 0) << look.name << " after a resize there and back";

    host.display().ToggleFullScreen();
    ASSERT_TRUE(Settle(host, [&] { return host.display().full_screen() && !(host.display().OutputSize() == first); }))
        << look.name << ": no full screen";
    host.Present();
    const Shot full = Read(host);
    EXPECT_EQ(Differ(full, Expected(screen, look.look, full.size, look.options.pixel_perfect)), 0)
        << look.name << " full screen";
    host.display().ToggleFullScreen();
    ASSERT_TRUE(Settle(host, [&] { return !host.display().full_screen(); })) << look.name << ": full screen not left";
    // A desktop gives the window its size back; SDL's dummy video does not.
    if (OnX11()) {
      ASSERT_TRUE(Settle(host, [&] { return host.display().OutputSize() == first; }))
          << look.name << ": the window's size not given back";
    } else {
      ASSERT_TRUE(Resize(host, first));
    }
    host.Present();
    EXPECT_EQ(Differ(Read(host), before), 0) << look.name << " after full screen and back";

    SDL_Event expose{};
    expose.type = SDL_WINDOWEVENT;
    expose.window.event = SDL_WINDOWEVENT_EXPOSED;
    expose.window.windowID = host.display().window_id();
    SDL_Event targets{}, device{};
    targets.type = SDL_RENDER_TARGETS_RESET;
    device.type = SDL_RENDER_DEVICE_RESET;
    for (const SDL_Event& event : {expose, targets, device}) {
      host.Handle(event);
      host.Present();
      EXPECT_EQ(Differ(Read(host), before), 0) << look.name << " after event " << event.type;
    }
    host.Close();
  }
}

// What shows the pixels: the video driver's own image of the window unless
// SDL_FRAMEBUFFER_ACCELERATION names a renderer, so that the runs through
// OpenGL really go through it.
TEST_F(WindowPresenter, TheDriversImageUnlessARendererIsAskedFor) {
  WindowHost& host = Open(hosts::Options{});
  const char* asked = std::getenv("SDL_FRAMEBUFFER_ACCELERATION");
  const std::string presenter = host.display().presenter();
  if (asked != nullptr && *asked != '\0' && std::string(asked) != "0") {
    EXPECT_EQ(presenter, std::string(asked) + " renderer");
  } else {
    EXPECT_EQ(presenter, std::string(SDL_GetCurrentVideoDriver()) + " window image");
  }
}

TEST(WindowDriver, ItsOwnImageOfTheWindowWhereItHasOne) {
  struct Case {
    const char* driver;
    bool own;
  };
  const Case cases[] = {{"x11", true},      {"windows", true}, {"offscreen", true}, {"dummy", true},
                        {"wayland", false}, {"kmsdrm", false}, {"cocoa", false},    {"", false}};
  for (const Case& c : cases) EXPECT_EQ(hosts::window::DriverHasWindowImage(c.driver), c.own) << c.driver;
}

}  // namespace
}  // namespace window_test
