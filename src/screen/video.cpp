/*
 * Writes characters and attributes into cell memory, either a display page or a caller's buffer.
 * Prints and rectangles turn 1-based positions into cell numbers, and two walkers, ForEachRunCell
 * for text and ForEachRegionCell for rectangles, clip them, so the callbacks that touch a cell do
 * no bounds check against the page or buffer. Display functions decide once per call whether to
 * wait for retraces and then wait cell by cell; buffer functions do not wait. The blink setting is
 * shared state that SetBlinkMode writes and SplitAttribute reads.
 */
#include "screen/video.h"

#include <algorithm>
#include <cstdint>

#include "console/runtime.h"
#include "pc/machine.h"

namespace screen {

namespace {

constexpr int64_t kRowCells = pc::kColumns;       // 80 cells to a row
constexpr int64_t kScreenCells = pc::kPageCells;  // 2,000 cells to a screen

uint8_t BlinkRecord() { return console::runtime().blink_mode_record; }

uint8_t LowByte(int value) { return static_cast<uint8_t>(value & 0xFF); }

int64_t CellsIn(Cells memory) { return static_cast<int64_t>(memory.size() / 2); }

// Row 2, column 1 at width 80 is cell 80. A position above or left of the grid can come out
// negative, which ForEachRunCell handles. The sum is made in 64 bits so that extreme coordinates
// do not overflow.
int64_t CellIndex(int row, int column, int64_t width) { return (int64_t{row} - 1) * width + (int64_t{column} - 1); }

// Snow guard: with fast 0, on an adapter that shows snow (the colour ones),
// every cell access waits for one horizontal retrace; otherwise, and always on
// the monochrome adapter, cells move as one block.
bool SnowGuarded() { return pc::InstalledAdapter().retrace_waits; }
bool Synchronised(int fast) { return fast == 0 && SnowGuarded(); }

void AwaitRetrace(bool synchronised) {
  if (synchronised) pc::WaitRetrace(1);
}

// A run of length consecutive cells from cell start, as prints write it (on
// past the end of a row into the next one). put(cell, i) is called for the
// characters whose cell lies inside [0, limit); the others are dropped.
template <typename Put>
void ForEachRunCell(int64_t start, int64_t length, int64_t limit, Put put) {
  // A run that starts before cell 0 loses its first characters: start -3 begins at character 3,
  // which lands in cell 0.
  const int64_t first = std::max<int64_t>(0, -start);
  // A run that passes the limit loses its tail: 5 characters from cell 1998 with limit 2000 give
  // end 2, so two are put. If end is not above first, nothing is put.
  const int64_t end = std::min(length, limit - start);
  for (int64_t i = first; i < end; ++i) put(start + i, i);
}

// The cells of a rectangle (1-based, inclusive) in memory with rows of width
// cells, row by row. Cells off the grid or past limit are dropped, so a
// rectangle of any size costs no more than the memory it covers.
template <typename Visit>
void ForEachRegionCell(int top, int left, int bottom, int right, int64_t width, int64_t limit, Visit visit) {
  if (width <= 0 || limit <= 0) return;
  // Rounded up, so that a last row only partly inside the limit is still visited.
  const int64_t rows = (limit + width - 1) / width;
  const int64_t first_row = std::max<int64_t>(top, 1);
  const int64_t last_row = std::min<int64_t>(bottom, rows);
  const int64_t first_col = std::max<int64_t>(left, 1);
  const int64_t last_col = std::min<int64_t>(right, width);
  for (int64_t r = first_row; r <= last_row; ++r) {
    for (int64_t c = first_col; c <= last_col; ++c) {
      const int64_t cell = (r - 1) * width + (c - 1);
      // Cells come in rising order, so the first one past the limit ends the whole walk, not just
      // its row.
      if (cell >= limit) return;
      visit(cell, r, c);
    }
  }
}

// The character goes in the even byte and the attribute in the odd one. The index is not checked
// here: callers must have clipped cell to the memory.
void PutCell(Cells memory, int64_t cell, uint8_t ch, uint8_t attr) {
  memory[static_cast<size_t>(cell * 2)] = ch;
  memory[static_cast<size_t>(cell * 2 + 1)] = attr;
}

void PutAttribute(Cells memory, int64_t cell, uint8_t attr) { memory[static_cast<size_t>(cell * 2 + 1)] = attr; }

void CopyCell(Cells from, int64_t from_cell, Cells to, int64_t to_cell) {
  to[static_cast<size_t>(to_cell * 2)] = from[static_cast<size_t>(from_cell * 2)];
  to[static_cast<size_t>(to_cell * 2 + 1)] = from[static_cast<size_t>(from_cell * 2 + 1)];
}

// Whole-screen copy between a buffer and a page, in address order.
void CopyScreen(Cells from, Cells to, int fast) {
  // The smallest of the three sizes rules, so a short buffer is filled or read only as far as it
  // goes.
  const int64_t count = std::min({kScreenCells, CellsIn(from), CellsIn(to)});
  if (!Synchronised(fast)) {
    std::copy_n(from.begin(), static_cast<size_t>(count * 2), to.begin());
    return;
  }
  for (int64_t cell = 0; cell < count; ++cell) {
    pc::WaitRetrace(1);
    CopyCell(from, cell, to, cell);
  }
}

// Rectangle copy between a page and a packed store of h x w cells.
enum class Direction { kToStore, kToPage };

// Page and store are walked together. Only cells on the page are visited, so the parts of the
// store that stand for cells off the page are neither written nor read.
void CopyRegion(Cells store, int top, int left, int bottom, int right, int page, int fast, Direction direction) {
  const Cells cells = pc::Page(page);
  const bool sync = Synchronised(fast);
  // Width of the rectangle as asked for, not as clipped, so a cell has the same place in the store
  // whether or not part of the rectangle is off the page. With left -1 and right 3 it is 5, and
  // page column 1 is packed at offset 2.
  const int64_t width = int64_t{right} - left + 1;
  const int64_t store_cells = CellsIn(store);
  ForEachRegionCell(top, left, bottom, right, kRowCells, kScreenCells, [&](int64_t cell, int64_t r, int64_t c) {
    // Cells beyond the store's end are dropped; asked by
    // division, as a huge rectangle would overflow the product.
    const int64_t col_offset = c - left;
    const int64_t room = store_cells - col_offset;
    // A store of 10 cells and a width of 4 show the test: at column offset 1, room is 9 and (9 -
    // 1) / 4 allows row offsets up to 2, whose cell is 9; row offset 3 would be cell 13 and is
    // dropped. The width is at least 1 here, since a visited column lies between left and right.
    if (room <= 0 || r - top > (room - 1) / width) return;
    const int64_t packed = (r - top) * width + col_offset;
    AwaitRetrace(sync);
    if (direction == Direction::kToStore) CopyCell(cells, cell, store, packed);
    else CopyCell(store, packed, cells, cell);
  });
}

}  // namespace

// --- Attributes ------------------------------------------------------------

int MakeAttribute(int fg, int bg) { return ((bg & 15) << 4) | ((fg & 16) << 3) | (fg & 15); }

void MakeAttribute(int fg, int bg, int& attribute) { attribute = MakeAttribute(fg, bg); }

// Undoes MakeAttribute, with bit 7 read by the blink record. Foreground 30 on background 1 makes
// 158; with the record set it splits back into 30 and 1, with the record 0 into 14 and 9.
void SplitAttribute(int& fg, int& bg, int attribute) {
  const int a = LowByte(attribute);
  fg = a & 15;
  bg = a >> 4;
  if (BlinkRecord() != 0 && (a & 0x80) != 0) {
    bg &= 7;
    fg += 16;
  }
}

// The record and the machine's flag are opposites and must change together, or SplitAttribute
// would read bit 7 differently from the way the machine is set.
void SetBlinkMode(int flag) {
  console::runtime().blink_mode_record = flag != 0 ? 1 : 0;
  pc::machine().intensity_backgrounds = flag == 0;
}

void IsColourDisplay(int& flag) { flag = pc::GetVideoState().mode == pc::kModeMono80 ? 0 : -1; }

// --- Buffers ---------------------------------------------------------------

void ClearBuffer(Cells buffer, int attribute) {
  const uint8_t attr = LowByte(attribute);
  const int64_t count = std::min(kScreenCells, CellsIn(buffer));
  for (int64_t cell = 0; cell < count; ++cell) PutCell(buffer, cell, ' ', attr);
}

// Clears rows * columns consecutive cells from the start of the buffer. Both counts are cut to
// their low byte, so 256 counts as 0 and clears nothing.
void ClearCells(Cells buffer, int attribute, int rows, int columns) {
  const uint8_t attr = LowByte(attribute);
  const int64_t count = std::min<int64_t>(int64_t{LowByte(rows)} * LowByte(columns), CellsIn(buffer));
  for (int64_t cell = 0; cell < count; ++cell) PutCell(buffer, cell, ' ', attr);
}

// The width only places the first character. Text longer than the rest of its row runs on into the
// next one.
void BufferPrintWidth(Cells buffer, std::string_view text, int row, int column, int attribute, int width) {
  const uint8_t attr = LowByte(attribute);
  ForEachRunCell(CellIndex(row, column, width), static_cast<int64_t>(text.size()), CellsIn(buffer),
                 [&](int64_t cell, int64_t i) {
                   PutCell(buffer, cell, static_cast<uint8_t>(text[static_cast<size_t>(i)]), attr);
                 });
}

void BufferPrint(Cells buffer, std::string_view text, int row, int column, int attribute) {
  BufferPrintWidth(buffer, text, row, column, attribute, pc::kColumns);
}

void PaintBufferRegionWidth(Cells buffer, int top, int left, int bottom, int right, int attribute, int width) {
  const uint8_t attr = LowByte(attribute);
  ForEachRegionCell(top, left, bottom, right, width, CellsIn(buffer),
                    [&](int64_t cell, int64_t, int64_t) { PutAttribute(buffer, cell, attr); });
}

void PaintBufferRegion(Cells buffer, int top, int left, int bottom, int right, int attribute) {
  PaintBufferRegionWidth(buffer, top, left, bottom, right, attribute, pc::kColumns);
}

// The whole attribute byte must match, so the same colours with a different bit 7 are left alone.
void ReplaceBufferAttribute(Cells buffer, int oldAttribute, int newAttribute) {
  const uint8_t from = LowByte(oldAttribute), to = LowByte(newAttribute);
  const int64_t count = std::min(kScreenCells, CellsIn(buffer));
  for (int64_t cell = 0; cell < count; ++cell) {
    uint8_t& attr = buffer[static_cast<size_t>(cell * 2 + 1)];
    if (attr == from) attr = to;
  }
}

// --- Display ---------------------------------------------------------------

void SaveScreen(Cells buffer, int page, int fast) { CopyScreen(pc::Page(page), buffer, fast); }

void RestoreScreen(Cells buffer, int page, int fast) { CopyScreen(buffer, pc::Page(page), fast); }

void SaveRegion(Cells store, int top, int left, int bottom, int right, int page, int fast) {
  CopyRegion(store, top, left, bottom, right, page, fast, Direction::kToStore);
}

void RestoreRegion(Cells store, int top, int left, int bottom, int right, int page, int fast) {
  CopyRegion(store, top, left, bottom, right, page, fast, Direction::kToPage);
}

// The start is placed by the current mode's column count, and ScreenPrintTime must place it the
// same way for its waits to match.
void ScreenPrint(std::string_view text, int row, int column, int attribute, int page, int fast) {
  const Cells cells = pc::Page(page);
  const bool sync = Synchronised(fast);
  const uint8_t attr = LowByte(attribute);
  const int64_t width = pc::GetVideoState().columns;
  ForEachRunCell(CellIndex(row, column, width), static_cast<int64_t>(text.size()), kScreenCells,
                 [&](int64_t cell, int64_t i) {
                   AwaitRetrace(sync);
                   PutCell(cells, cell, static_cast<uint8_t>(text[static_cast<size_t>(i)]), attr);
                 });
}

void PaintRegion(int top, int left, int bottom, int right, int attribute, int page, int fast) {
  const Cells cells = pc::Page(page);
  const bool sync = Synchronised(fast);
  const uint8_t attr = LowByte(attribute);
  ForEachRegionCell(top, left, bottom, right, kRowCells, kScreenCells, [&](int64_t cell, int64_t, int64_t) {
    AwaitRetrace(sync);
    PutAttribute(cells, cell, attr);
  });
}

// Walks the same clipped run as ScreenPrint and waits once for each cell that would be written;
// characters off the page cost no time. Without the snow guard there is nothing to wait for.
void ScreenPrintTime(size_t length, int row, int column, int fast) {
  if (!Synchronised(fast)) return;
  const int64_t width = pc::GetVideoState().columns;
  ForEachRunCell(CellIndex(row, column, width), static_cast<int64_t>(length), kScreenCells,
                 [](int64_t, int64_t) { pc::WaitRetrace(1); });
}

// Must keep the same bounds as PaintRegion, so that both wait the same number of times.
void PaintRegionTime(int top, int left, int bottom, int right, int fast) {
  if (!Synchronised(fast)) return;
  ForEachRegionCell(top, left, bottom, right, kRowCells, kScreenCells,
                    [](int64_t, int64_t, int64_t) { pc::WaitRetrace(1); });
}

// Works on page 0 and has no fast switch, so the adapter alone decides about waiting. A cell that
// does not match costs one retrace, for the read; a matching cell costs a second, for the write.
void ReplaceScreenAttribute(int oldAttribute, int newAttribute) {
  const Cells cells = pc::Page(0);
  const bool sync = SnowGuarded();
  const uint8_t from = LowByte(oldAttribute), to = LowByte(newAttribute);
  for (int64_t cell = 0; cell < kScreenCells; ++cell) {
    AwaitRetrace(sync);
    if (cells[static_cast<size_t>(cell * 2 + 1)] != from) continue;
    AwaitRetrace(sync);
    PutAttribute(cells, cell, to);
  }
}

// --- Pause -----------------------------------------------------------------

void RetraceDelay(uint32_t count) {
  if (count == 0) return;
  pc::WaitRetrace(count);
}

}  // namespace screen
