#include "screen/dwindow.h"

#include "screen/frame.h"

namespace screen {

namespace {

class Buffer final : public frame::Surface {
 public:
  explicit Buffer(Cells cells) : cells_(cells) {}
  void Print(std::string_view text, int row, int column, int attribute) override {
    BufferPrint(cells_, text, row, column, attribute);
  }
  void Paint(int top, int left, int bottom, int right, int attribute) override {
    PaintBufferRegion(cells_, top, left, bottom, right, attribute);
  }

 private:
  Cells cells_;
};

}  // namespace

void DrawBufferWindow(Cells buffer, int top, int left, int bottom, int right, int& style, int fg, int bg, int& explode,
                      int& shadow, int titleColour, std::string& title) {
  frame::Begin(style);
  // A buffer is shown later as a whole, so it gets the full window at once
  // whatever explode says.
  const frame::Look look{style, fg, bg, shadow, titleColour, title};
  Buffer target(buffer);
  frame::DrawFrame(target, look, frame::Window(top, left, bottom, right));
  frame::End(title, explode, shadow);
}

}  // namespace screen
