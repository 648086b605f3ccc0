/*
 * Checks how text windows are drawn on a simulated PC, both straight to the display and into a
 * caller's 4000-byte buffer (80 x 25 cells of two bytes). A test powers the machine on, fills an
 * Args, draws, and then reads the host's snapshot, its recorded frames or the count of scan lines
 * that the drawing took. The drawing calls change their arguments, so title, shadow and explode
 * must be set again before an Args is used for another such window. The machine is reached through
 * free functions, not through an object of the test, so cases that compare screens or line counts
 * power it on again first. The growth tests take their expected frames from GrowthSteps, which has
 * its own test with fixed numbers.
 */
#include "screen/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hosts/headless/headless.h"
#include "pc/machine.h"
#include "screen/dwindow.h"
#include "screen/frame.h"
#include "screen/video.h"

namespace {

using screen::frame::Rect;

// Repeats a whole string, because a line character such as "─" takes several bytes in UTF-8 and
// std::string's count-and-char constructor could not hold it.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Every argument of a window call, with the game's usual values.
struct Args {
  // These bound the interior. The frame lies one cell outside them, so the defaults draw a ring on
  // rows 4 and 11 and columns 19 and 41.
  int top = 5, left = 20, bottom = 10, right = 40;
  int style = 1, fg = 15, bg = 1, explode = 0, shadow = 0, titleColour = -1;
  std::string title;
  int page = 0, fast = 1;
};

class Window : public ::testing::Test {
 protected:
  // Starts each test with a blank screen of attribute 0x07 and a scan line count of zero. Tests
  // with several cases repeat this call, or the screen and the count of one case would run into
  // the next.
  void SetUp() override { pc::PowerOn(&host, pc::AdapterKind::kVga); }

  // Takes the Args by reference so that a test can see what the call leaves in them. After it the
  // title is empty, explode and shadow are 0, and a style out of range has become 0.
  static void Draw(Args& a) {
    screen::DrawWindow(a.top, a.left, a.bottom, a.right, a.style, a.fg, a.bg, a.explode, a.shadow, a.titleColour,
                       a.title, a.page, a.fast);
  }
  static void DrawInto(screen::Cells buffer, Args& a) {
    screen::DrawBufferWindow(buffer, a.top, a.left, a.bottom, a.right, a.style, a.fg, a.bg, a.explode, a.shadow,
                             a.titleColour, a.title);
  }
  // Fill the screen with a pattern so that untouched cells can be told apart.
  static void Scribble() {
    // 2000 characters fill all 80 x 25 cells. The 'x' and the attribute 0x17 both differ from the
    // blank 0x07 cells of power-on, so a shadow that keeps the characters beneath it can be told
    // from one that writes its own.
    const std::string text(2000, 'x');
    screen::ScreenPrint(text, 1, 1, 0x17, 0, 1);
  }

  hosts::HeadlessHost host;
};

// --- Frames ----------------------------------------------------------------

TEST_F(Window, GridBoxAsTheGameDrawsIt) {
  Args a;
  // Interior rows 4 to 5 and columns 62 to 64 give a ring on rows 3 to 6 and columns 61 to 65, 4 x
  // 5 = 20 cells. With fast 0 each of them costs one scan line, which is the count checked at the
  // end.
  a.top = 4, a.left = 62, a.bottom = 5, a.right = 64;
  a.fg = 0, a.bg = 7, a.titleColour = 15, a.fast = 0;
  Draw(a);
  const hosts::Snapshot s = host.Screen();
  EXPECT_EQ(s.Text(3, 61, 65), "┌───┐");
  EXPECT_EQ(s.Text(4, 61, 65), "│   │");
  EXPECT_EQ(s.Text(5, 61, 65), "│   │");
  EXPECT_EQ(s.Text(6, 61, 65), "└───┘");
  for (int row = 2; row <= 7; ++row) {
    for (int col = 60; col <= 66; ++col) {
      const bool window = row >= 3 && row <= 6 && col >= 61 && col <= 65;
      // 112 is background 7 with foreground 0: 7 * 16 + 0. The loop goes one cell beyond the ring
      // on every side to show that nothing there was touched.
      EXPECT_EQ(s.Attr(row, col), window ? 112 : 0x07) << row << "," << col;
      if (!window) {
        EXPECT_EQ(s.Char(row, col), ' ');
      }
    }
  }
  EXPECT_EQ(pc::ScanLines(), 20u);  // 20 cells, each after a retrace
}

TEST_F(Window, FiveFrameStylesAndStylesOutOfRange) {
  struct Case {
    int style;
    const char* top;
    const char* middle;
    const char* bottom;
    int written_back;
  };
  // A style outside 0 to 4 is drawn as style 0, a frame of blanks, and 0 is written back to the
  // caller: 7, -1 and 5 all end as 0.
  const Case cases[] = {
      {0, "     ", "     ", "     ", 0},  {1, "┌───┐", "│   │", "└───┘", 1}, {2, "╔═══╗", "║   ║", "╚═══╝", 2},
      {3, "╓───╖", "║   ║", "╙───╜", 3},  {4, "╒═══╕", "│   │", "╘═══╛", 4}, {7, "     ", "     ", "     ", 0},
      {-1, "     ", "     ", "     ", 0}, {5, "     ", "     ", "     ", 0},
  };
  for (const Case& c : cases) {
    pc::PowerOn(&host, pc::AdapterKind::kVga);
    Args a;
    a.top = 10, a.left = 10, a.bottom = 10, a.right = 12, a.style = c.style;
    Draw(a);
    const hosts::Snapshot s = host.Screen();
    EXPECT_EQ(s.Text(9, 9, 13), c.top) << c.style;
    EXPECT_EQ(s.Text(10, 9, 13), c.middle) << c.style;
    EXPECT_EQ(s.Text(11, 9, 13), c.bottom) << c.style;
    // 31 is 1 * 16 + 15, background 1 with foreground 15. It holds for style 0 too: the ring is
    // then made of blanks but still has the frame's attribute.
    EXPECT_EQ(s.Attr(9, 9), 31) << c.style;  // the ring shows in the frame colour
    EXPECT_EQ(a.style, c.written_back);

    std::array<uint8_t, 4000> buffer{};
    // The display call has already replaced a style out of range by 0, so the case's value is put
    // back for the buffer call to meet it as well.
    a.style = c.style;
    DrawInto(buffer, a);
    EXPECT_EQ(a.style, c.written_back);
  }
}

TEST_F(Window, DrawingHidesTheCursorAndLeavesItWhereItWas) {
  pc::SetCursorPosition(0, 17, 33);
  Args a;
  Draw(a);
  EXPECT_FALSE(pc::CursorVisible());
  EXPECT_EQ(pc::GetCursorPosition(0).row, 17);
  EXPECT_EQ(pc::GetCursorPosition(0).col, 33);

  // The first call left the cursor hidden. Without showing it again, the check below would pass
  // even if the buffer call did nothing to it.
  pc::SetCursorVisible(true);
  std::array<uint8_t, 4000> buffer{};
  DrawInto(buffer, a);
  EXPECT_FALSE(pc::CursorVisible());
  EXPECT_EQ(pc::GetCursorPosition(0).col, 33);
}

TEST_F(Window, ArgumentsAreHandedBackSpent) {
  struct Case {
    std::string title;
    int explode, shadow;
  };
  // The arguments are spent whether or not they had an effect: a title too long to be shown is
  // emptied, and a negative explode or shadow goes to 0 just as a positive one does. A valid style
  // stays as it was.
  const Case cases[] = {
      {"Fits", 0, 0},
      {"Far too long a title for this window", -1, -3},
      {"", 7, 0x70},
      {"T", -1, -1},
  };
  for (const Case& c : cases) {
    Args a;
    a.title = c.title, a.explode = c.explode, a.shadow = c.shadow;
    Draw(a);
    EXPECT_EQ(a.title, "");
    EXPECT_EQ(a.explode, 0);
    EXPECT_EQ(a.shadow, 0);
    EXPECT_EQ(a.style, 1);

    Args b;
    b.title = c.title, b.explode = c.explode, b.shadow = c.shadow;
    std::array<uint8_t, 4000> buffer{};
    DrawInto(buffer, b);
    EXPECT_EQ(b.title, "");
    EXPECT_EQ(b.explode, 0);
    EXPECT_EQ(b.shadow, 0);
  }
}

// --- Titles ------------------------------------------------------------------

TEST_F(Window, TitleShownOnlyWhenItLeavesALineCharacter) {
  // Interior columns 11 to 30: w = 20, frame columns 10 to 31.
  struct Case {
    std::string title;
    std::string top;
  };
  // A title of n characters needs n + 3 interior columns: two brackets and at least one line
  // character. With 20 columns, 17 fits exactly, while 18 would fill the row with its brackets and
  // is left out altogether.
  const Case cases[] = {
      {std::string(17, 'a'), "┌[" + std::string(17, 'a') + "]─┐"},
      {std::string(18, 'a'), "┌" + Repeat("─", 20) + "┐"},
      {"Hi", "┌[Hi]" + Repeat("─", 16) + "┐"},
      {"", "┌" + Repeat("─", 20) + "┐"},
  };
  for (const Case& c : cases) {
    pc::PowerOn(&host, pc::AdapterKind::kVga);
    Args a;
    a.top = 5, a.left = 11, a.bottom = 8, a.right = 30, a.title = c.title;
    Draw(a);
    EXPECT_EQ(host.Screen().Text(4, 10, 31), c.top) << c.title.size();
  }
}

TEST_F(Window, TitleColour) {
  struct Case {
    int titleColour, fg, bg, title_attr;
  };
  // The last two cases show the conversions. 0x170 is too big for a byte and keeps its low one,
  // 0x70. 20 is taken as a foreground of 16 + 4, where the 16 becomes the blink bit: 128 + 4 = 132
  // on background 0.
  const Case cases[] = {
      {-1, 14, 1, 30},    // the frame's own attribute
      {15, 14, 1, 31},    // a foreground on the window's background
      {112, 14, 1, 112},  // an attribute byte as it is
      {112, 14, 4, 112}, {0x170, 7, 0, 0x70}, {20, 7, 0, 132},
  };
  for (const Case& c : cases) {
    pc::PowerOn(&host, pc::AdapterKind::kVga);
    Args a;
    a.top = 5, a.left = 11, a.bottom = 8, a.right = 30, a.title = "Score";
    a.fg = c.fg, a.bg = c.bg, a.titleColour = c.titleColour;
    Draw(a);
    const hosts::Snapshot s = host.Screen();
    const int frame = screen::MakeAttribute(c.fg, c.bg);
    EXPECT_EQ(s.Text(4, 11, 17), "[Score]");
    EXPECT_EQ(s.Attr(4, 11), frame) << c.titleColour;  // "["
    for (int col = 12; col <= 16; ++col) EXPECT_EQ(s.Attr(4, col), c.title_attr) << c.titleColour;
    EXPECT_EQ(s.Attr(4, 17), frame) << c.titleColour;  // "]"
    EXPECT_EQ(s.Attr(4, 18), frame);
  }
}

// --- Shadows -----------------------------------------------------------------

// The cells whose character or attribute a shadow changes, against the same
// window drawn without one on the same scribbled screen.
std::set<std::pair<int, int>> Changed(const hosts::Snapshot& with, const hosts::Snapshot& without) {
  // Both screens hold the same window, so its own cells cancel out and only the shadow's remain. A
  // cell counts when either its character or its attribute differs.
  std::set<std::pair<int, int>> cells;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col)
      if (with.Char(row, col) != without.Char(row, col) || with.Attr(row, col) != without.Attr(row, col))
        cells.insert({row, col});
  return cells;
}

// Lists the cells of some rectangles, with both ends included. The parts may overlap, as the right
// and bottom bands do at row 12, column 42, because the set keeps each cell once.
std::set<std::pair<int, int>> Band(std::initializer_list<Rect> parts) {
  std::set<std::pair<int, int>> cells;
  for (const Rect& p : parts)
    for (int row = p.top; row <= p.bottom; ++row)
      for (int col = p.left; col <= p.right; ++col) cells.insert({row, col});
  return cells;
}

TEST_F(Window, ShadowBands) {
  // Interior rows 5 to 10, columns 20 to 40.
  struct Case {
    int shadow;
    std::set<std::pair<int, int>> band;
    int attr;
    uint8_t ch;  // 0: the characters beneath remain
  };
  // The frame covers rows 4 to 11 and columns 19 to 41. A shadow to the right takes the two
  // columns 42 and 43, one to the left takes 17 and 18, and both take row 12 below. The bottom
  // part is shifted by two columns against the frame, and the side part starts one row below the
  // frame's top. -7 gives the same result as -3, and 0x170 keeps its low byte 0x70 as the
  // attribute.
  const Case cases[] = {
      {-3, Band({{5, 42, 12, 43}, {12, 21, 12, 42}}), 8, 0},
      {-7, Band({{5, 42, 12, 43}, {12, 21, 12, 42}}), 8, 0},
      {-1, Band({{5, 17, 11, 18}, {12, 17, 12, 39}}), 0, 0},
      {-2, Band({{5, 17, 11, 18}, {12, 17, 12, 39}}), 8, 0},
      {0x170, Band({{5, 17, 11, 18}, {12, 17, 12, 39}}), 0x70, 176},
  };
  for (const Case& c : cases) {
    pc::PowerOn(&host, pc::AdapterKind::kVga);
    Scribble();
    Args plain;
    Draw(plain);
    const hosts::Snapshot without = host.Screen();

    pc::PowerOn(&host, pc::AdapterKind::kVga);
    Scribble();
    Args a;
    a.shadow = c.shadow;
    Draw(a);
    const hosts::Snapshot with = host.Screen();

    EXPECT_EQ(Changed(with, without), c.band) << c.shadow;
    for (const auto& [row, col] : c.band) {
      EXPECT_EQ(with.Attr(row, col), c.attr) << c.shadow << " at " << row << "," << col;
      EXPECT_EQ(with.Char(row, col), c.ch ? c.ch : 'x') << c.shadow << " at " << row << "," << col;
    }

    // The same band in a buffer.
    std::array<uint8_t, 4000> buffer{};
    // The finished display window is saved as the expected result. The screen is then scribbled
    // afresh and saved over the buffer, so that the buffer window starts from the same cells as
    // the display window did.
    screen::SaveScreen(buffer, 0, 1);
    std::array<uint8_t, 4000> expected = buffer;
    pc::PowerOn(&host, pc::AdapterKind::kVga);
    Scribble();
    screen::SaveScreen(buffer, 0, 1);
    Args b;
    b.shadow = c.shadow;
    DrawInto(buffer, b);
    EXPECT_EQ(buffer, expected) << c.shadow;
  }
}

// --- Growth out of the centre ------------------------------------------------

TEST_F(Window, GrowthSteps) {
  struct Case {
    Rect window;
    size_t frames;  // the largest of ceil(hc / 3), hr and 1
    Rect first;
  };
  // Each step adds one row and three columns on every side, clamped to the window. For 5,20 to
  // 10,40 the half height is 3 and the half width 10, so the frames are max(ceil(10 / 3), 3, 1) =
  // 4, and the first spans columns 30 - 3 = 27 to 30 + 3 = 33.
  const Case cases[] = {
      {{3, 3, 22, 78}, 13, {12, 38, 13, 43}},   // the title screen
      {{10, 10, 10, 10}, 1, {10, 10, 10, 10}},  // one cell
      {{4, 62, 5, 64}, 1, {4, 62, 5, 64}},      // a grid box
      {{5, 20, 10, 40}, 4, {7, 27, 8, 33}},    {{1, 1, 25, 2}, 12, {12, 1, 14, 2}},
      {{10, 1, 10, 80}, 14, {10, 38, 10, 43}}, {{10, 10, 11, 11}, 1, {10, 10, 11, 11}},
  };
  for (const Case& c : cases) {
    const std::vector<Rect> steps = screen::frame::GrowthSteps(c.window);
    ASSERT_EQ(steps.size(), c.frames) << c.window.top << "," << c.window.left;
    EXPECT_EQ(steps.front(), c.first) << c.window.top << "," << c.window.left;
    EXPECT_EQ(steps.back(), c.window);
    for (size_t i = 1; i < steps.size(); ++i) {
      // Each frame covers the one before.
      EXPECT_LE(steps[i].top, steps[i - 1].top);
      EXPECT_LE(steps[i].left, steps[i - 1].left);
      EXPECT_GE(steps[i].bottom, steps[i - 1].bottom);
      EXPECT_GE(steps[i].right, steps[i - 1].right);
    }
  }

  // The title screen: rows complete after 10 steps, columns after 13, the last
  // column step clamped to 3 and 78.
  const std::vector<Rect> title = screen::frame::GrowthSteps({3, 3, 22, 78});
  EXPECT_EQ(title[9].top, 3);
  EXPECT_EQ(title[9].bottom, 22);
  EXPECT_EQ(title[8].top, 4);
  // Step 12 reaches 41 - 3 * 12 = 5 on the left and 40 + 3 * 12 = 76 on the right. Step 13 would
  // reach 2 and 79, which is why it is clamped.
  EXPECT_EQ(title[11], (Rect{3, 5, 22, 76}));
  EXPECT_EQ(title[12], (Rect{3, 3, 22, 78}));
}

TEST_F(Window, GrowthOfAnInsideOutRectangleEnds) {
  // With bottom above top or right before left, the half sizes are no use as a count of steps. The
  // test asks only that the list ends and stays short, not which rectangles it holds.
  for (const Rect& r : {Rect{10, 10, 5, 5}, Rect{10, 40, 20, 30}, Rect{20, 10, 10, 60}}) {
    const std::vector<Rect> steps = screen::frame::GrowthSteps(r);
    EXPECT_LT(steps.size(), 30u);
  }
}

TEST_F(Window, TitleWindowGrowsInThirteenFrames) {
  // A pause of a frame's 400 visible lines and one more per step: each step
  // crosses one frame boundary, and the host records it.
  host.RecordFrames(true);
  Args a;
  a.top = 3, a.left = 3, a.bottom = 22, a.right = 78, a.explode = 401;
  Draw(a);
  // A pause counts the lines that show, and each step also passes the 49 blank ones of a 449-line
  // frame: 401 + 49 = 450, or one frame and one line. With fast 1 the drawing itself adds nothing.
  EXPECT_EQ(pc::ScanLines(), 13u * (449u + 1u));
  const std::vector<Rect> steps = screen::frame::GrowthSteps({3, 3, 22, 78});
  ASSERT_EQ(host.frames().size(), 13u);
  for (size_t i = 0; i < steps.size(); ++i) {
    const hosts::Snapshot& s = host.frames()[i];
    const Rect& r = steps[i];
    // Char gives the raw byte of the cell, where Text gives UTF-8. In code page 437, 218, 191, 192
    // and 217 are the corners ┌, ┐, └ and ┘.
    EXPECT_EQ(s.Char(r.top - 1, r.left - 1), 218) << i;
    EXPECT_EQ(s.Char(r.top - 1, r.right + 1), 191) << i;
    EXPECT_EQ(s.Char(r.bottom + 1, r.left - 1), 192) << i;
    EXPECT_EQ(s.Char(r.bottom + 1, r.right + 1), 217) << i;
    // Nothing drawn outside this frame yet.
    if (r.left > 3) {
      EXPECT_EQ(s.Attr(12, r.left - 2), 0x07) << i;
    }
    if (r.top > 3) {
      EXPECT_EQ(s.Attr(r.top - 2, 40), 0x07) << i;
    }
  }
  const hosts::Snapshot& first = host.frames().front();
  // The first step's interior is rows 12 to 13 and columns 38 to 43, so its ring is on rows 11 and
  // 14 and columns 37 and 44.
  EXPECT_EQ(first.Text(11, 37, 44), "┌──────┐");
  EXPECT_EQ(first.Text(12, 37, 44), "│      │");
  EXPECT_EQ(first.Text(13, 37, 44), "│      │");
  EXPECT_EQ(first.Text(14, 37, 44), "└──────┘");
  EXPECT_EQ(first.Attr(12, 38), 31);
  EXPECT_EQ(first.Attr(10, 40), 0x07);
}

TEST_F(Window, GrowthEndsWithTheFullWindowAtAnySpeed) {
  Args still;
  still.top = 3, still.left = 3, still.bottom = 22, still.right = 78, still.title = "Title";
  still.shadow = -3;
  Draw(still);
  const auto full = host.Screen().cells;

  struct Case {
    int explode, fast;
    bool costs_retraces;
  };
  // A negative explode grows without a pause, even at INT_MIN, so only fast 0 makes it cost lines,
  // through the wait for each cell. A positive one costs lines by its pause even with fast 1.
  const Case cases[] = {{-1, 1, false}, {-1, 0, true}, {3, 1, true}, {INT_MIN, 1, false}};
  for (const Case& c : cases) {
    pc::PowerOn(&host, pc::AdapterKind::kVga);
    Args a = still;
    // The first draw emptied the title and shadow of still, so a copy of it lacks both, and they
    // are set again here. Otherwise the result could not match the full window.
    a.title = "Title", a.shadow = -3, a.explode = c.explode, a.fast = c.fast;
    Draw(a);
    EXPECT_EQ(host.Screen().cells, full) << c.explode << "/" << c.fast;
    EXPECT_EQ(pc::ScanLines() > 0, c.costs_retraces) << c.explode << "/" << c.fast;
  }
  // A positive pause is paid once a frame.
  pc::PowerOn(&host, pc::AdapterKind::kVga);
  Args a = still;
  a.title = "Title", a.explode = 3;
  Draw(a);
  // 13 steps of 3 lines make 39, well inside the 400 visible lines of the first frame, so no blank
  // lines are added to the sum.
  EXPECT_EQ(pc::ScanLines(), 13u * 3u);
}

TEST_F(Window, OneCellInteriorDrawsOneFrame) {
  Args a;
  a.top = 12, a.left = 40, a.bottom = 12, a.right = 40, a.fast = 0;
  Draw(a);
  const uint64_t one_frame = pc::ScanLines();  // 9 cells
  EXPECT_EQ(one_frame, 9u);
  const auto drawn = host.Screen().cells;
  // The pause of 1,000 retraces from line 9: the frame's 391 visible lines
  // left, a whole frame's 400, and 209 of the next: 2 x 449 + 209 lines.
  const struct {
    // In full, the second case is 9 lines of drawing, 391 visible, 49 blank, 400 visible, 49 blank
    // and 209 visible: 1107. The first case shows that growth without a pause draws a window of
    // one step only once, or the count would be above 9.
    int explode;
    uint64_t scan_lines;
  } cases[] = {{-1, 9}, {1000, 2 * 449 + 209}};
  for (const auto& c : cases) {
    pc::PowerOn(&host, pc::AdapterKind::kVga);
    a.explode = c.explode;
    Draw(a);
    EXPECT_EQ(pc::ScanLines(), c.scan_lines) << c.explode;
    EXPECT_EQ(host.Screen().cells, drawn);
  }
}

TEST_F(Window, TitleShownOnlyInFramesWideEnough) {
  host.RecordFrames(true);
  Args a;
  a.top = 5, a.left = 10, a.bottom = 15, a.right = 69, a.explode = 449, a.title = "0123456789";
  Draw(a);
  const std::vector<Rect> steps = screen::frame::GrowthSteps({5, 10, 15, 69});
  ASSERT_EQ(host.frames().size(), steps.size());
  int shown = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Rect& r = steps[i];
    const int w = r.right - r.left + 1;
    const std::string top = host.frames()[i].Text(r.top - 1, r.left - 1, r.right + 1);
    // The rule for titles is applied to each frame's own width, not to that of the final window.
    // Ten characters need w of at least 13, so the title first appears in the third frame, at
    // width 18.
    if (w - 3 >= 10) {
      ++shown;
      EXPECT_EQ(top, "┌[0123456789]" + Repeat("─", w - 12) + "┐") << i;
    } else {
      EXPECT_EQ(top.find('['), std::string::npos) << i;
    }
  }
  EXPECT_EQ(shown, 8);  // widths 18 to 60 of the 10 frames; 6 and 12 are too narrow
}

// --- Less motion ----------------------------------------------------------------

class ReducedMotion : public Window {
 protected:
  // The setting belongs to no host or fixture object, so it is turned off here to keep it from
  // reaching the tests that expect windows to grow.
  void TearDown() override { pc::SetReducedMotion(false); }
};

TEST_F(ReducedMotion, EveryFrameShowsTheWindowWholeInTheGrowthsTime) {
  Args still;
  still.top = 3, still.left = 3, still.bottom = 22, still.right = 78, still.title = "Title", still.shadow = -3;
  Args at_once = still;  // a call hands its title and shadow back spent
  Draw(at_once);
  const auto whole = host.Screen().cells;
  // Every speed a window grows at: a frame a step (401 lines), a few lines a
  // step, at once; with the snow guard's wait for each cell (fast 0) or not.
  struct Case {
    int explode, fast;
  };
  const Case cases[] = {{401, 1}, {401, 0}, {3, 1}, {3, 0}, {-1, 0}, {1000, 0}};
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.explode) + "/" + std::to_string(c.fast);
    // Runs one case on a host of its own and returns the lines it took. The count has to be read
    // before the next call, whose PowerOn starts it again from zero.
    const auto draw = [&](bool reduced, hosts::HeadlessHost& on) {
      pc::PowerOn(&on, pc::AdapterKind::kVga);
      pc::SetReducedMotion(reduced);
      on.RecordFrames(true);
      Args a = still;
      a.explode = c.explode, a.fast = c.fast;
      Draw(a);
      return pc::ScanLines();
    };
    hosts::HeadlessHost grows, appears;
    const uint64_t growth_lines = draw(false, grows);
    const uint64_t lines = draw(true, appears);
    EXPECT_EQ(lines, growth_lines) << name;  // the game's timing is the same
    EXPECT_EQ(appears.Screen().cells, whole) << name;
    // Each frame the host was shown while the window opened: the whole window.
    EXPECT_EQ(appears.frames().size(), growth_lines >= 449 ? 1u : 0u) << name;
    for (const hosts::Snapshot& frame : appears.frames()) EXPECT_EQ(frame.cells, whole) << name;
    if (c.explode == 401 && c.fast == 1) {
      EXPECT_EQ(grows.frames().size(), 13u) << name;  // as it grows: a frame a step
    }
  }
}

TEST_F(ReducedMotion, AWindowDrawnAtOnceIsAsItWas) {
  pc::SetReducedMotion(true);
  Args a;
  a.fast = 0;
  Draw(a);
  const auto drawn = host.Screen().cells;
  const uint64_t lines = pc::ScanLines();
  pc::PowerOn(&host, pc::AdapterKind::kVga);
  pc::SetReducedMotion(false);
  // The same Args can be used again as it is: its title, explode and shadow were already at the
  // values that a call hands back.
  Draw(a);
  EXPECT_EQ(host.Screen().cells, drawn);
  EXPECT_EQ(pc::ScanLines(), lines);
}

// --- Buffer windows ------------------------------------------------------------

TEST_F(Window, BufferWindowMatchesTheDisplayWindow) {
  struct Case {
    int style, shadow, titleColour;
    std::string title;
  };
  const Case cases[] = {{1, 0, -1, ""},
                        {2, -3, 15, "Rules"},
                        {3, -1, 112, "x"},
                        {4, 0x70, -1, "Page 2"},
                        {0, -2, 14, "Board"}};
  for (const Case& c : cases) {
    pc::PowerOn(&host, pc::AdapterKind::kVga);
    Scribble();
    std::array<uint8_t, 4000> buffer{};
    screen::SaveScreen(buffer, 0, 1);
    Args a;
    a.style = c.style, a.shadow = c.shadow, a.titleColour = c.titleColour, a.title = c.title;
    Draw(a);
    // Drawing on the display spent the shadow and the title, so they are set again for the buffer,
    // which still holds the scribbled screen from before the window.
    a.shadow = c.shadow, a.title = c.title;
    DrawInto(buffer, a);
    EXPECT_EQ(buffer, host.Screen().cells) << c.style;
  }
}

TEST_F(Window, BufferWindowIgnoresExplode) {
  std::array<uint8_t, 4000> still{}, grown{};
  Args a;
  a.title = "Help", a.shadow = -3;
  DrawInto(still, a);
  a.title = "Help", a.shadow = -3, a.explode = -1;
  DrawInto(grown, a);
  EXPECT_EQ(still, grown);
  a.title = "Help", a.shadow = -3, a.explode = 500;
  DrawInto(grown, a);
  EXPECT_EQ(still, grown);
  EXPECT_EQ(pc::ScanLines(), 0u);             // no pause
  EXPECT_EQ(host.Screen().Char(4, 19), ' ');  // and nothing on the display
}

// --- Nothing outside the page or the buffer ------------------------------------

TEST_F(Window, WindowsOffTheScreenStayInsideTheirMemory) {
  // The extreme values matter because the frame lies one cell outside the rectangle: a row above
  // INT_MIN or below INT_MAX does not fit in an int, so clipping has to cope with them before any
  // address is formed.
  const Rect cases[] = {
      {1, 1, 25, 80},  // frame and shadow over every edge
      {-5, -5, 0, 0},
      {24, 75, 30, 90},
      {10, 10, 5, 5},  // inside out
      {10, 40, 12, 30},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {INT_MAX, INT_MAX, INT_MIN, INT_MIN},
      {-40000, 10, 40000, 20},
  };
  for (const Rect& r : cases) {
    for (int shadow : {0, -1, -3, 0x70}) {
      pc::PowerOn(&host, pc::AdapterKind::kVga);
      const auto& video = pc::machine().video;
      // A copy of all video memory after page 0, taken before the draw. video is a reference to
      // the live memory, so comparing the two afterwards shows any write that ran past the page.
      const std::vector<uint8_t> outside(video.begin() + pc::kPageBytes, video.end());
      Args a;
      a.top = r.top, a.left = r.left, a.bottom = r.bottom, a.right = r.right;
      a.shadow = shadow, a.title = "T", a.explode = 0;
      Draw(a);
      EXPECT_TRUE(std::equal(outside.begin(), outside.end(), video.begin() + pc::kPageBytes)) << r.top << "," << r.left;

      // The sizes are an empty buffer, two odd ones that end in the middle of a cell, and a whole
      // screen. The call is given only the span between two guards of 64 bytes, and a write before
      // or after it would change their 0xA5.
      for (size_t size : {size_t{0}, size_t{5}, size_t{3999}, size_t{4000}}) {
        constexpr size_t kGuard = 64;
        std::vector<uint8_t> memory(size + 2 * kGuard, 0xA5);
        Args b = a;
        b.shadow = shadow, b.title = "T";
        DrawInto(screen::Cells(memory.data() + kGuard, size), b);
        EXPECT_TRUE(std::all_of(memory.begin(), memory.begin() + kGuard, [](uint8_t x) { return x == 0xA5; }));
        EXPECT_TRUE(std::all_of(memory.end() - kGuard, memory.end(), [](uint8_t x) { return x == 0xA5; }));
      }
    }
  }
  // Growing windows partly off the screen, and inside out.
  for (const Rect& r : {Rect{-3, -10, 30, 95}, Rect{10, 10, 5, 5}, Rect{20, 10, 10, 60}}) {
    pc::PowerOn(&host, pc::AdapterKind::kVga);
    const auto& video = pc::machine().video;
    const std::vector<uint8_t> outside(video.begin() + pc::kPageBytes, video.end());
    Args a;
    a.top = r.top, a.left = r.left, a.bottom = r.bottom, a.right = r.right;
    // A negative explode draws every growth step, and fast 0 takes the path that waits for each
    // cell, so the clipping is tried on the frames in between as well as on the last one.
    a.shadow = -3, a.explode = -1, a.fast = 0;
    Draw(a);
    EXPECT_TRUE(std::equal(outside.begin(), outside.end(), video.begin() + pc::kPageBytes));
    EXPECT_EQ(a.explode, 0);
  }
}

}  // namespace
