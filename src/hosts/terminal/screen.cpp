#include "hosts/terminal/screen.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cwchar>

namespace hosts::terminal {

namespace {

// wcwidth answers for the current LC_CTYPE locale, so the locale must be set before a Screen is
// built; unprintable characters give -1.
int Columns(char32_t ch) { return wcwidth(static_cast<wchar_t>(ch)); }

// Rounds down: 30 lines for 25 rows leave 2 above and 3 below.
int Origin(int size, int used) { return size > used ? (size - used) / 2 : 0; }

}  // namespace

ColourDepth Screen::ChooseDepth(const Capabilities& caps, bool no_color, const char* colorterm) {
  if (no_color || caps.setaf.empty() || caps.setab.empty() || caps.colours < 8) return ColourDepth::kMono;
  const std::string_view said = colorterm != nullptr ? colorterm : "";
  const bool direct = said == "truecolor" || said == "24bit" || caps.rgb || caps.colours > 256;
  if (direct && caps.setaf.compare(0, 2, "\x1b[") == 0) return ColourDepth::kDirect;
  return caps.colours >= 256 ? ColourDepth::kXterm256 : ColourDepth::kAnsi8;
}

Screen::Screen(const Capabilities& caps, ColourDepth depth, bool utf8, int lines, int cols, int fd)
    : caps_(caps), fd_(fd), lines_(lines), cols_(cols) {
  // Outside UTF-8 the frames and blocks are drawn with the terminal's
  // line-drawing set where it has one; in UTF-8 it is never needed.
  if (utf8 || caps_.acsc.empty() || caps_.smacs.empty() || caps_.rmacs.empty())
    caps_.acsc.clear(), caps_.smacs.clear(), caps_.rmacs.clear(), caps_.enacs.clear();
  glyphs_ = MakeGlyphTable(utf8, &Columns, caps_.acsc);
  context_.depth = depth;
  context_.glyphs = &glyphs_;
  context_.line_drawing_on = caps_.smacs;
  context_.line_drawing_off = caps_.rmacs;
  Resized();
}

std::string Screen::TooSmallMessage(int cols, int rows) {
  return "Talven needs a terminal of 80 x 25; this one is " + std::to_string(cols) + " x " + std::to_string(rows) + ".";
}

// The writer holds a pointer to the vocabulary, so the two are always replaced together.
// References obtained from writer() or words() end here.
void Screen::Resized() {
  words_ = std::make_unique<Vocabulary>(caps_, lines_, cols_);
  writer_ = std::make_unique<Writer>(words_.get());
  valid_ = false;
}

void Screen::Resize(int lines, int cols) {
  if (lines == lines_ && cols == cols_) return;
  // A scrolling region set for the old size would cut the new one short.
  if (entered_ && lines != lines_ && !caps_.csr.empty()) out_ += Expand(caps_.csr, 0, lines - 1);
  lines_ = lines;
  cols_ = cols;
  Resized();
}

void Screen::Enter() {
  if (!entered_) {
    out_ += caps_.smcup + caps_.smkx + caps_.enacs;
    // A scrolling region left by another program would make a line feed scroll.
    if (!caps_.csr.empty()) out_ += Expand(caps_.csr, 0, lines_ - 1);
  }
  entered_ = true;
  valid_ = false;
  cursor_visibility_ = -1;
}

void Screen::Leave() {
  if (!entered_) return;
  entered_ = false;
  if (!drawn_) {
    out_.clear();  // the terminal never saw the program
    return;
  }
  out_ += caps_.rmacs + caps_.sgr0 + caps_.cnorm + caps_.rmkx;
  if (caps_.rmcup.empty()) out_ += Expand(caps_.cup, lines_ - 1, 0);
  out_ += caps_.rmcup;
  Flush();
  drawn_ = false;
}

void Screen::Clear() {
  out_ += caps_.sgr0 + caps_.rmacs + caps_.clear;
  writer_->Cleared();
  valid_ = true;
}

void Screen::SetCursor(int visibility) {
  if (visibility == cursor_visibility_) return;
  cursor_visibility_ = visibility;
  out_ += visibility ? caps_.cnorm : caps_.civis;
}

void Screen::Bell() {
  out_ += caps_.bel;
  // Sends everything queued, including Enter's sequences if no update has gone out yet.
  Flush();
}

void Screen::Flush() {
  if (out_.empty()) return;
  drawn_ = true;
  for (size_t done = 0; done < out_.size();) {
    const ssize_t n = write(fd_, out_.data() + done, out_.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Left non-blocking by another program: waits until the terminal takes more.
    pollfd ready{fd_, POLLOUT, 0};
    // Each wait lasts at most a second; on a timeout the rest is given up, so a stuck terminal
    // cannot hold the program for good.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && poll(&ready, 1, 1000) > 0) continue;
    // The terminal took no more (or is gone): what it shows is not known.
    valid_ = false;
    break;
  }
  // Unsent bytes are dropped, not retried, since the full redraw that follows replaces them.
  out_.clear();
}

void Screen::Present(const pc::Machine& m, bool blink_on) {
  if (lines_ < pc::kRows || cols_ < pc::kColumns) {
    if (!too_small_ || !valid_) {
      Clear();
      out_ += TooSmallMessage(cols_, lines_);
      if (!advice_.empty()) out_ += "\r\n" + advice_;
      writer_->Forget();
      too_small_ = true;
    }
    SetCursor(0);
    Flush();
    return;
  }
  if (too_small_ || !valid_) {
    Clear();
    too_small_ = false;
  }
  const int top = Origin(lines_, pc::kRows);
  const int left = Origin(cols_, pc::kColumns);

  blink_on_ = blink_on;
  context_.blink_on = blink_on_;
  context_.intensity_backgrounds = m.intensity_backgrounds;
  const int context = (blink_on_ ? 1 : 0) | (m.intensity_backgrounds ? 2 : 0);
  if (context != attributes_for_) {
    for (int attr = 0; attr < 256; ++attr) attributes_[attr] = StyleOf('A', static_cast<uint8_t>(attr), context_);
    attributes_for_ = context;
  }
  const uint8_t* cells = m.video.data();  // page 0
  bool blinking = false;
  for (int i = 0; i < pc::kPageCells; ++i) {
    const uint8_t code = cells[2 * i], attr = cells[2 * i + 1];
    const Style& look = attributes_[attr];
    page_[i].glyph = look.glyph == U' ' ? U' ' : glyphs_[code];
    page_[i].pen = look.pen;
    if (IsLineDrawing(page_[i].glyph)) page_[i].pen.renditions |= kLineDrawing;
    if (!blinking && (attr & 0x80)) blinking = CellBlinks(code, attr, context_);
  }
  blinking_ = blinking;

  const pc::Cursor c = m.cursor[0];
  const bool cursor_shown = m.cursor_visible && c.row < pc::kRows && c.col < pc::kColumns;
  writer_->Draw(page_, top, left, cursor_shown ? c.row * pc::kColumns + c.col : -1, out_);
  if (cursor_shown) writer_->MoveTo({top + c.row, left + c.col}, out_);
  SetCursor(cursor_shown ? 1 : 0);
  Flush();
}

std::string Screen::Closing(const pc::Machine& m) const {
  // A terminal that wraps at once after the last column (no "xenl") would
  // take the line break after a full row as a second one.
  const bool late_wrap = caps_.xenl || !caps_.am;
  // An 80-column terminal that wraps at once gets 79 columns; wider ones keep their width, which
  // ClosingScreen limits to the page.
  const int width = cols_ <= pc::kColumns && !late_wrap ? cols_ - 1 : cols_;
  CellContext context = context_;
  // The picture stays still, so it is taken in the phase where blinking text is visible.
  context.blink_on = true;
  return ClosingScreen(std::span<const uint8_t>(m.video.data(), pc::kPageBytes), m.cursor[0], context, width);
}

}  // namespace hosts::terminal
