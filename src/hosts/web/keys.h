// A browser's key event as a PC key: KeyboardEvent.code names the key that was
// pressed, KeyboardEvent.key what it typed. Named keys are looked up by code,
// typed characters by key through code page 437, and the pair comes from the
// hosts' key table. What the game does not get stays the browser's: Ctrl and
// Meta shortcuts, reload (F5), full screen (F11) and the developer tools (F12).
#pragma once

#include <optional>
#include <string_view>

#include "hosts/common/keymap.h"
#include "pc/machine.h"

namespace hosts::web {

struct EventModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

// The PC key for a key press, or nothing when the browser keeps it. A page
// cancels the browser's default action exactly for the presses that give a key.
std::optional<pc::Key> KeyFromEvent(std::string_view code, std::string_view key, EventModifiers mods);

// The one Unicode character that key stands for, or -1 when it names a key
// ("Enter", "Dead", "Unidentified") or holds more than one character.
long SingleCharacter(std::string_view key);

}  // namespace hosts::web
