#include "hosts/web/keys.h"

#include <array>

#include "hosts/common/cp437.h"
#include "hosts/common/utf8.h"

namespace hosts::web {

namespace {

// The browser's names of the named keys: KeyboardEvent.code, and the key value
// an on-screen or virtual keyboard may send with no code.
struct NamedCode {
  std::string_view code;
  std::string_view key;
  NamedKey named;
};
constexpr std::array<NamedCode, 48> kNamedCodes = {{
    {"Enter", "Enter", NamedKey::kEnter},
    {"Escape", "Escape", NamedKey::kEscape},
    {"Backspace", "Backspace", NamedKey::kBackspace},
    {"Tab", "Tab", NamedKey::kTab},
    {"Space", "", NamedKey::kSpace},
    {"ArrowUp", "ArrowUp", NamedKey::kUp},
    {"ArrowDown", "ArrowDown", NamedKey::kDown},
    {"ArrowLeft", "ArrowLeft", NamedKey::kLeft},
    {"ArrowRight", "ArrowRight", NamedKey::kRight},
    {"Home", "Home", NamedKey::kHome},
    {"End", "End", NamedKey::kEnd},
    {"PageUp", "PageUp", NamedKey::kPageUp},
    {"PageDown", "PageDown", NamedKey::kPageDown},
    {"Insert", "Insert", NamedKey::kInsert},
    {"Delete", "Delete", NamedKey::kDelete},
    {"F1", "F1", NamedKey::kF1},
    {"F2", "F2", NamedKey::kF2},
    {"F3", "F3", NamedKey::kF3},
    {"F4", "F4", NamedKey::kF4},
    {"F5", "F5", NamedKey::kF5},
    {"F6", "F6", NamedKey::kF6},
    {"F7", "F7", NamedKey::kF7},
    {"F8", "F8", NamedKey::kF8},
    {"F9", "F9", NamedKey::kF9},
    {"F10", "F10", NamedKey::kF10},
    {"F11", "F11", NamedKey::kF11},
    {"F12", "F12", NamedKey::kF12},
    {"Numpad0", "", NamedKey::kPad0},
    {"Numpad1", "", NamedKey::kPad1},
    {"Numpad2", "", NamedKey::kPad2},
    {"Numpad3", "", NamedKey::kPad3},
    {"Numpad4", "", NamedKey::kPad4},
    {"Numpad5", "", NamedKey::kPad5},
    {"Numpad6", "", NamedKey::kPad6},
    {"Numpad7", "", NamedKey::kPad7},
    {"Numpad8", "", NamedKey::kPad8},
    {"Numpad9", "", NamedKey::kPad9},
    {"NumpadDecimal", "", NamedKey::kPadPoint},
    {"NumpadEnter", "", NamedKey::kPadEnter},
    {"NumpadAdd", "", NamedKey::kPadPlus},
    {"NumpadSubtract", "", NamedKey::kPadMinus},
    {"NumpadMultiply", "", NamedKey::kPadTimes},
    {"NumpadDivide", "", NamedKey::kPadDivide},
    // Keys some keyboards send by key value alone.
    {"", "Esc", NamedKey::kEscape},
    {"", "Up", NamedKey::kUp},
    {"", "Down", NamedKey::kDown},
    {"", "Left", NamedKey::kLeft},
    {"", "Right", NamedKey::kRight},
}};

// The browser's own: reload, full screen, developer tools.
bool BrowserKey(NamedKey key) { return key == NamedKey::kF5 || key == NamedKey::kF11 || key == NamedKey::kF12; }

std::optional<NamedKey> Named(std::string_view code, std::string_view key) {
  if (!code.empty())
    for (const NamedCode& n : kNamedCodes)
      if (n.code == code) return n.named;
  for (const NamedCode& n : kNamedCodes)
    if (!n.key.empty() && n.key == key) return n.named;
  return std::nullopt;
}

// The character of a letter or digit key of the main block ("KeyA", "Digit7"),
// whatever the layout typed with it; 0 for other codes.
char MainBlockCharacter(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<char>(code[3] - 'A' + 'a');
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') return code[5];
  return 0;
}

std::optional<pc::Key> Typed(std::string_view key) {
  const long ch = SingleCharacter(key);
  if (ch < 0) return std::nullopt;
  const int code = UnicodeToCp437(static_cast<char32_t>(ch));
  if (code < 0) return std::nullopt;
  return KeyForCharacter(static_cast<uint8_t>(code));
}

}  // namespace

long SingleCharacter(std::string_view key) {
  size_t at = 0;
  char32_t ch;
  if (key.empty() || !NextCodePoint(key, at, &ch) || at != key.size()) return -1;
  return static_cast<long>(ch);
}

std::optional<pc::Key> KeyFromEvent(std::string_view code, std::string_view key, EventModifiers mods) {
  if (mods.meta) return std::nullopt;
  // Ctrl with Alt is AltGr on many layouts: the character it typed.
  if (mods.ctrl && mods.alt) return Typed(key);
  if (mods.ctrl) return std::nullopt;

  if (const std::optional<NamedKey> named = Named(code, key)) {
    if (BrowserKey(*named)) return std::nullopt;
    Modifiers pc_mods{mods.shift, false, mods.alt};
    // A keypad digit that typed no digit was pressed with Num Lock off: the
    // keypad's cursor key, which the table gives in its Shift column.
    if (IsKeypadDigit(*named) && SingleCharacter(key) < 0 && !key.empty()) pc_mods.shift = true;
    pc::Key out;
    if (!KeyFor(*named, pc_mods, &out)) return std::nullopt;
    return out;
  }
  if (mods.alt) {
    // Alt with a letter or digit: by the key pressed, as Alt changes what a
    // layout types.
    const char ch = MainBlockCharacter(code);
    pc::Key out;
    if (ch != 0 && KeyForAlt(static_cast<uint8_t>(ch), &out)) return out;
    return std::nullopt;
  }
  return Typed(key);
}

}  // namespace hosts::web
