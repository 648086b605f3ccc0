#include "screen/keyboard.h"

#include "pc/machine.h"

namespace screen {

namespace {

// No mouse driver is ever installed on this machine (pc::MousePresent() is
// false), so the mouse part of the keyboard set-up is left out and press
// counts are always 0. Whether the enhanced services are used follows the
// BIOS data area's keyboard flag, which never changes while the machine runs.
bool Enhanced() { return pc::machine().enhanced_keyboard; }

// Reads the waiting key, or blocks inside the read service until one comes:
// the host waits for input at no CPU cost. Cursor-block keys of an enhanced
// keyboard come marked E0h; they are made to look like every other key
// without a character. E0h with scan code 0 is the typed character 224.
void ReadWithSetup(int& character, int& scanCode) {
  pc::Key key = Enhanced() ? pc::ReadKeyEnhanced() : pc::ReadKeyStandard();
  if (key.ascii == pc::kEnhancedMarker && key.scan != 0) key.ascii = 0;
  character = key.ascii;
  scanCode = key.scan;
}

}  // namespace

void ReadKey(int mouse, int& character, int& scanCode, int& leftPresses, int& rightPresses) {
  (void)mouse;  // no mouse: a button can never end the wait
  ReadWithSetup(character, scanCode);
  leftPresses = 0;
  rightPresses = 0;
}

void PollKey(int mouse, int& character, int& scanCode, int& leftPresses, int& rightPresses) {
  (void)mouse;
  if (Enhanced() ? pc::KeyWaiting() : pc::KeyWaitingStandard()) {
    ReadWithSetup(character, scanCode);
  } else {
    character = 0;
    scanCode = 0;
  }
  leftPresses = 0;
  rightPresses = 0;
}

void WaitForKeyIn(std::string_view allowed, std::string& result) {
  uint8_t c = 0;
  for (;;) {
    c = pc::ReadKeyStandard().ascii;
    if (c == 0) continue;
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 32);
    if (allowed.empty() || allowed.find(static_cast<char>(c)) != std::string_view::npos) break;
  }
  // The result must hold the character: an empty one is given a place for it.
  if (result.empty()) result.resize(1);
  result[0] = static_cast<char>(c);
}

void Backspace(int& row, int& column) {
  const pc::VideoState video = pc::GetVideoState();
  const pc::Cursor at = pc::GetCursorPosition(video.active_page);
  int r = at.row, c = at.col;
  if (c > 0) {
    --c;
  } else if (r > 0) {
    --r;
    c = video.columns - 1;
  }
  pc::SetCursorPosition(video.active_page, r, c);
  pc::Teletype(' ');
  row = r + 1;
  column = c + 1;
}

}  // namespace screen
