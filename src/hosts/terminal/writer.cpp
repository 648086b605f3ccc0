/*
 * Produces the bytes that take the terminal from what it shows to a wanted page, skipping cells
 * that already look right. Draw finds the rows with something to change; DrawRow then goes along
 * each, with Reach bringing the cursor to a cell, PlanRun pricing the ways to draw the run there
 * and DrawRun sending the cheapest. The record of cells, cursor and pen stands for the terminal's
 * real state, and later choices are priced from it, so whatever is sent must also be recorded.
 * Cleared and Forget set that record when the screen was changed by other means.
 */
#include "hosts/terminal/writer.h"

#include <cstdint>

#include "hosts/common/cp437.h"

namespace hosts::terminal {

// One row of the page as the writer goes along it.
struct Writer::Row {
  int line;  // the terminal's row
  int left;  // the terminal's column of the page's first
  const Style* want;
  // Points into the writer's own record, as known does, so drawing updates that record even
  // through a const Row.
  Style* shown;
  bool* known;
  int cursor_col;  // the cursor's cell in this row, or -1
  Cursor next;     // the first cell to draw after this row, or not known
  bool to_edge;    // the page's last column is the terminal's last

  bool Needs(int col) const {
    if (!known[col]) return true;
    // At the cursor's cell the whole style must match; elsewhere a blank's foreground and boldness
    // are ignored.
    return col == cursor_col ? !(shown[col] == want[col]) : !LookSame(shown[col], want[col]);
  }
  int NextNeed(int from) const {
    for (int col = from; col < pc::kColumns; ++col)
      if (Needs(col)) return col;
    return -1;
  }
  Cursor At(int col) const { return {line, left + col}; }
};

// Holds only once the terminal is cleared with the cursor at the top left and the pen plain.
// LookSame ignores the foreground recorded here, so blanks on the default background need no
// drawing, except perhaps at the cursor's cell, where it is compared too.
void Writer::Cleared() {
  shown_.fill(Style{U' ', Pen{kErasedColour, kDefaultColour, 0}});
  known_.fill(true);
  cursor_ = {0, 0};
  pen_ = Pen{};
  pen_known_ = true;
}

// After this every cell needs drawing, the first move is absolute and the first pen change starts
// from an unknown pen.
void Writer::Forget() {
  known_.fill(false);
  cursor_ = {};
  pen_known_ = false;
}

size_t Writer::MoveCost(Cursor from, Cursor to) const {
  // No cell follows, so where the cursor ends up costs nothing.
  if (!to.known()) return 0;
  return words_->Move(from, to).size();
}

void Writer::MoveTo(Cursor to, std::string& out) {
  out += words_->Move(cursor_, to);
  cursor_ = to;
}

void Writer::SetPen(const Pen& pen, std::string& out) {
  out += words_->ChangePen(pen_known_ ? &pen_ : nullptr, pen);
  pen_ = pen;
  pen_known_ = true;
}

Pen Writer::PenAt(const Row& row, int col, const Pen* current) const {
  return col == row.cursor_col ? row.want[col].pen : Vocabulary::PenFor(row.want[col], current);
}

// Only builds the bytes; the writer's record is untouched. *pen goes from cell to cell because a
// blank's pen depends on the one before it, and it ends as the pen after the last cell.
std::string Writer::Rewrite(const Row& row, int from, int to, Pen* pen) const {
  std::string out;
  for (int col = from; col < to; ++col) {
    const Pen next = PenAt(row, col, pen);
    out += words_->ChangePen(pen, next);
    *pen = next;
    AppendGlyph(out, row.want[col].glyph);
  }
  return out;
}

void Writer::Reach(const Row& row, int col, std::string& out) {
  const Cursor target = row.At(col);
  const std::string move = words_->Move(cursor_, target);
  // Writing the cells between again goes there too, and may be shorter.
  const int from = cursor_.row == row.line && cursor_.col != kPendingWrap ? cursor_.col - row.left : -1;
  if (pen_known_ && from >= 0 && from < col) {
    Pen pen = pen_;
    const std::string again = Rewrite(row, from, col, &pen);
    if (again.size() < move.size()) {
      out += again;
      // Goes through the same pens as Rewrite did, so pen_ ends as the pen the terminal was left
      // with.
      for (int c = from; c < col; ++c) {
        pen_ = PenAt(row, c, &pen_);
        row.shown[c] = Style{row.want[c].glyph, pen_};
      }
      cursor_ = target;
      return;
    }
  }
  out += move;
  cursor_ = target;
}

// A repeat or erase cost of 0 means that way is not possible. Ten one-byte blanks with no pen
// change cost 10 to write and 5 to erase with "\x1b[10X"; but if the move onward is free after
// writing and takes 6 bytes from the unmoved cursor, erasing comes to 11 and writing wins. A tie
// keeps the earlier way.
Writer::Choice Writer::CheapestWay(const RunCosts& c, int n) {
  Choice best{Way::kWrite, c.change + static_cast<size_t>(n) * c.glyph_bytes + c.onward};
  const auto consider = [&best](Way way, size_t cost) {
    if (cost < best.cost) best = {way, cost};
  };
  if (c.repeat > 0) consider(Way::kRepeat, c.change + c.repeat + c.onward);
  if (c.erase > 0) consider(Way::kErase, c.erase_change + c.erase + c.onward_staying);
  return best;
}

// Expects col itself to need drawing. If cells 3 to 6 look alike and 3, 4 and 6 need drawing,
// contiguous is 4 and last is 6. The cursor's cell is a run of its own, since its pen must be
// exact.
Writer::Run Writer::RunFrom(const Row& row, int col) {
  Run run{col, col};
  if (col == row.cursor_col) return run;
  const Style& s = row.want[col];
  for (int c = col + 1;
       c < pc::kColumns && c != row.cursor_col && row.want[c].glyph == s.glyph && LookSame(row.want[c], s); ++c)
    if (row.Needs(c)) {
      if (run.contiguous == c - 1) run.contiguous = c;
      run.last = c;
    }
  return run;
}

bool Writer::RestLooksLike(const Row& row, int col) {
  for (int c = col; c < pc::kColumns; ++c)
    if (c == row.cursor_col || !LookSame(row.want[c], row.want[col])) return false;
  return true;
}

// With am but not xenl the terminal wraps as soon as the last column is written, which on the
// bottom line scrolls the screen.
bool Writer::ScrollingCorner(const Row& row, int col) const {
  const Capabilities& caps = words_->caps();
  return row.to_edge && col == pc::kColumns - 1 && row.line == words_->lines() - 1 && caps.am && !caps.xenl;
}

void Writer::DrawCorner(const Row& row, int col, std::string& out) {
  const Capabilities& caps = words_->caps();
  const Style& s = row.want[col];
  if (!caps.rmam.empty() && !caps.smam.empty()) {
    Reach(row, col, out);
    out += caps.rmam;
    SetPen(s.pen, out);
    AppendGlyph(out, s.glyph);
    out += caps.smam;
    // The position is treated as unknown after this, so the next move is absolute.
    cursor_ = {};
  }
  // Recorded even when nothing could be written, so the corner is not taken up again at each Draw
  // until its wanted look changes.
  row.shown[col] = s;
  row.known[col] = true;
}

Writer::Plan Writer::PlanRun(const Row& row, int col) const {
  const Style& s = row.want[col];
  const Pen* pen = pen_known_ ? &pen_ : nullptr;
  Plan plan;
  plan.draw = PenAt(row, col, pen);
  plan.erase = words_->ErasePen(s, pen);
  const size_t change = words_->ChangePen(pen, plan.draw).size();
  const bool erasable = col != row.cursor_col && words_->CanErase(s);
  const size_t erase_change = words_->ChangePen(pen, plan.erase).size();

  // The run up to the last cell that needs it, or only as far as they all
  // do: written out, repeated, or erased (the cursor staying where it is),
  // whichever costs least with the move to what comes next.
  const Run run = RunFrom(row, col);
  size_t best = SIZE_MAX;
  for (const int end : {run.contiguous, run.last}) {
    const int n = end - col + 1;
    // For the shorter end this may be a cell later in the same run, so stopping early is charged
    // for the move over the gap.
    const int after = row.NextNeed(end + 1);
    const Cursor next = after >= 0 ? row.At(after) : row.next;
    RunCosts costs;
    costs.change = change;
    costs.glyph_bytes = GlyphBytes(s.glyph);
    costs.repeat = n >= 2 && words_->CanRepeat(s.glyph) ? words_->Repeat(s.glyph, n).size() : 0;
    costs.erase_change = erase_change;
    costs.erase = erasable ? words_->EraseCells(n).size() : 0;
    costs.onward = MoveCost(words_->After(row.line, row.left + end), next);
    // Erasing leaves the cursor at col, so the way onward is priced from there.
    if (costs.erase > 0) costs.onward_staying = MoveCost(row.At(col), next);
    const Choice choice = CheapestWay(costs, n);
    if (choice.cost < best) best = choice.cost, plan.way = choice.way, plan.last = end;
  }
  // The rest of the row erased, when it is all such blanks and the line ends
  // where the page does.
  const std::string& el = words_->EraseLine();
  // Erasing the line clears to the terminal's edge, hence to_edge; the cursor's cell in the rest
  // also rules it out. Only the move to a later row is added, as nothing remains in this one.
  if (erasable && row.to_edge && !el.empty() && RestLooksLike(row, col) &&
      erase_change + el.size() + MoveCost(row.At(col), row.next) < best) {
    plan.way = Way::kEraseLine;
    plan.last = pc::kColumns - 1;
  }
  return plan;
}

int Writer::DrawRun(const Row& row, int col, const Plan& plan, std::string& out) {
  const Style& s = row.want[col];
  const int n = plan.last - col + 1;
  int end = plan.last + 1;
  switch (plan.way) {
    case Way::kWrite:
    case Way::kRepeat:
      SetPen(plan.draw, out);
      if (plan.way == Way::kRepeat) {
        out += words_->Repeat(s.glyph, n);
      } else {
        for (int c = col; c <= plan.last; ++c) AppendGlyph(out, s.glyph);
      }
      for (int c = col; c <= plan.last; ++c) row.shown[c] = Style{s.glyph, plan.draw};
      // After the last column this may be the pending wrap or an unknown position.
      cursor_ = words_->After(row.line, row.left + plan.last);
      break;
    case Way::kErase:
    case Way::kEraseLine: {
      SetPen(plan.erase, out);
      out += plan.way == Way::kErase ? words_->EraseCells(n) : words_->EraseLine();
      if (plan.way == Way::kEraseLine) end = pc::kColumns;
      // The same form as in Cleared: without bce erased cells get the default background whatever
      // the pen.
      const Pen erased{kErasedColour, words_->caps().bce ? plan.erase.bg : kDefaultColour, 0};
      for (int c = col; c < end; ++c) row.shown[c] = Style{U' ', erased};
      break;
    }
  }
  for (int c = col; c < end; ++c) row.known[c] = true;
  return end;
}

void Writer::DrawRow(const Row& row, std::string& out) {
  for (int col = row.NextNeed(0); col >= 0;) {
    // The corner of a terminal that wraps, and so scrolls, right after its
    // last cell: written with the margins off, or left as it is.
    if (ScrollingCorner(row, col)) {
      DrawCorner(row, col, out);
      break;
    }
    if (!(cursor_ == row.At(col))) Reach(row, col, out);
    // Planned only after Reach, which may have changed the pen and cursor that the costs start
    // from.
    const int end = DrawRun(row, col, PlanRun(row, col), out);
    col = end < pc::kColumns ? row.NextNeed(end) : -1;
  }
}

// Appends to out and records the result as shown, so the bytes must all reach the terminal, or
// Forget be called. cursor_cell counts along the rows, negative for none: with 80 columns, 165 is
// row 2, column 5. Nothing is clipped, so the page must fit at top and left.
void Writer::Draw(std::span<const Style, pc::kPageCells> page, int top, int left, int cursor_cell, std::string& out) {
  std::array<Row, pc::kRows> rows;
  std::array<int, pc::kRows> first;
  for (int r = 0; r < pc::kRows; ++r) {
    const size_t at = static_cast<size_t>(r) * pc::kColumns;
    rows[r] = Row{top + r,
                  left,
                  page.data() + at,
                  shown_.data() + at,
                  known_.data() + at,
                  cursor_cell >= 0 && cursor_cell / pc::kColumns == r ? cursor_cell % pc::kColumns : -1,
                  Cursor{},
                  left + pc::kColumns == words_->cols()};
    first[r] = rows[r].NextNeed(0);
  }
  Cursor next;  // the first cell to draw below the row
  // Bottom up, so each row learns the first cell to draw in the nearest changed row below. If only
  // rows 2 and 5 change, row 2 gets row 5's first cell and row 5 gets none.
  for (int r = pc::kRows - 1; r >= 0; --r) {
    rows[r].next = next;
    if (first[r] >= 0) next = rows[r].At(first[r]);
  }
  for (int r = 0; r < pc::kRows; ++r)
    if (first[r] >= 0) DrawRow(rows[r], out);
}

}  // namespace hosts::terminal
