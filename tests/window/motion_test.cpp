// --reduced-motion in the window: every frame the window shows while a window
// of the program opens has that window whole, where without the option the
// frames show it growing out of its centre.
#include <string>
#include <vector>

#include "screen/window.h"
#include "window_fixture.h"

namespace {

using window_test::WindowTest;

// Keeps what the window showed at each frame.
class Frames final : public pc::Host {
 public:
  explicit Frames(hosts::window::WindowHost& inner) : inner_(inner) {}
  void Present() override { inner_.Present(); }
  void WaitForKey() override { inner_.WaitForKey(); }
  void Frame() override {
    inner_.Frame();
    shown.push_back(inner_.ShownText());
  }
  void Sound(const pc::Tone& tone) override { inner_.Sound(tone); }
  pc::DateTime Now() override { return inner_.Now(); }
  pc::Dos* Disk() override { return inner_.Disk(); }
  std::vector<std::string> shown;

 private:
  hosts::window::WindowHost& inner_;
};

// The rows and columns (0-based, in characters) of every window corner shown.
std::vector<std::pair<int, int>> Corners(const std::string& text) {
  std::vector<std::pair<int, int>> at;
  int row = 0, column = 0;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 3, "┌") == 0) at.push_back({row, column});
    if (text[i] == '\n') {
      ++row;
      column = 0;
      ++i;
      continue;
    }
    // One character: its UTF-8 bytes.
    const auto byte = static_cast<unsigned char>(text[i]);
    i += byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    ++column;
  }
  return at;
}

class WindowMotion : public WindowTest {
 protected:
  void TearDown() override {
    pc::SetReducedMotion(false);
    WindowTest::TearDown();
  }
  // The title's window as the game opens it (growing a step a frame with
  // the snow guard's waits), each frame's corners.
  std::vector<std::vector<std::pair<int, int>>> Opening(bool reduced) {
    hosts::Options options;
    options.pixel_perfect = true;
    options.sound = hosts::SoundChoice::kOff;
    options.reduced_motion = reduced;
    hosts::window::WindowHost& host = Open(options);
    Frames frames(host);
    pc::PowerOn(&frames, host.adapter());
    int style = 1, explode = -1, shadow = 0;
    std::string title = "Title";
    screen::DrawWindow(2, 2, 22, 78, style, 15, 1, explode, shadow, 15, title, 0, 0);
    frames.Frame();
    std::vector<std::vector<std::pair<int, int>>> corners;
    for (const std::string& text : frames.shown) corners.push_back(Corners(text));
    return corners;
  }
};

TEST_F(WindowMotion, WithLessMotionEveryFrameShowsTheWindowWhole) {
  const std::vector<std::pair<int, int>> whole = {{0, 0}};
  const auto grown = Opening(false);
  int growing = 0;
  for (const auto& c : grown) growing += !c.empty() && c != whole;
  EXPECT_GE(growing, 5) << "frames of the window growing, without the option";

  const auto reduced = Opening(true);
  ASSERT_FALSE(reduced.empty());
  for (size_t i = 0; i < reduced.size(); ++i) EXPECT_EQ(reduced[i], whole) << "frame " << i;
}

}  // namespace
