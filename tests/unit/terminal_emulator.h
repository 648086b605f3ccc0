// A terminal of the xterm family, as far as the terminal host speaks to one:
// enough of ECMA-48 and of xterm's private modes to tell what its screen shows
// after a stream of bytes. Anything else it is sent is kept in unknown(), so a
// test sees a sequence the model does not cover rather than a wrong picture.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/terminal/look.h"
#include "hosts/terminal/writer.h"

namespace terminal_test {

using hosts::terminal::IsLineDrawing;
using hosts::terminal::kBold;
using hosts::terminal::kDefaultColour;
using hosts::terminal::kErasedColour;
using hosts::terminal::kLineDrawing;
using hosts::terminal::kReverse;
using hosts::terminal::kUnderline;
using hosts::terminal::LineDrawingGlyph;
using hosts::terminal::Pen;
using hosts::terminal::Style;

// A screen of styled cells with a cursor and a pen. Feed reads bytes through Step, which hands CSI
// sequences to Csi and SGR to Sgr; glyphs land through Put and cursor moves go through MoveTo.
// Only the state below survives from one Feed to the next, not a half-read sequence, so a sequence
// must lie whole within one call. Rows and columns count from 0 here, from 1 in the byte stream.
class Emulator {
 public:
  // am and xenl: the last column wraps at the next character; bce: erasing
  // takes the pen's background.
  Emulator(int lines, int cols, bool bce) : lines_(lines), cols_(cols), bce_(bce) {
    // Done in the body, when pen_ already has its initial value: Erased() reads it where bce_ is
    // set.
    cells_.assign(static_cast<size_t>(lines * cols), Erased());
  }

  // Step returns the index of the first byte it has not read, at least one further on, so the loop
  // always ends.
  void Feed(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) i = Step(bytes, i);
  }

  const Style& at(int row, int col) const { return cells_[static_cast<size_t>(row * cols_ + col)]; }
  int row() const { return row_; }
  int col() const { return col_; }
  bool cursor_visible() const { return cursor_visible_; }
  bool alternate() const { return alternate_; }
  bool scrolled() const { return scrolled_; }
  const Pen& pen() const { return pen_; }
  const std::string& unknown() const { return unknown_; }

 private:
  // The foreground is the marker kErasedColour, which tells an erased cell from one a space was
  // written to. Only the background depends on bce_, and the pen's renditions are not taken over.
  Style Erased() const { return Style{U' ', Pen{kErasedColour, bce_ ? pen_.bg : kDefaultColour, 0}}; }
  Style& cell(int row, int col) { return cells_[static_cast<size_t>(row * cols_ + col)]; }
  // The wrap is put off until a further glyph comes. With 80 columns, a glyph in column 79 leaves
  // the cursor there with pending_ set; the next one goes to column 0 of the row below.
  void Put(char32_t glyph) {
    if (pending_) {
      pending_ = false;
      col_ = 0;
      if (++row_ == lines_) {
        // The cells do not move up: the scroll is only noted, and writing goes on in the last row.
        scrolled_ = true;
        row_ = lines_ - 1;
      }
    }
    Pen pen = pen_;
    // Added to the cell's copy of the pen, so that the next ordinary glyph does not inherit it.
    if (IsLineDrawing(glyph)) pen.renditions |= kLineDrawing;
    cell(row_, col_) = Style{glyph, pen};
    last_ = glyph;
    if (col_ == cols_ - 1) {
      pending_ = true;
    } else {
      ++col_;
    }
  }
  // Clamps to the screen and cancels a waiting wrap. A sequence that moves the cursor has to come
  // through here, or the next glyph would still wrap from the old place.
  void MoveTo(int row, int col) {
    row_ = std::clamp(row, 0, lines_ - 1);
    col_ = std::clamp(col, 0, cols_ - 1);
    pending_ = false;
  }
  // An absent parameter, an empty one (-1) and a 0 all give the fallback, so CSI H and CSI 0;0H
  // both mean 1;1.
  static int Param(const std::vector<int>& p, size_t i, int fallback) {
    return i < p.size() && p[i] > 0 ? p[i] : fallback;
  }
  // No parameters at all reset the pen, and so does an empty one, read as 0. Codes apply from left
  // to right, each on top of what the pen already has.
  void Sgr(const std::vector<int>& p) {
    if (p.empty()) pen_ = Pen{};
    for (size_t i = 0; i < p.size(); ++i) {
      const int v = p[i] < 0 ? 0 : p[i];
      if (v == 0) pen_ = Pen{};
      else if (v == 1) pen_.renditions |= kBold;
      else if (v == 22) pen_.renditions &= static_cast<uint8_t>(~kBold);
      else if (v == 4) pen_.renditions |= kUnderline;
      else if (v == 24) pen_.renditions &= static_cast<uint8_t>(~kUnderline);
      else if (v == 7) pen_.renditions |= kReverse;
      else if (v == 27) pen_.renditions &= static_cast<uint8_t>(~kReverse);
      else if (v >= 30 && v <= 37) pen_.fg = v - 30;
      else if (v == 39) pen_.fg = kDefaultColour;
      else if (v >= 40 && v <= 47) pen_.bg = v - 40;
      else if (v == 49) pen_.bg = kDefaultColour;
      else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
        (v == 38 ? pen_.fg : pen_.bg) = p[i + 2];
        // Steps over the 5 and the colour number, which would otherwise be read as codes of their
        // own: in 1;38;5;4 the final 4 is a colour, not underline.
        i += 2;
      } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
        (v == 38 ? pen_.fg
                 : pen_.bg) = hosts::terminal::Rgb(static_cast<uint32_t>(p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4]));
        i += 4;
      } else {
        unknown_ += "SGR " + std::to_string(v) + ";";
      }
    }
  }
  // Collects the parameters up to the final byte, acts on it and returns the index after it.
  size_t Csi(std::string_view b, size_t i) {  // b[i] is after ESC [
    bool private_mode = false;
    if (i < b.size() && b[i] == '?') private_mode = true, ++i;
    std::vector<int> p;
    // -1 marks a parameter without digits: "5;;7" becomes 5, -1, 7.
    int value = -1;
    for (; i < b.size() && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';'); ++i) {
      if (b[i] == ';') {
        p.push_back(value);
        value = -1;
      } else {
        value = (value < 0 ? 0 : value * 10) + (b[i] - '0');
      }
    }
    // Adds the last parameter, which no semicolon closes. With neither digits nor semicolons p
    // stays empty, the case Sgr takes as a reset.
    if (value >= 0 || !p.empty()) p.push_back(value);
    if (i >= b.size()) {
      unknown_ += "cut CSI;";
      return i;
    }
    const char final = b[i++];
    if (private_mode) {
      for (int mode : p) {
        // One sequence may carry several modes, and the final byte applies to each. Modes 12 and 7
        // are accepted without effect, so they do not show up in unknown().
        if (mode == 1049) alternate_ = final == 'h';
        else if (mode == 25) cursor_visible_ = final == 'h';
        else if (mode != 12 && mode != 7) unknown_ += "mode ?" + std::to_string(mode) + ";";
      }
      return i;
    }
    switch (final) {
      case 'H': MoveTo(Param(p, 0, 1) - 1, Param(p, 1, 1) - 1); break;
      case 'G': MoveTo(row_, Param(p, 0, 1) - 1); break;
      case 'd': MoveTo(Param(p, 0, 1) - 1, col_); break;
      case 'A': MoveTo(row_ - Param(p, 0, 1), col_); break;
      case 'B': MoveTo(row_ + Param(p, 0, 1), col_); break;
      case 'C': MoveTo(row_, col_ + Param(p, 0, 1)); break;
      case 'D': MoveTo(row_, col_ - Param(p, 0, 1)); break;
      case 'X':
        // Stops at the end of the row and leaves the cursor and a waiting wrap as they are.
        for (int k = 0; k < Param(p, 0, 1) && col_ + k < cols_; ++k) cell(row_, col_ + k) = Erased();
        break;
      case 'K':
        for (int k = col_; k < cols_; ++k) cell(row_, k) = Erased();
        break;
      case 'J':
        // 2 erases the whole screen; otherwise erasing runs from the cursor to the last cell.
        // Neither moves the cursor.
        if (Param(p, 0, 0) == 2) {
          std::fill(cells_.begin(), cells_.end(), Erased());
        } else {
          for (int k = row_ * cols_ + col_; k < lines_ * cols_; ++k) cells_[static_cast<size_t>(k)] = Erased();
        }
        break;
      case 'b':
        // Goes through Put, so repeats take the present pen and wrap like typed glyphs. An "="
        // followed by CSI 19 b shows 20 of them.
        for (int k = 0; k < Param(p, 0, 1); ++k) Put(last_);
        break;
      case 'm': Sgr(p); break;
      case 'r': MoveTo(0, 0); break;  // the scrolling region is the whole screen
      case 't': break;                // window title stack
      case 'h':
      case 'l':
        if (Param(p, 0, 0) != 34 && Param(p, 0, 0) != 4) unknown_ += std::string("mode ") + final + ";";
        break;
      default: unknown_ += std::string("CSI ") + final + ";";
    }
    return i;
  }
  size_t Step(std::string_view b, size_t i) {
    const auto c = static_cast<unsigned char>(b[i]);
    if (c == 0x1b) {
      if (i + 1 < b.size() && b[i + 1] == '[') return Csi(b, i + 2);
      if (i + 1 < b.size() && b[i + 1] == 'M') {  // reverse index
        MoveTo(row_ - 1, col_);
        return i + 2;
      }
      if (i + 2 < b.size() && b[i + 1] == '(') {  // G0: the usual set or the line-drawing one
        g0_line_drawing_ = b[i + 2] == '0';
        return i + 3;
      }
      if (i + 2 < b.size() && b[i + 1] == ')') return i + 3;  // G1: the line-drawing set, for SO
      // Only the Esc is passed over; the byte after it is read afresh as a character or control.
      unknown_ += "ESC;";
      return i + 1;
    }
    if (c == '\r') {
      MoveTo(row_, 0);
    } else if (c == '\n') {
      // Where a line feed leaves a cursor waiting to wrap differs between
      // terminals: a writer must not count on it.
      if (pending_) unknown_ += "line feed after the last column;";
      // The column stays, as a line feed does not return the cursor. On the last row nothing moves
      // but scrolled_ is set.
      if (row_ + 1 < lines_) row_++;
      else scrolled_ = true;
    } else if (c == '\b') {
      MoveTo(row_, col_ - 1);
    } else if (c == 0x0e || c == 0x0f) {
      shifted_ = c == 0x0e;  // G1 in (SO) and out (SI)
    } else if (c == 0x07) {
      // the bell
    } else if (c < 0x20 || c == 0x7f) {
      unknown_ += "control " + std::to_string(c) + ";";
    } else if ((g0_line_drawing_ || shifted_) && c != ' ' && c < 0x80) {
      Put(LineDrawingGlyph(c));
    } else if (g0_line_drawing_ || shifted_) {
      Put(c == ' ' ? U' ' : LineDrawingGlyph(c));
    } else {
      // UTF-8
      int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
      // The lead byte keeps the bits below its length mark, and each further byte adds six. E2 94
      // 80 has extra 2: 2, then 0x94, then 0x2500. The bytes must all be in b.
      char32_t glyph = extra == 0 ? c : c & (0x3F >> extra);
      for (int k = 1; k <= extra; ++k) glyph = glyph << 6 | (static_cast<unsigned char>(b[i + k]) & 0x3F);
      Put(glyph);
      return i + 1 + static_cast<size_t>(extra);
    }
    return i + 1;
  }

  int lines_, cols_;
  bool bce_;
  bool g0_line_drawing_ = false, shifted_ = false;
  std::vector<Style> cells_;
  int row_ = 0, col_ = 0;
  // Set while the cursor rests in the last column after a glyph was put there; the next Put wraps
  // first.
  bool pending_ = false;
  // Never cleared, so a test can ask once at the end whether anything scrolled.
  bool scrolled_ = false;
  Pen pen_;
  char32_t last_ = U' ';
  bool cursor_visible_ = true;
  bool alternate_ = false;
  std::string unknown_;
};

}  // namespace terminal_test
