/*
 * Draws a framed window by joining the frame code of screen/frame.h to the print and paint calls
 * of screen/video.h. A small adapter carries page and fast, so the frame code needs only a
 * Surface. With explode at 0 the frame is drawn once; otherwise it is drawn at each growth step,
 * with a retrace delay after each.
 */
#include "screen/window.h"

#include <cstdint>

#include "screen/frame.h"
#include "screen/video.h"

namespace screen {

namespace {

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
    // A negative explode still grows the window, but with a pause of 0: cast straight to unsigned,
    // -1 would become 4294967295.
    const uint32_t pause = explode > 0 ? static_cast<uint32_t>(explode) : 0;
    for (const frame::Rect& step : frame::GrowthSteps(window)) {
      frame::DrawFrame(display, look, step);
      RetraceDelay(pause);
    }
  }
  frame::End(title, explode, shadow);
}

}  // namespace screen
