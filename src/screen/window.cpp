#include "screen/window.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/machine.h"
#include "screen/frame.h"
#include "screen/video.h"

namespace screen {

namespace {

// The display: what a frame draws shows.
class Display final : public frame::Surface {
 public:
  Display(int page, int fast) : page_(page), fast_(fast) {}
  void Print(std::string_view text, int row, int column, int attribute) override {
    ScreenPrint(text, row, column, attribute, page_, fast_);
  }
  void Paint(int top, int left, int bottom, int right, int attribute) override {
    PaintRegion(top, left, bottom, right, attribute, page_, fast_);
  }

 private:
  int page_;
  int fast_;
};

// The display's time alone: a frame drawn on it takes as long as on the
// display and changes nothing.
class Timing final : public frame::Surface {
 public:
  explicit Timing(int fast) : fast_(fast) {}
  void Print(std::string_view text, int row, int column, int) override {
    ScreenPrintTime(text.size(), row, column, fast_);
  }
  void Paint(int top, int left, int bottom, int right, int) override {
    PaintRegionTime(top, left, bottom, right, fast_);
  }

 private:
  int fast_;
};

}  // namespace

void DrawWindow(int top, int left, int bottom, int right, int& style, int fg, int bg, int& explode, int& shadow,
                int titleColour, std::string& title, int page, int fast) {
  frame::Begin(style);
  const frame::Look look{style, fg, bg, shadow, titleColour, title};
  const frame::Rect window = frame::Window(top, left, bottom, right);
  Display display(page, fast);
  if (explode == 0) {
    frame::DrawFrame(display, look, window);
  } else {
    const uint32_t pause = explode > 0 ? static_cast<uint32_t>(explode) : 0;
    const std::vector<frame::Rect> steps = frame::GrowthSteps(window);
    if (pc::ReducedMotion()) {
      // Whole at once, without the snow guard's waits, then the time its
      // growth takes: every step drawn on no screen, and every pause.
      Display at_once(page, 1);
      if (!steps.empty()) frame::DrawFrame(at_once, look, steps.back());
      Timing timing(fast);
      for (const frame::Rect& step : steps) {
        frame::DrawFrame(timing, look, step);
        RetraceDelay(pause);
      }
    } else {
      for (const frame::Rect& step : steps) {
        frame::DrawFrame(display, look, step);
        RetraceDelay(pause);
      }
    }
  }
  frame::End(title, explode, shadow);
}

}  // namespace screen
