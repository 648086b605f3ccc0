// Which bytes bring the terminal from what it shows to the page wanted: the
// terminal host's output decisions, made in the words of a terminal's
// vocabulary (vocabulary.h) so that tests can state them as tables.
//
// Only cells that look different are drawn, row by row from the top and left
// to right. To reach the next of them the writer moves the cursor, or writes
// the cells in between again when that is shorter; a run of one character is
// written out, repeated (rep) or, for blanks, erased (ech, el), whichever
// costs least with the move to what comes next; the pen changes only where a
// cell needs another, and by only what differs. Nothing is reset after an
// update: the pen and the cursor are where the last update left them.
#pragma once

#include <array>
#include <span>
#include <string>

#include "hosts/terminal/look.h"
#include "hosts/terminal/vocabulary.h"
#include "pc/machine.h"

namespace hosts::terminal {

// The foreground of an erased cell: whatever the terminal gives it, which no
// pen is sure to match.
inline constexpr Colour kErasedColour = -2;

class Writer {
 public:
  explicit Writer(const Vocabulary* words) : words_(words) {}

  // The terminal has just been cleared with the default pen: every cell is a
  // blank of the default background, the cursor at the top left.
  void Cleared();
  // Nothing about the terminal is known: everything is drawn next time.
  void Forget();

  // Appends to out what draws page (its 80 x 25 cells, the terminal's rows
  // top.. and columns left..). The cell cursor_cell (-1: none), where the
  // cursor will be seen, is drawn with its own pen exactly: some terminals
  // draw the cursor in the colours of the cell under it.
  void Draw(std::span<const Style, pc::kPageCells> page, int top, int left, int cursor_cell, std::string& out);
  // Appends the move of the cursor to a place of the terminal.
  void MoveTo(Cursor to, std::string& out);

  // How a run of cells drawn alike goes: written out, repeated (rep),
  // erased (ech) or, to the end of the line, erased with el.
  enum class Way { kWrite, kRepeat, kErase, kEraseLine };
  // What each way of drawing a run costs, in bytes: the pen's change to
  // draw and a glyph's bytes; rep for the run and ech for it (0: impossible)
  // and the pen's change to erase; the move on to the next cell to draw from
  // after the run, and from the run's first cell (where erasing leaves the
  // cursor).
  struct RunCosts {
    size_t change = 0, glyph_bytes = 1, repeat = 0, erase_change = 0, erase = 0, onward = 0, onward_staying = 0;
  };
  struct Choice {
    Way way;
    size_t cost;
    friend bool operator==(const Choice&, const Choice&) = default;
  };
  // The cheapest way for a run of n cells; the first of equals in the order
  // above.
  static Choice CheapestWay(const RunCosts& costs, int n);

  Cursor cursor() const { return cursor_; }
  const Pen* pen() const { return pen_known_ ? &pen_ : nullptr; }
  // The page's cells as the terminal has them, where known.
  const std::array<Style, pc::kPageCells>& shown() const { return shown_; }
  const std::array<bool, pc::kPageCells>& known() const { return known_; }

 private:
  struct Row;
  // The cells from col on that are drawn alike: up to the last that needs it,
  // and up to where they all do. The cursor's cell, drawn with its own pen,
  // is a run of its own.
  struct Run {
    int contiguous, last;
  };
  static Run RunFrom(const Row& row, int col);
  // The row from col to its end looks like col's cell, the cursor not in it.
  static bool RestLooksLike(const Row& row, int col);
  // How the run from col is drawn, and how far.
  struct Plan {
    Way way = Way::kWrite;
    int last = 0;
    Pen draw, erase;  // the pens to draw and to erase with
  };
  Plan PlanRun(const Row& row, int col) const;
  // Draws it; the column after it.
  int DrawRun(const Row& row, int col, const Plan& plan, std::string& out);
  // The last cell of a terminal that scrolls as soon as it is written.
  bool ScrollingCorner(const Row& row, int col) const;
  void DrawCorner(const Row& row, int col, std::string& out);
  void DrawRow(const Row& row, std::string& out);
  // Gets to column col of the row: a move, or the cells from the cursor on written again.
  void Reach(const Row& row, int col, std::string& out);
  // The bytes of writing cells [from, to) of the row from pen *pen, which
  // becomes the pen they end with.
  std::string Rewrite(const Row& row, int from, int to, Pen* pen) const;
  Pen PenAt(const Row& row, int col, const Pen* current) const;
  void SetPen(const Pen& pen, std::string& out);
  size_t MoveCost(Cursor from, Cursor to) const;

  const Vocabulary* words_;
  std::array<Style, pc::kPageCells> shown_{};
  std::array<bool, pc::kPageCells> known_{};
  Cursor cursor_;
  Pen pen_;
  bool pen_known_ = false;
};

}  // namespace hosts::terminal
