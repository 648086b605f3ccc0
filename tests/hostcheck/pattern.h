// The host check: a host without the game. Draws a test pattern straight into
// video memory (all 256 codes, the 16 colours, a blinking word, the
// monochrome renditions), shows the (character, scan) pair of every key, and
// ends on q with a closing screen, as the game does. S crashes on purpose; T
// draws a bar across row 22 over one second of scan lines (paced by the
// host); N stops the blinking; C hides the cursor. A run ended from outside
// leaves the file HOSTCHECK.END in the current directory.
#pragma once

#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "pc/machine.h"

namespace hostcheck {

inline void Put(int row, int col, uint8_t ch, uint8_t attr) {
  auto page = pc::VisiblePage();
  const int at = (row * pc::kColumns + col) * 2;
  page[at] = ch;
  page[at + 1] = attr;
}

inline void Text(int row, int col, std::string_view text, uint8_t attr) {
  for (char c : text) Put(row, col++, static_cast<uint8_t>(c), attr);
}

inline void Fill(uint8_t ch, uint8_t attr) {
  for (int r = 0; r < pc::kRows; ++r)
    for (int c = 0; c < pc::kColumns; ++c) Put(r, c, ch, attr);
}

inline void Pattern() {
  Fill(' ', 0x07);
  Text(0, 0, "Talven host check: q quits, S crashes", 0x07);
  for (int code = 0; code < 256; ++code) Put(2 + code / 32, code % 32, static_cast<uint8_t>(code), 0x07);
  Text(11, 0, "fg:", 0x07);
  for (int i = 0; i < 16; ++i) Put(11, 4 + i, '#', static_cast<uint8_t>(i));
  Text(12, 0, "bg:", 0x07);
  for (int i = 0; i < 8; ++i) Put(12, 4 + i, '#', static_cast<uint8_t>(i << 4 | 0x07));
  Text(14, 0, "blink:", 0x07);
  Text(14, 7, "BLINK", 0x8E);
  Text(15, 0, "NORMAL", 0x07);
  Text(15, 10, "BRIGHT", 0x0F);
  Text(15, 20, "REVERSE", 0x70);
  Text(15, 30, "UNDER", 0x01);
  Text(15, 40, "HIDDEN", 0x00);
  char mode[16];
  std::snprintf(mode, sizeof mode, "mode %d", pc::GetVideoState().mode);
  Text(17, 0, mode, 0x07);
  Text(20, 0, "key: none", 0x07);
  pc::SetCursorPosition(0, 22, 5);
}

inline void ShowKey(pc::Key key, int count) {
  char line[64];
  std::snprintf(line, sizeof line, "key: char 0x%02X scan 0x%02X count %d   ", key.ascii, key.scan, count);
  Text(20, 0, line, 0x07);
}

inline int64_t RealMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// One second of the adapter's scan lines, a cell of the bar at a time.
inline void PacedBar() {
  const auto& m = pc::machine();
  Text(21, 0, std::string(80, ' '), 0x07);
  const int64_t start = RealMs();
  // Retrace waits until the clock has gone a second on: a frame's blank lines
  // count in it, though no retrace of theirs ends a wait.
  const uint64_t from = pc::ScanLines();
  for (int col = 0; col < pc::kColumns; ++col) {
    Put(21, col, 0xDB, 0x0A);
    const uint64_t until = from + uint64_t{m.adapter.scan_lines_per_second} * (col + 1) / pc::kColumns;
    while (pc::ScanLines() < until) pc::WaitRetrace(1);
  }
  char line[64];
  std::snprintf(line, sizeof line, "paced: %d scan lines in %lld ms   ",
                static_cast<int>(m.adapter.scan_lines_per_second), static_cast<long long>(RealMs() - start));
  Text(19, 0, line, 0x07);
}

inline void Closing(std::string_view host) {
  Fill(' ', 0x1E);
  Put(3, 1, 0xDA, 0x1F);
  Put(3, 78, 0xBF, 0x1F);
  Put(13, 1, 0xC0, 0x1F);
  Put(13, 78, 0xD9, 0x1F);
  for (int c = 2; c < 78; ++c) {
    Put(3, c, 0xC4, 0x1F);
    Put(13, c, 0xC4, 0x1F);
  }
  for (int r = 4; r < 13; ++r) {
    Put(r, 1, 0xB3, 0x1F);
    Put(r, 78, 0xB3, 0x1F);
  }
  Text(4, 11, "The " + std::string(host) + " check is over.", 0x1E);
  pc::SetCursorPosition(0, 17, 0);
}

inline void Check(std::string_view host) {
  Pattern();
  for (int count = 1;; ++count) {
    const pc::Key key = pc::ReadKeyEnhanced();
    if (key.ascii == 'q') break;
    if (key.ascii == 'S') std::raise(SIGSEGV);
    if (key.ascii == 'T') PacedBar();
    if (key.ascii == 'N') Text(14, 7, "BLINK", 0x0E);
    if (key.ascii == 'C') pc::SetCursorVisible(false);
    ShowKey(key, count);
  }
  Closing(host);
}

// What the game does with its all-time table when a signal ends the run: here a
// file in the current directory that the tests look for.
inline void EndRunNow() {
  if (FILE* f = std::fopen("HOSTCHECK.END", "w")) {
    std::fputs("ended by the host\n", f);
    std::fclose(f);
  }
}

}  // namespace hostcheck
