// PC key codes: the (character code, scan code) pair a PC keyboard gives for
// each key, in the form the enhanced keyboard services deliver it: the
// machine has an enhanced keyboard, and its standard services translate.
// Hosts turn their own key events into a named key or a typed character, then
// look the pair up here; the keypad's keys get the keypad's codes (its Enter
// E00Dh) wherever a host can tell them from the main block's.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/machine.h"

namespace hosts {

enum class NamedKey {
  kEnter,
  kEscape,
  kBackspace,
  kTab,
  kSpace,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  // The numeric keypad, with Num Lock on (Shift gives the cursor keys).
  kPad0,
  kPad1,
  kPad2,
  kPad3,
  kPad4,
  kPad5,
  kPad6,
  kPad7,
  kPad8,
  kPad9,
  kPadPoint,
  kPadEnter,
  kPadPlus,
  kPadMinus,
  kPadTimes,
  kPadDivide,
};
inline constexpr int kNamedKeys = static_cast<int>(NamedKey::kPadDivide) + 1;

// Which column of the table a key press reads. Alt wins over Ctrl, Ctrl over
// Shift, as in the BIOS.
struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The key's pair with these modifiers; false for a combination the PC's BIOS
// gives no code for (such as Alt with a keypad digit, which composes a code).
bool KeyFor(NamedKey key, Modifiers mods, pc::Key* out);
// Without modifiers: every named key has a code.
pc::Key KeyFor(NamedKey key);
// The key's name, as a person reads it: "Enter", "F1", "Pad 7".
std::string_view KeyName(NamedKey key);
// The key of that name, false for a name no key has.
bool KeyNamed(std::string_view name, NamedKey* out);
// The keypad's digits and point: with Num Lock off they are its cursor and
// editing keys, which the table gives in their Shift column.
bool IsKeypadDigit(NamedKey key);

// A typed character (code page 437 code): its PC key pair. Letters, digits and
// punctuation get the scan code of their key; Ctrl-letters (1 to 26) that of the
// letter; other codes (typed with Alt and the keypad on a PC) scan code 0.
pc::Key KeyForCharacter(uint8_t code);
// Alt with a letter or digit of the main block: character code 0 and a scan
// code, as on a PC; false for other characters.
bool KeyForAlt(uint8_t character, pc::Key* out);

}  // namespace hosts
