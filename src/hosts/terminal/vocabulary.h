// What a terminal can be told, with the parameters filled in: moving the
// cursor, changing the pen, repeating and erasing cells, each as the shortest
// sequence its capabilities allow. Built once for a terminal and a size; the
// writer (writer.h) chooses among these, and the benchmark's search for the
// cheapest stream prices the same words.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "hosts/terminal/look.h"
#include "hosts/terminal/terminfo.h"

namespace hosts::terminal {

// Where the terminal's cursor is, rows and columns from 0. row < 0: not known.
// col == kPendingWrap: the last column has just been written and the terminal
// waits to wrap (xenl), so only a carriage return or an absolute column is
// sure to go where it says.
inline constexpr int kPendingWrap = -1;
struct Cursor {
  int row = -1;
  int col = 0;
  bool known() const { return row >= 0; }
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

// A blank cell shows only its background: its foreground and boldness do not
// show, so two blanks look the same when what shows of them is the same.
inline bool IsBlank(const Style& s) { return s.glyph == U' ' && !(s.pen.renditions & kUnderline); }
inline bool LookSame(const Style& a, const Style& b) {
  if (a == b) return true;
  if (!IsBlank(a) || !IsBlank(b)) return false;
  // What shows of a blank: its background, or reversed its foreground.
  const bool ra = a.pen.renditions & kReverse, rb = b.pen.renditions & kReverse;
  return ra == rb && (ra ? a.pen.fg == b.pen.fg : a.pen.bg == b.pen.bg);
}

class Vocabulary {
 public:
  // The kinds of words made by number (a count, a place, a colour).
  enum Kind { kRight, kLeft, kDown, kUp, kColumn, kRow, kErase, kForeground, kBackground, kKinds };

  Vocabulary(const Capabilities& caps, int lines, int cols);

  const Capabilities& caps() const { return caps_; }
  int lines() const { return lines_; }
  int cols() const { return cols_; }

  // The cheapest way from one place to another; from a place not known, an
  // absolute one. The terminal's driver must pass a line feed as it is
  // (ONLCR off), since a line feed is the usual cursor down.
  std::string Move(Cursor from, Cursor to) const;
  // Where the cursor is after writing a cell at (row, col).
  Cursor After(int row, int col) const;

  // The cheapest change of pen; from null: the pen is not known. Only what
  // changes is sent when the terminal speaks ECMA-48's SGR.
  std::string ChangePen(const Pen* from, const Pen& to) const;
  // Its steps: the colours and renditions, then the character set (smacs,
  // rmacs) after that change of look.
  std::string ChangeLook(const Pen* from, const Pen& to) const;
  std::string ChangeCharacterSet(const Pen* from, const Pen& to, const std::string& look) const;
  // The change of look in its steps. Where the terminal speaks SGR: the parameters that set every
  // part of a pen from a reset ("0;1;38;5;19", empty for the plain pen);
  // whether the renditions from has and to has not can be turned off one by
  // one; the parameters of what differs alone ("22;39").
  std::string SgrFromReset(const Pen& to) const;
  bool SgrCanTurnOff(const Pen& from, const Pen& to) const;
  std::string SgrChanges(const Pen& from, const Pen& to) const;
  // Otherwise a sequence each: whether the change starts with a reset (sgr0),
  // and the whole change.
  bool NeedsReset(const Pen* from, const Pen& to) const;
  std::string SeparateChange(const Pen* from, const Pen& to) const;
  // A colour as foreground or background: SGR parameters where the terminal
  // speaks SGR, else a sequence; empty for a colour it does not have.
  std::string ColourWord(Kind kind, Colour c) const;
  // The pen to draw s with when the pen now is current (null: not known):
  // s's own, except that a blank keeps what of the current pen does not show.
  static Pen PenFor(const Style& s, const Pen* current);

  // rep: one character n times (n >= 2) in fewer bytes, for one-byte
  // characters only (terminals differ on repeating others).
  bool CanRepeat(char32_t glyph) const;
  std::string Repeat(char32_t glyph, int n) const;
  // ech and el: n cells, or the rest of the line, erased from the cursor,
  // which stays. Possible for blanks of s's look when erasing with a pen
  // gives them: with bce the pen's background, else the default one.
  bool CanErase(const Style& s) const;
  // The pen to erase with for blanks of s's look, from the current one.
  Pen ErasePen(const Style& s, const Pen* current) const;
  std::string EraseCells(int n) const;
  const std::string& EraseLine() const { return caps_.el; }

 private:
  // The cheapest move along one axis into *out; false when there is none.
  bool Horizontal(int from_col, int to_col, std::string* out) const;  // from kPendingWrap too
  bool Vertical(int from_row, int to_row, std::string* out) const;
  std::string Absolute(Cursor to) const;
  static const std::string& Shorter(const std::string& a, const std::string& b);

  // Sequences by number (a count, a place, a colour), each made at its first
  // use: a terminal is told few of them, and the game starts sooner.
  struct Table {
    std::vector<std::string> made;
    std::vector<bool> done;
  };
  const std::string& Word(Kind kind, int n) const;
  std::string Make(Kind kind, int n) const;

  Capabilities caps_;
  int lines_, cols_;
  int colours_ = 0;       // setaf and setab, 0 to colours_ - 1
  bool sgr_ = false;      // SGR parameters can be combined in one sequence
  bool sgr_off_ = false;  // and ECMA-48's 22, 24 and 27 turn renditions off
  mutable Table tables_[kKinds];
  mutable std::unordered_map<int, std::string> cup_;  // by row * cols + col
};

}  // namespace hosts::terminal
