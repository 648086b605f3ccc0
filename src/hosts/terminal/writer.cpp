#include "hosts/terminal/writer.h"

#include <cstdint>

#include "hosts/common/cp437.h"

namespace hosts::terminal {

// One row of the page as the writer goes along it.
struct Writer::Row {
  int line;  // the terminal's row
  int left;  // the terminal's column of the page's first
  const Style* want;
  Style* shown;
  bool* known;
  int cursor_col;  // the cursor's cell in this row, or -1
  Cursor next;     // the first cell to draw after this row, or not known
  bool to_edge;    // the page's last column is the terminal's last

  bool Needs(int col) const {
    if (!known[col]) return true;
    return col == cursor_col ? !(shown[col] == want[col]) : !LookSame(shown[col], want[col]);
  }
  int NextNeed(int from) const {
    for (int col = from; col < pc::kColumns; ++col)
      if (Needs(col)) return col;
    return -1;
  }
  Cursor At(int col) const { return {line, left + col}; }
};

void Writer::Cleared() {
  shown_.fill(Style{U' ', Pen{kErasedColour, kDefaultColour, 0}});
  known_.fill(true);
  cursor_ = {0, 0};
  pen_ = Pen{};
  pen_known_ = true;
}

void Writer::Forget() {
  known_.fill(false);
  cursor_ = {};
  pen_known_ = false;
}

size_t Writer::MoveCost(Cursor from, Cursor to) const {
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

void Writer::DrawRow(const Row& row, std::string& out) {
  const Capabilities& caps = words_->caps();
  for (int col = row.NextNeed(0); col >= 0;) {
    const Style& s = row.want[col];
    // The corner of a terminal that wraps, and so scrolls, right after its
    // last cell: written with the margins off, or left as it is.
    if (row.to_edge && col == pc::kColumns - 1 && row.line == words_->lines() - 1 && caps.am && !caps.xenl) {
      if (!caps.rmam.empty() && !caps.smam.empty()) {
        Reach(row, col, out);
        out += caps.rmam;
        SetPen(s.pen, out);
        AppendGlyph(out, s.glyph);
        out += caps.smam;
        cursor_ = {};
      }
      row.shown[col] = s;
      row.known[col] = true;
      break;
    }
    if (!(cursor_ == row.At(col))) Reach(row, col, out);

    // The run of cells from here drawn alike: up to the last of them that
    // needs it, or only as far as they all do. The cursor's cell, drawn with
    // its own pen, is a run of its own.
    int last = col, contiguous = col;
    if (col != row.cursor_col)
      for (int c = col + 1;
           c < pc::kColumns && c != row.cursor_col && row.want[c].glyph == s.glyph && LookSame(row.want[c], s); ++c)
        if (row.Needs(c)) {
          if (contiguous == c - 1) contiguous = c;
          last = c;
        }
    const Pen* pen = pen_known_ ? &pen_ : nullptr;
    const Pen draw = PenAt(row, col, pen);
    const std::string change = words_->ChangePen(pen, draw);
    const bool erasable = col != row.cursor_col && words_->CanErase(s);
    const Pen erase = words_->ErasePen(s, pen);
    const std::string erase_change = words_->ChangePen(pen, erase);

    // Written out, repeated, or erased (the cursor staying where it is),
    // whichever costs least with the move to what comes next.
    enum How { kWrite, kRepeat, kErase, kEraseLine };
    How how = kWrite;
    size_t best = SIZE_MAX;
    int chosen = col;
    for (const int end : {contiguous, last}) {
      const int n = end - col + 1;
      const int after = row.NextNeed(end + 1);
      const Cursor next = after >= 0 ? row.At(after) : row.next;
      const size_t onward = MoveCost(words_->After(row.line, row.left + end), next);
      const auto consider = [&](How h, size_t cost) {
        if (cost < best) best = cost, how = h, chosen = end;
      };
      consider(kWrite, change.size() + static_cast<size_t>(n) * GlyphBytes(s.glyph) + onward);
      if (n >= 2 && words_->CanRepeat(s.glyph))
        consider(kRepeat, change.size() + words_->Repeat(s.glyph, n).size() + onward);
      if (erasable && !words_->EraseCells(n).empty())
        consider(kErase, erase_change.size() + words_->EraseCells(n).size() + MoveCost(row.At(col), next));
    }
    // The rest of the row erased, when it is all such blanks and the line
    // ends where the page does.
    bool rest_blank = erasable && row.to_edge && !caps.el.empty();
    for (int c = col; rest_blank && c < pc::kColumns; ++c) rest_blank = c != row.cursor_col && LookSame(row.want[c], s);
    if (rest_blank && erase_change.size() + caps.el.size() + MoveCost(row.At(col), row.next) < best) {
      how = kEraseLine;
      chosen = pc::kColumns - 1;
    }
    last = chosen;
    const int n = last - col + 1;
    const Cursor written = words_->After(row.line, row.left + last);

    int end = last + 1;
    switch (how) {
      case kWrite:
      case kRepeat:
        SetPen(draw, out);
        if (how == kRepeat) {
          out += words_->Repeat(s.glyph, n);
        } else {
          for (int c = col; c <= last; ++c) AppendGlyph(out, s.glyph);
        }
        for (int c = col; c <= last; ++c) row.shown[c] = Style{s.glyph, draw};
        cursor_ = written;
        break;
      case kErase:
      case kEraseLine: {
        SetPen(erase, out);
        out += how == kErase ? words_->EraseCells(n) : caps.el;
        if (how == kEraseLine) end = pc::kColumns;
        const Pen erased{kErasedColour, caps.bce ? erase.bg : kDefaultColour, 0};
        for (int c = col; c < end; ++c) row.shown[c] = Style{U' ', erased};
        break;
      }
    }
    for (int c = col; c < end; ++c) row.known[c] = true;
    col = end < pc::kColumns ? row.NextNeed(end) : -1;
  }
}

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
  for (int r = pc::kRows - 1; r >= 0; --r) {
    rows[r].next = next;
    if (first[r] >= 0) next = rows[r].At(first[r]);
  }
  for (int r = 0; r < pc::kRows; ++r)
    if (first[r] >= 0) DrawRow(rows[r], out);
}

}  // namespace hosts::terminal
