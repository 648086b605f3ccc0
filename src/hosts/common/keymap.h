// PC key codes: the (character code, scan code) pair a PC keyboard gives for
// each key, in the form the enhanced keyboard services deliver it.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/machine.h"

namespace hosts {

enum class NamedKey {
  kEnter, kEscape, kBackspace, kTab, kSpace,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
};

// A typed character (code page 437 code): its PC key pair. Letters, digits and
// punctuation get the scan code of their key; Ctrl-letters (1 to 26) that of the
// letter; other codes (typed with Alt and the keypad on a PC) scan code 0.
pc::Key KeyForCharacter(uint8_t code);
pc::Key KeyFor(NamedKey key);

}  // namespace hosts
