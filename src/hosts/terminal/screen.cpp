#include "hosts/terminal/screen.h"

#include <curses.h>

#include <algorithm>
#include <cwchar>

#include "hosts/terminal/terminfo.h"

namespace hosts::terminal {

namespace {

int Columns(char32_t ch) { return wcwidth(static_cast<wchar_t>(ch)); }

int Origin(int size, int used) { return size > used ? (size - used) / 2 : 0; }

}  // namespace

ColourDepth Screen::ChooseDepth(bool no_color) {
  if (no_color || !has_colors()) return ColourDepth::kMono;
  const int colours = TerminfoNumber("colors");
  const int pairs = TerminfoNumber("pairs");
  if (colours >= 256 && pairs > kXtermDarkPairs) return ColourDepth::kXterm256;
  if (colours >= 8 && pairs >= kAnsiPairs) return ColourDepth::kAnsi8;
  return ColourDepth::kMono;
}

Screen::Screen(ColourDepth depth, bool utf8) {
  glyphs_ = MakeGlyphTable(utf8, &Columns);
  context_.depth = depth;
  context_.glyphs = &glyphs_;
  if (depth != ColourDepth::kMono) {
    start_color();
    // Pair 0 stands for white on black in the eight-colour scheme; with 256
    // colours it is the terminal's own colours, for the margin around the
    // screen. The palette itself is never touched.
    if (depth == ColourDepth::kAnsi8)
      assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    else
      use_default_colors();
    const int pairs = std::min(PairCount(depth), COLOR_PAIRS - 1);
    context_.bright_background_pairs = pairs >= kXtermPairs;
    for (int pair = 1; pair <= pairs; ++pair) {
      const PairColours c = ColoursOfPair(depth, pair);
      init_pair(static_cast<short>(pair), static_cast<short>(c.fg), static_cast<short>(c.bg));
    }
  }
}

std::string Screen::TooSmallMessage(int cols, int rows) {
  return "Talven needs a terminal of 80 x 25; this one is " + std::to_string(cols) + " x " +
         std::to_string(rows) + ".";
}

void Screen::Invalidate() {
  valid_ = false;
  lines_ = cols_ = -1;
  clearok(curscr, TRUE);
}

void Screen::SetCursor(int visibility) {
  if (visibility == cursor_visibility_) return;
  cursor_visibility_ = visibility;
  curs_set(visibility);
  // With the cursor off ncurses need not bring it back after drawing.
  leaveok(stdscr, visibility == 0 ? TRUE : FALSE);
}

void Screen::Present(const pc::Machine& m, bool blink_on) {
  const bool resized = LINES != lines_ || COLS != cols_;
  lines_ = LINES;
  cols_ = COLS;
  if (lines_ < pc::kRows || cols_ < pc::kColumns) {
    if (resized || !too_small_) {
      werase(stdscr);
      mvwaddstr(stdscr, 0, 0, TooSmallMessage(cols_, lines_).c_str());
      too_small_ = true;
      valid_ = false;
    }
    SetCursor(0);
    wnoutrefresh(stdscr);
    doupdate();
    return;
  }
  if (resized || too_small_) {
    werase(stdscr);
    too_small_ = false;
    valid_ = false;
  }
  const int top = Origin(lines_, pc::kRows);
  const int left = Origin(cols_, pc::kColumns);

  blink_on_ = blink_on;
  context_.blink_on = blink_on_;
  context_.intensity_backgrounds = m.intensity_backgrounds;
  const uint8_t* cells = m.video.data();  // page 0
  bool blinking = false;
  for (int i = 0; i < pc::kPageCells; ++i) {
    const uint8_t code = cells[2 * i], attr = cells[2 * i + 1];
    const Style s = StyleOf(code, attr, context_);
    if (!blinking && (attr & 0x80)) blinking = CellBlinks(code, attr, context_);
    if (valid_ && s == shown_[i]) continue;
    shown_[i] = s;
    const wchar_t text[2] = {static_cast<wchar_t>(s.glyph), L'\0'};
    attr_t renditions = A_NORMAL;
    if (s.renditions & kBold) renditions |= A_BOLD;
    if (s.renditions & kReverse) renditions |= A_REVERSE;
    if (s.renditions & kUnderline) renditions |= A_UNDERLINE;
    cchar_t cell;
    setcchar(&cell, text, renditions, s.pair, nullptr);
    mvwadd_wch(stdscr, top + i / pc::kColumns, left + i % pc::kColumns, &cell);
  }
  valid_ = true;
  blinking_ = blinking;

  if (m.cursor_visible) {
    const pc::Cursor c = m.cursor[0];
    wmove(stdscr, top + c.row, left + c.col);
    SetCursor(1);
  } else {
    SetCursor(0);
  }
  wnoutrefresh(stdscr);
  doupdate();
}

std::string Screen::Closing(const pc::Machine& m) const {
  // A terminal that wraps at once after the last column (no "xenl") would
  // take the line break after a full row as a second one.
  const bool late_wrap = TerminfoFlag("xenl") || !TerminfoFlag("am");
  const int width = COLS <= pc::kColumns && !late_wrap ? COLS - 1 : COLS;
  CellContext context = context_;
  context.blink_on = true;
  return ClosingScreen(std::span<const uint8_t>(m.video.data(), pc::kPageBytes), m.cursor[0], context, width);
}

}  // namespace hosts::terminal
