// The fewest bytes that take a terminal from what it shows to the page
// wanted, for the benchmark to set the terminal host's output against: a
// search over the same words the writer uses (the terminal's capabilities,
// priced by Vocabulary), exact within its model:
//   - rows are drawn from the top and each row from the left;
//   - a cell is written with its own pen or, for a blank, with the pen in use
//     but for the background; any cell may be written again to get past it;
//   - a run of one ASCII character may be repeated (rep), a run of blanks
//     erased (ech) or the rest of a row (el, where the page's right edge is the
//     terminal's), the cursor staying where the erasing began;
//   - the cursor moves by the cheapest of cup, hpa, vpa, the relative moves,
//     carriage return and line feed; after the last column it is trusted only
//     for a carriage return or an absolute column;
//   - at the end the cursor goes to its place when it is shown.
// Every state a row can end in (the cursor's place, the pen) is carried to the
// next, so the choice within a row weighs its cost to the rows below.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

#include "hosts/terminal/vocabulary.h"
#include "hosts/terminal/writer.h"
#include "pc/machine.h"

namespace bench {

using hosts::terminal::Cursor;
using hosts::terminal::Pen;
using hosts::terminal::Style;
using hosts::terminal::Vocabulary;

struct TerminalState {
  std::array<Style, pc::kPageCells> shown{};  // the page's cells as the terminal has them
  std::array<bool, pc::kPageCells> known{};
  Cursor cursor;
  std::optional<Pen> pen;  // none: not known
};

class CheapestStream {
 public:
  explicit CheapestStream(const Vocabulary& words) : words_(words) {}

  // The bytes of the cheapest update from state to want (the page at top,
  // left; the cursor shown at cursor_cell, -1 for hidden).
  size_t Update(const TerminalState& state, std::span<const Style, pc::kPageCells> want, int top, int left,
                int cursor_cell) {
    using Key = std::tuple<int, int, int, int, int>;  // cursor row, col, pen fg, bg, renditions
    const auto key = [](Cursor c, const std::optional<Pen>& p) {
      return p ? Key{c.row, c.col, p->fg, p->bg, p->renditions} : Key{c.row, c.col, -9, -9, 0xFF};
    };
    struct Carried {
      Cursor cursor;
      std::optional<Pen> pen;
      size_t cost;
    };
    std::map<Key, Carried> states;
    states[key(state.cursor, state.pen)] = {state.cursor, state.pen, 0};

    for (int r = 0; r < pc::kRows; ++r) {
      row_ = Row{r,
                 top + r,
                 left,
                 &want[static_cast<size_t>(r) * pc::kColumns],
                 &state.shown[static_cast<size_t>(r) * pc::kColumns],
                 &state.known[static_cast<size_t>(r) * pc::kColumns],
                 cursor_cell >= 0 && cursor_cell / pc::kColumns == r ? cursor_cell % pc::kColumns : -1,
                 left + pc::kColumns == words_.cols()};
      const int first = NextNeed(0);
      if (first < 0) continue;
      // Nodes: (column, pen) with the cursor at that column of the row and
      // everything left of it done; the row's ends go to `done`.
      std::vector<std::map<PenKey, size_t>> nodes(pc::kColumns + 1);
      std::map<Key, Carried> done;
      for (const auto& [k, s] : states)
        for (int b = std::max(0, first - kReach); b <= first; ++b)
          Relax(nodes[static_cast<size_t>(b)], s.pen, s.cost + MoveCost(s.cursor, row_.At(b)));
      for (int c = 0; c <= pc::kColumns; ++c) {
        for (const auto& [pk, cost] : nodes[static_cast<size_t>(c)]) {
          const std::optional<Pen> pen = FromKey(pk);
          const int need = c < pc::kColumns ? NextNeed(c) : -1;
          if (need < 0) {  // the row is done
            Finish(done, key, AtColumn(c), pen, cost);
            continue;
          }
          Grow(nodes, done, key, c, need, pen, cost);
        }
      }
      states = std::move(done);
    }
    size_t best = std::numeric_limits<size_t>::max();
    const Cursor final = cursor_cell >= 0 ? Cursor{top + cursor_cell / pc::kColumns, left + cursor_cell % pc::kColumns}
                                          : Cursor{};
    for (const auto& [k, s] : states) best = std::min(best, s.cost + (final.known() ? MoveCost(s.cursor, final) : 0));
    return best;
  }

 private:
  static constexpr int kReach = 12;  // no move costs more: rewriting further back never pays
  using PenKey = std::tuple<int, int, int>;

  struct Row {
    int r, line, left;
    const Style* want;
    const Style* shown;
    const bool* known;
    int cursor_col;
    bool to_edge;
    Cursor At(int col) const { return {line, left + col}; }
  };

  static PenKey ToKey(const std::optional<Pen>& p) {
    return p ? PenKey{p->fg, p->bg, p->renditions} : PenKey{-9, -9, 0xFF};
  }
  static std::optional<Pen> FromKey(const PenKey& k) {
    if (std::get<0>(k) == -9) return std::nullopt;
    return Pen{std::get<0>(k), std::get<1>(k), static_cast<uint8_t>(std::get<2>(k))};
  }
  static void Relax(std::map<PenKey, size_t>& node, const std::optional<Pen>& pen, size_t cost) {
    auto [it, added] = node.try_emplace(ToKey(pen), cost);
    if (!added && cost < it->second) it->second = cost;
  }
  bool Needs(int col) const {
    if (!row_.known[col]) return true;
    return col == row_.cursor_col ? !(row_.shown[col] == row_.want[col])
                                  : !hosts::terminal::LookSame(row_.shown[col], row_.want[col]);
  }
  int NextNeed(int from) const {
    for (int col = from; col < pc::kColumns; ++col)
      if (Needs(col)) return col;
    return -1;
  }
  // Where the cursor is with everything left of column c written.
  Cursor AtColumn(int c) const {
    return c < pc::kColumns ? row_.At(c) : words_.After(row_.line, row_.left + pc::kColumns - 1);
  }
  size_t MoveCost(Cursor from, Cursor to) {
    if (from == to) return 0;
    const auto k = std::make_tuple(from.row, from.col, to.row, to.col);
    auto it = moves_.find(k);
    if (it == moves_.end()) it = moves_.emplace(k, words_.Move(from, to).size()).first;
    return it->second;
  }
  size_t PenCost(const std::optional<Pen>& from, const Pen& to) {
    if (from && *from == to) return 0;
    const auto k = std::make_pair(ToKey(from), ToKey(to));
    auto it = pens_.find(k);
    if (it == pens_.end()) it = pens_.emplace(k, words_.ChangePen(from ? &*from : nullptr, to).size()).first;
    return it->second;
  }
  static size_t GlyphBytes(char32_t glyph) { return hosts::terminal::GlyphBytes(glyph); }

  template <typename Done, typename KeyOf>
  void Finish(Done& done, KeyOf key, Cursor at, const std::optional<Pen>& pen, size_t cost) {
    auto [it, added] = done.try_emplace(key(at, pen), typename Done::mapped_type{at, pen, cost});
    if (!added && cost < it->second.cost) it->second.cost = cost;
  }

  template <typename Done, typename KeyOf>
  void Grow(std::vector<std::map<PenKey, size_t>>& nodes, Done& done, KeyOf key, int c, int need,
            const std::optional<Pen>& pen, size_t cost) {
    const Style& s = row_.want[c];
    const Pen* current = pen ? &*pen : nullptr;
    // Moves on, over cells that need nothing, to the next that does or a little before it.
    for (int b = std::max(c + 1, need - kReach); b <= need && c != need; ++b)
      Relax(nodes[static_cast<size_t>(b)], pen, cost + MoveCost(row_.At(c), row_.At(b)));
    // The cell written, with its own pen or, for a blank, the pen in use but for the background.
    std::vector<Pen> pens = {s.pen};
    if (c != row_.cursor_col) {
      const Pen loose = Vocabulary::PenFor(s, current);
      if (!(loose == s.pen)) pens.push_back(loose);
    }
    for (const Pen& p : pens) Relax(nodes[static_cast<size_t>(c + 1)], p, cost + PenCost(pen, p) + GlyphBytes(s.glyph));
    // The run of cells alike from here.
    // Its ends worth trying: every one near, the end of the cells from here
    // that all need drawing, of those that do, and of the run.
    int run = c + 1, last_need = c, contiguous = c;
    if (c != row_.cursor_col)
      for (; run < pc::kColumns && run != row_.cursor_col && row_.want[run].glyph == s.glyph &&
             hosts::terminal::LookSame(row_.want[run], s);
           ++run)
        if (Needs(run)) {
          if (contiguous == run - 1) contiguous = run;
          last_need = run;
        }
    if (run - c >= 2 && words_.CanRepeat(s.glyph)) {
      for (int e = c + 2; e <= run; ++e) {
        if (e > c + kReach && e != contiguous + 1 && e != last_need + 1 && e != run) continue;
        for (const Pen& p : pens)
          Relax(nodes[static_cast<size_t>(e)], p, cost + PenCost(pen, p) + words_.Repeat(s.glyph, e - c).size());
      }
    }
    if (c != row_.cursor_col && words_.CanErase(s)) {
      const Pen erase = words_.ErasePen(s, current);
      const size_t change = PenCost(pen, erase);
      for (int e : {contiguous + 1, last_need + 1, run}) {
        const std::string cells = words_.EraseCells(e - c);
        if (cells.empty()) continue;
        const int next = e < pc::kColumns ? NextNeed(e) : -1;
        if (next < 0) {
          Finish(done, key, row_.At(c), std::optional<Pen>(erase), cost + change + cells.size());
          continue;
        }
        for (int b = std::max(e, next - kReach); b <= next; ++b)
          Relax(nodes[static_cast<size_t>(b)], erase, cost + change + cells.size() + MoveCost(row_.At(c), row_.At(b)));
      }
      if (row_.to_edge && run == pc::kColumns && !words_.EraseLine().empty())
        Finish(done, key, row_.At(c), std::optional<Pen>(erase), cost + change + words_.EraseLine().size());
    }
  }

  const Vocabulary& words_;
  Row row_{};
  std::map<std::tuple<int, int, int, int>, size_t> moves_;
  std::map<std::pair<PenKey, PenKey>, size_t> pens_;
};

}  // namespace bench
