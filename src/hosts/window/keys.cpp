/*
 * Turns SDL key presses and text input into the machine's keys. KeyDown handles named keys and Alt
 * or Ctrl combinations itself and leaves plain characters to the text event that follows, which
 * Text takes. The two share drop_text_, so that one press is not typed twice; events must
 * therefore come in SDL's order.
 */
#include "hosts/window/keys.h"

#include <array>
#include <utility>

#include "hosts/common/cp437.h"
#include "hosts/common/utf8.h"

namespace hosts::window {

namespace {

// A row too few still compiles: it becomes code 0, SDLK_UNKNOWN, which NamedKeyOf would then
// match.
constexpr std::array<std::pair<SDL_Keycode, NamedKey>, kNamedKeys> kNamed = {{
    {SDLK_RETURN, NamedKey::kEnter},
    {SDLK_ESCAPE, NamedKey::kEscape},
    {SDLK_BACKSPACE, NamedKey::kBackspace},
    {SDLK_TAB, NamedKey::kTab},
    {SDLK_SPACE, NamedKey::kSpace},
    {SDLK_UP, NamedKey::kUp},
    {SDLK_DOWN, NamedKey::kDown},
    {SDLK_LEFT, NamedKey::kLeft},
    {SDLK_RIGHT, NamedKey::kRight},
    {SDLK_HOME, NamedKey::kHome},
    {SDLK_END, NamedKey::kEnd},
    {SDLK_PAGEUP, NamedKey::kPageUp},
    {SDLK_PAGEDOWN, NamedKey::kPageDown},
    {SDLK_INSERT, NamedKey::kInsert},
    {SDLK_DELETE, NamedKey::kDelete},
    {SDLK_F1, NamedKey::kF1},
    {SDLK_F2, NamedKey::kF2},
    {SDLK_F3, NamedKey::kF3},
    {SDLK_F4, NamedKey::kF4},
    {SDLK_F5, NamedKey::kF5},
    {SDLK_F6, NamedKey::kF6},
    {SDLK_F7, NamedKey::kF7},
    {SDLK_F8, NamedKey::kF8},
    {SDLK_F9, NamedKey::kF9},
    {SDLK_F10, NamedKey::kF10},
    {SDLK_F11, NamedKey::kF11},
    {SDLK_F12, NamedKey::kF12},
    {SDLK_KP_0, NamedKey::kPad0},
    {SDLK_KP_1, NamedKey::kPad1},
    {SDLK_KP_2, NamedKey::kPad2},
    {SDLK_KP_3, NamedKey::kPad3},
    {SDLK_KP_4, NamedKey::kPad4},
    {SDLK_KP_5, NamedKey::kPad5},
    {SDLK_KP_6, NamedKey::kPad6},
    {SDLK_KP_7, NamedKey::kPad7},
    {SDLK_KP_8, NamedKey::kPad8},
    {SDLK_KP_9, NamedKey::kPad9},
    {SDLK_KP_PERIOD, NamedKey::kPadPoint},
    {SDLK_KP_ENTER, NamedKey::kPadEnter},
    {SDLK_KP_PLUS, NamedKey::kPadPlus},
    {SDLK_KP_MINUS, NamedKey::kPadMinus},
    {SDLK_KP_MULTIPLY, NamedKey::kPadTimes},
    {SDLK_KP_DIVIDE, NamedKey::kPadDivide},
}};

}  // namespace

std::optional<NamedKey> NamedKeyOf(SDL_Keycode sym) {
  for (const auto& [code, key] : kNamed)
    if (code == sym) return key;
  return std::nullopt;
}

// Left Alt only: right Alt is AltGr on many layouts, and its characters must still arrive as text.
Modifiers ModifiersOf(uint16_t sdl_mod) {
  return {(sdl_mod & KMOD_SHIFT) != 0, (sdl_mod & KMOD_CTRL) != 0, (sdl_mod & KMOD_LALT) != 0};
}

// Either Alt counts here. The host asks this before KeyDown, so a press that toggles never gets
// there.
bool TogglesFullScreen(SDL_Keycode sym, uint16_t sdl_mod) {
  if (sym == SDLK_F11) return true;
  return (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (sdl_mod & KMOD_ALT) != 0;
}

void KeyTranslator::KeyDown(SDL_Keycode sym, uint16_t sdl_mod, std::vector<pc::Key>& out) {
  // Keys such as the arrows bring no text, so a flag left from one would swallow the next
  // character typed.
  drop_text_ = false;
  Modifiers mods = ModifiersOf(sdl_mod);
  pc::Key key;
  if (const std::optional<NamedKey> named = NamedKeyOf(sym)) {
    // With Num Lock off the digit keys of the keypad are cursor keys, as
    // Shift makes them with it on.
    if (IsKeypadDigit(*named) && (sdl_mod & KMOD_NUM) == 0) mods.shift = !mods.shift;
    if (KeyFor(*named, mods, &key)) out.push_back(key);
    // Set even when KeyFor gives no key; without it Space would be typed again by its text.
    drop_text_ = true;
    return;
  }
  const bool letter = sym >= SDLK_a && sym <= SDLK_z;
  const bool digit = sym >= SDLK_0 && sym <= SDLK_9;
  // Alt is tested first, so it wins when Ctrl is held too.
  if (mods.alt) {
    if ((letter || digit) && KeyForAlt(static_cast<uint8_t>(sym), &key)) out.push_back(key);
    drop_text_ = true;
  } else if (mods.ctrl) {
    // Ctrl+C gives 'c' - 'a' + 1 = 3, its ASCII control code.
    if (letter) out.push_back(KeyForCharacter(static_cast<uint8_t>(sym - SDLK_a + 1)));
    drop_text_ = true;
  }
  // Otherwise the key types a character, which its text brings.
}

void KeyTranslator::Text(std::string_view utf8, std::vector<pc::Key>& out) {
  if (drop_text_) {
    drop_text_ = false;
    return;
  }
  // The loop has no step of its own: NextCodePoint must move at forward, even when it fails.
  for (size_t at = 0; at < utf8.size();) {
    char32_t ch;
    if (!NextCodePoint(utf8, at, &ch)) continue;
    const int code = UnicodeToCp437(ch);
    // Characters that code page 437 lacks are skipped.
    if (code >= 0) out.push_back(KeyForCharacter(static_cast<uint8_t>(code)));
  }
}

}  // namespace hosts::window
