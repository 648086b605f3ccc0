// What WINDOW and DWINDOW share: the window frame in its five styles, with
// title and shadow band, drawn through a surface (the display or a buffer), and
// the rectangles through which a window grows out of its centre.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace screen::frame {

// An interior rectangle, 1-based and inclusive; the frame lies one cell outside.
struct Rect {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Where a frame is drawn: prints of consecutive cells and attribute paints.
class Surface {
 public:
  virtual ~Surface() = default;
  virtual void Print(std::string_view text, int row, int column, int attribute) = 0;
  virtual void Paint(int top, int left, int bottom, int right, int attribute) = 0;
};

// Everything about a window but its rectangle.
struct Look {
  int style = 0;  // 0 to 4
  int fg = 0;
  int bg = 0;
  int shadow = 0;
  int titleColour = -1;
  std::string_view title;
};

// Entry of both procedures: the cursor goes off, a style out of range becomes 0.
void Begin(int& style);
// Exit of both procedures: title, explode and shadow are handed back spent.
void End(std::string& title, int& explode, int& shadow);

// Coordinates are 16-bit integers; anything beyond is held at the limit, so
// that frame and shadow arithmetic cannot overflow.
Rect Window(int top, int left, int bottom, int right);

// One frame around interior, with its title and shadow band.
void DrawFrame(Surface& surface, const Look& look, const Rect& interior);

// The rectangles of the frames drawn while window grows out of its centre,
// first to last; the last is window itself. A rectangle given inside out stops
// growing where no side can move.
std::vector<Rect> GrowthSteps(const Rect& window);

}  // namespace screen::frame
