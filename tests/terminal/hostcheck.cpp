// talven_hostcheck: the terminal host without the game. Draws a test pattern
// straight into video memory (all 256 codes, the 16 colours, a blinking word,
// the monochrome renditions), shows the (character, scan) pair of every key,
// and ends on q with a closing screen, as the game does. S crashes on purpose,
// to show the terminal put back.
#include <csignal>
#include <cstdio>
#include <string_view>

#include "hosts/terminal/terminal.h"
#include "pc/machine.h"

namespace {

void Put(int row, int col, uint8_t ch, uint8_t attr) {
  auto page = pc::VisiblePage();
  const int at = (row * pc::kColumns + col) * 2;
  page[at] = ch;
  page[at + 1] = attr;
}

void Text(int row, int col, std::string_view text, uint8_t attr) {
  for (char c : text) Put(row, col++, static_cast<uint8_t>(c), attr);
}

void Fill(uint8_t ch, uint8_t attr) {
  for (int r = 0; r < pc::kRows; ++r)
    for (int c = 0; c < pc::kColumns; ++c) Put(r, c, ch, attr);
}

void Pattern() {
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

void ShowKey(pc::Key key, int count) {
  char line[64];
  std::snprintf(line, sizeof line, "key: char 0x%02X scan 0x%02X count %d   ", key.ascii, key.scan, count);
  Text(20, 0, line, 0x07);
}

void Closing() {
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
  Text(4, 11, "The terminal check is over.", 0x1E);
  pc::SetCursorPosition(0, 17, 0);
}

void Check() {
  Pattern();
  for (int count = 1;; ++count) {
    const pc::Key key = pc::ReadKeyEnhanced();
    if (key.ascii == 'q') break;
    if (key.ascii == 'S') std::raise(SIGSEGV);
    ShowKey(key, count);
  }
  Closing();
}

}  // namespace

int main() { return hosts::terminal::RunInTerminal(Check, [] {}); }
