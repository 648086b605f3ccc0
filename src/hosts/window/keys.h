// The window system's keys as the PC's (character code, scan code) pairs.
// Named keys come from their key events through the shared table with its
// Shift, Ctrl and Alt columns; characters from text input, in code page 437.
// A key press that gives both is taken once: when its key event has given a
// PC key, or no key at all, the text that follows it is dropped.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "hosts/common/keymap.h"
#include "pc/machine.h"

namespace hosts::window {

// The PC key of a window-system key, or none for keys that type a character
// (and for keys the PC did not have).
std::optional<NamedKey> NamedKeyOf(SDL_Keycode sym);

// The modifiers as the BIOS columns read them. Alt is the left Alt key: the
// right one is often AltGr, which types characters of the layout.
Modifiers ModifiersOf(uint16_t sdl_mod);

// Alt+Enter and F11 switch full screen; the program never sees them.
bool TogglesFullScreen(SDL_Keycode sym, uint16_t sdl_mod);

class KeyTranslator {
 public:
  // A key went down, or repeats.
  void KeyDown(SDL_Keycode sym, uint16_t sdl_mod, std::vector<pc::Key>& out);
  // Text typed (UTF-8).
  void Text(std::string_view utf8, std::vector<pc::Key>& out);

 private:
  bool drop_text_ = false;  // the key event before the text decided already
};

}  // namespace hosts::window
