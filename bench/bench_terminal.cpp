// What the terminal host sends: bytes written for a whole-screen change, for
// one card box, for a blink tick, against the least those changes need (the
// changed cells' UTF-8 bytes), and the time a present takes. The renderer
// draws into a pseudo-terminal of 80 x 25 whose other end is counted.
//
//   build/release/bench/bench_terminal [--term=xterm-256color]
#include <benchmark/benchmark.h>
#include <curses.h>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "hosts/common/cp437.h"
#include "hosts/terminal/look.h"
#include "hosts/terminal/screen.h"
#include "pc/machine.h"

namespace {

using hosts::terminal::ColourDepth;
using hosts::terminal::Screen;

const char* g_term = "xterm-256color";

// An ncurses screen on a pseudo-terminal; Drain counts what reached the far end.
class PtyScreen {
 public:
  PtyScreen() {
    winsize ws{};
    ws.ws_row = pc::kRows;
    ws.ws_col = pc::kColumns;
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) std::abort();
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    out_ = fdopen(slave_, "w");
    in_ = fdopen(dup(slave_), "r");
    curses_ = newterm(g_term, out_, in_);
    if (!curses_) std::abort();
    set_term(curses_);
    typeahead(-1);
    resizeterm(pc::kRows, pc::kColumns);
    screen_ = std::make_unique<Screen>(Screen::ChooseDepth(false), true);
    Drain();
  }
  ~PtyScreen() {
    endwin();
    delscreen(curses_);
    std::fclose(out_);
    std::fclose(in_);
    close(master_);
  }
  Screen& screen() { return *screen_; }
  size_t Drain() {
    size_t total = 0;
    char buf[65536];
    for (ssize_t n; (n = read(master_, buf, sizeof buf)) > 0;) total += static_cast<size_t>(n);
    return total;
  }

 private:
  int master_ = -1, slave_ = -1;
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  SCREEN* curses_ = nullptr;
  std::unique_ptr<Screen> screen_;
};

using Page = std::array<uint8_t, pc::kPageBytes>;

void Put(Page& p, int row, int col, uint8_t ch, uint8_t attr) {
  p[(row * 80 + col) * 2] = ch;
  p[(row * 80 + col) * 2 + 1] = attr;
}

// Two whole screens a hand shows in turn: text in yellow on blue, and a board
// of frames in white on blue.
Page TextPage() {
  Page p;
  const std::string text = "The twelve lines of the grid are scored as poker hands. ";
  for (int i = 0; i < pc::kPageCells; ++i) Put(p, i / 80, i % 80, static_cast<uint8_t>(text[i % text.size()]), 0x1E);
  return p;
}
Page BoardPage() {
  Page p;
  for (int i = 0; i < pc::kPageCells; ++i) {
    const int row = i / 80, col = i % 80;
    const bool frame = row % 5 == 0 || col % 10 == 0;
    Put(p, row, col, frame ? (row % 5 == 0 ? 0xC4 : 0xB3) : static_cast<uint8_t>('0' + (row + col) % 10),
        frame ? 0x1F : 0x17);
  }
  return p;
}

// The least bytes a change needs: the UTF-8 glyphs of the cells that look
// different, in the blink phase each page is shown in.
char32_t Shown(const Page& p, int i, bool blink_on) {
  return (p[2 * i + 1] & 0x80) && !blink_on ? U' ' : hosts::Cp437ToUnicode(p[2 * i]);
}
size_t MinimumBytes(const Page& from, const Page& to, bool blink_on_from = true, bool blink_on_to = true) {
  size_t bytes = 0;
  for (int i = 0; i < pc::kPageCells; ++i) {
    const char32_t glyph = Shown(to, i, blink_on_to);
    if (glyph == Shown(from, i, blink_on_from) && from[2 * i + 1] == to[2 * i + 1]) continue;
    std::string utf8;
    hosts::AppendUtf8(utf8, glyph);
    bytes += utf8.size();
  }
  return bytes;
}

void Show(PtyScreen& pty, const Page& page, bool blink_on = true) {
  pc::Machine& m = pc::machine();
  std::copy(page.begin(), page.end(), m.video.begin());
  m.cursor_visible = false;
  pty.screen().Present(m, blink_on);
}

void Report(benchmark::State& state, size_t bytes, size_t changes, size_t minimum) {
  state.counters["bytes_per_change"] = static_cast<double>(bytes) / static_cast<double>(changes);
  state.counters["minimum_bytes"] = static_cast<double>(minimum);
}

// Each iteration shows the other of two pages: the bytes of one change between them.
void Alternate(benchmark::State& state, const Page& a, const Page& b) {
  PtyScreen pty;
  Show(pty, a, 0);
  pty.Drain();
  size_t bytes = 0, changes = 0;
  bool to_b = true;
  for (auto _ : state) {
    Show(pty, to_b ? b : a, 0);
    to_b = !to_b;
    bytes += pty.Drain();
    ++changes;
  }
  Report(state, bytes, changes, MinimumBytes(a, b));
}

void BM_FullScreenChange(benchmark::State& state) { Alternate(state, TextPage(), BoardPage()); }
BENCHMARK(BM_FullScreenChange);

// A card box of the board: 4 rows of 5 cells, frame and card.
void BM_CardBoxChange(benchmark::State& state) {
  const Page board = BoardPage();
  Page with_card = board;
  const uint8_t box[4][5] = {{0xDA, 0xC4, 0xC4, 0xC4, 0xBF},
                             {0xB3, 'Q', ' ', ' ', 0xB3},
                             {0xB3, ' ', ' ', 0x03, 0xB3},
                             {0xC0, 0xC4, 0xC4, 0xC4, 0xD9}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c) Put(with_card, 11 + r, 33 + c, box[r][c], r == 0 || r == 3 || c == 0 || c == 4 ? 0x1F : 0x74);
  Alternate(state, board, with_card);
}
BENCHMARK(BM_CardBoxChange);

// The mode banner, 14 cells blinking on the board: one phase change.
void BM_BlinkTick(benchmark::State& state) {
  PtyScreen pty;
  Page board = BoardPage();
  const std::string banner = "INSTANT REPLAY";
  for (size_t i = 0; i < banner.size(); ++i) Put(board, 0, 56 + static_cast<int>(i), static_cast<uint8_t>(banner[i]), 0x9F);
  Show(pty, board, true);
  pty.Drain();
  size_t bytes = 0, changes = 0;
  bool on = true;
  for (auto _ : state) {
    on = !on;
    Show(pty, board, on);
    bytes += pty.Drain();
    ++changes;
  }
  Report(state, bytes, changes, MinimumBytes(board, board, true, false));
}
BENCHMARK(BM_BlinkTick);

// Presenting a screen that did not change: the cost of every frame of a pause.
void BM_UnchangedPresent(benchmark::State& state) {
  PtyScreen pty;
  const Page board = BoardPage();
  Show(pty, board, 0);
  pty.Drain();
  size_t bytes = 0, changes = 0;
  for (auto _ : state) {
    Show(pty, board, 0);
    bytes += pty.Drain();
    ++changes;
  }
  Report(state, bytes, changes, 0);
}
BENCHMARK(BM_UnchangedPresent);

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--term=", 7) == 0) g_term = argv[i] + 7;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
