// The escape sequences a terminal's keys send, as PC keys: those its terminfo
// entry names (a capability each: kcuf1, kRIT5, kf13, ...) and the extras the
// common emulators send without naming them. Pure tables, so that a test can
// hold a terminal's entry against the keys a player expects.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "hosts/common/keymap.h"

namespace hosts::terminal {

// A key and the modifiers held with it.
struct ModifiedKey {
  NamedKey key = NamedKey::kEnter;
  Modifiers mods;
};

// A sequence a terminal sends and the key it stands for.
struct KeySequence {
  std::string bytes;
  ModifiedKey key;
};

// The terminfo key capabilities read, by name, with the key each stands for:
// the editing and cursor keys alone, with Shift (kRIT, kDC, ...) and with the
// numbered modifiers (kRIT3 Alt ... kRIT7 Ctrl+Alt), F1 to F12 and their
// modified forms kf13 to kf60, the keypad's corners and centre.
struct KeyCapability {
  std::string name;
  ModifiedKey key;
};
const std::vector<KeyCapability>& KeyCapabilities();

// The extras the common emulators send that their entries do not name:
// rxvt's Ctrl and Shift cursor keys (ESC O c, ESC [ c), st's keys outside
// transmit mode (ESC [ 4 h, ESC [ P), the keypad's centre of xterm and the
// Linux console. (rxvt's modified editing and function keys, ESC [ n and $,
// ^ or @, are read in their general form.)
std::span<const KeySequence> KnownSequences();

// The sequences of a terminal whose entry's strings are looked up by name
// (empty when absent): the entry's first, then the known extras; only
// sequences that start with Esc, the first of two alike. kf13 to kf24 are
// Shift with F1 to F12, as xterm numbers them, or in the vt220's numbering
// Shift with F3 to F10.
std::vector<KeySequence> KeySequencesOf(const std::function<std::string(const char*)>& lookup);

// The modifiers of xterm's modifier parameter (1 + Shift 1, Alt 2, Ctrl 4, Meta 8).
Modifiers XtermModifiers(int parameter);

}  // namespace hosts::terminal
