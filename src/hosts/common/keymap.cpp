/*
 * Turns named keys and typed characters into the character code and scan code pairs of a PC
 * keyboard, from two constant tables. Named keys index a table of BIOS words, one column for each
 * modifier; characters are searched in a table of the main block. The two paths meet in
 * KeyForCharacter, which hands Enter, Escape, Backspace, Tab and Space to the named keys, and
 * KeyForAlt borrows its scan codes for letters. No state is kept between calls.
 */
#include "hosts/common/keymap.h"

#include <array>
#include <cctype>

namespace hosts {

namespace {

// Scan codes of the main block of a US keyboard, by unshifted character.
struct ScanEntry {
  char plain;
  char shifted;
  uint8_t scan;
};
// The 47 pairs hold the 94 printable ASCII characters other than the space, each once, so the
// order of the entries does not affect a search. The space has its row among the named keys.
constexpr std::array<ScanEntry, 47> kMainBlock = {{
    {'1', '!', 0x02},  {'2', '@', 0x03}, {'3', '#', 0x04}, {'4', '$', 0x05}, {'5', '%', 0x06},  {'6', '^', 0x07},
    {'7', '&', 0x08},  {'8', '*', 0x09}, {'9', '(', 0x0A}, {'0', ')', 0x0B}, {'-', '_', 0x0C},  {'=', '+', 0x0D},
    {'q', 'Q', 0x10},  {'w', 'W', 0x11}, {'e', 'E', 0x12}, {'r', 'R', 0x13}, {'t', 'T', 0x14},  {'y', 'Y', 0x15},
    {'u', 'U', 0x16},  {'i', 'I', 0x17}, {'o', 'O', 0x18}, {'p', 'P', 0x19}, {'[', '{', 0x1A},  {']', '}', 0x1B},
    {'a', 'A', 0x1E},  {'s', 'S', 0x1F}, {'d', 'D', 0x20}, {'f', 'F', 0x21}, {'g', 'G', 0x22},  {'h', 'H', 0x23},
    {'j', 'J', 0x24},  {'k', 'K', 0x25}, {'l', 'L', 0x26}, {';', ':', 0x27}, {'\'', '"', 0x28}, {'`', '~', 0x29},
    {'\\', '|', 0x2B}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E}, {'v', 'V', 0x2F},  {'b', 'B', 0x30},
    {'n', 'N', 0x31},  {'m', 'M', 0x32}, {',', '<', 0x33}, {'.', '>', 0x34}, {'/', '?', 0x35},
}};

// One row a named key: the BIOS word (scan code << 8 | character code) with
// no modifier, Shift, Ctrl and Alt; 0 where the BIOS gives nothing.
struct KeyRow {
  // KeyNamed compares this text exactly, capitals and spaces included: "Page Up" is found,
  // "pageup" is not.
  std::string_view name;
  uint16_t normal, shift, ctrl, alt;
};
//                                   normal  shift   ctrl    alt
constexpr std::array<KeyRow, kNamedKeys> kKeys = {{
    /* Enter     */ {"Enter", 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    /* Escape    */ {"Esc", 0x011B, 0x011B, 0x011B, 0x0100},
    /* Backspace */ {"Backspace", 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    /* Tab       */ {"Tab", 0x0F09, 0x0F00, 0x9400, 0xA500},
    /* Space     */ {"Space", 0x3920, 0x3920, 0x3920, 0x3920},
    /* Up        */ {"Up", 0x48E0, 0x48E0, 0x8DE0, 0x9800},
    /* Down      */ {"Down", 0x50E0, 0x50E0, 0x91E0, 0xA000},
    /* Left      */ {"Left", 0x4BE0, 0x4BE0, 0x73E0, 0x9B00},
    /* Right     */ {"Right", 0x4DE0, 0x4DE0, 0x74E0, 0x9D00},
    /* Home      */ {"Home", 0x47E0, 0x47E0, 0x77E0, 0x9700},
    /* End       */ {"End", 0x4FE0, 0x4FE0, 0x75E0, 0x9F00},
    /* PageUp    */ {"Page Up", 0x49E0, 0x49E0, 0x84E0, 0x9900},
    /* PageDown  */ {"Page Down", 0x51E0, 0x51E0, 0x76E0, 0xA100},
    /* Insert    */ {"Insert", 0x52E0, 0x52E0, 0x92E0, 0xA200},
    /* Delete    */ {"Delete", 0x53E0, 0x53E0, 0x93E0, 0xA300},
    /* F1        */ {"F1", 0x3B00, 0x5400, 0x5E00, 0x6800},
    /* F2        */ {"F2", 0x3C00, 0x5500, 0x5F00, 0x6900},
    /* F3        */ {"F3", 0x3D00, 0x5600, 0x6000, 0x6A00},
    /* F4        */ {"F4", 0x3E00, 0x5700, 0x6100, 0x6B00},
    /* F5        */ {"F5", 0x3F00, 0x5800, 0x6200, 0x6C00},
    /* F6        */ {"F6", 0x4000, 0x5900, 0x6300, 0x6D00},
    /* F7        */ {"F7", 0x4100, 0x5A00, 0x6400, 0x6E00},
    /* F8        */ {"F8", 0x4200, 0x5B00, 0x6500, 0x6F00},
    /* F9        */ {"F9", 0x4300, 0x5C00, 0x6600, 0x7000},
    /* F10       */ {"F10", 0x4400, 0x5D00, 0x6700, 0x7100},
    /* F11       */ {"F11", 0x8500, 0x8700, 0x8900, 0x8B00},
    /* F12       */ {"F12", 0x8600, 0x8800, 0x8A00, 0x8C00},
    /* Pad0      */ {"Pad 0", 0x5230, 0x5200, 0x9200, 0x0000},
    /* Pad1      */ {"Pad 1", 0x4F31, 0x4F00, 0x7500, 0x0000},
    /* Pad2      */ {"Pad 2", 0x5032, 0x5000, 0x9100, 0x0000},
    /* Pad3      */ {"Pad 3", 0x5133, 0x5100, 0x7600, 0x0000},
    /* Pad4      */ {"Pad 4", 0x4B34, 0x4B00, 0x7300, 0x0000},
    /* Pad5      */ {"Pad 5", 0x4C35, 0x4C00, 0x8F00, 0x0000},
    /* Pad6      */ {"Pad 6", 0x4D36, 0x4D00, 0x7400, 0x0000},
    /* Pad7      */ {"Pad 7", 0x4737, 0x4700, 0x7700, 0x0000},
    /* Pad8      */ {"Pad 8", 0x4838, 0x4800, 0x8D00, 0x0000},
    /* Pad9      */ {"Pad 9", 0x4939, 0x4900, 0x8400, 0x0000},
    /* PadPoint  */ {"Pad .", 0x532E, 0x5300, 0x9300, 0x0000},
    /* PadEnter  */ {"Pad Enter", 0xE00D, 0xE00D, 0xE00A, 0xA600},
    /* PadPlus   */ {"Pad +", 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    /* PadMinus  */ {"Pad -", 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    /* PadTimes  */ {"Pad *", 0x372A, 0x372A, 0x9600, 0x3700},
    /* PadDivide */ {"Pad /", 0xE02F, 0xE02F, 0x9500, 0xA400},
}};

// The low byte is the character code, the high byte the scan code: 0x1C0D gives code 0x0D with
// scan code 0x1C.
pc::Key FromWord(uint16_t word) { return {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)}; }

}  // namespace

pc::Key KeyForCharacter(uint8_t code) {
  switch (code) {
    case 0x0D: return KeyFor(NamedKey::kEnter);
    case 0x1B: return KeyFor(NamedKey::kEscape);
    case 0x08: return KeyFor(NamedKey::kBackspace);
    case 0x09: return KeyFor(NamedKey::kTab);
    case 0x20: return KeyFor(NamedKey::kSpace);
    default: break;
  }
  if (code >= 1 && code <= 26) {
    // Ctrl-letter: the letter's key.
    const pc::Key letter = KeyForCharacter(static_cast<uint8_t>('a' + code - 1));
    // The typed code is kept and only the scan code comes from the letter: 3 looks up 'c' and
    // gives {3, 0x2E}. The call above goes one level deep, since letters lie beyond 26.
    return {code, letter.scan};
  }
  // Either character of a key finds it, so 'a' and 'A' both get scan code 0x1E, each with its own
  // character code.
  for (const ScanEntry& e : kMainBlock)
    if (static_cast<uint8_t>(e.plain) == code || static_cast<uint8_t>(e.shifted) == code) return {code, e.scan};
  return {code, 0};
}

bool KeyFor(NamedKey key, Modifiers mods, pc::Key* out) {
  // The enumerator's value is the row number, so the rows of kKeys must stay in the order of
  // NamedKey; a key added to one needs its place in the other.
  const KeyRow& row = kKeys[static_cast<size_t>(key)];
  const uint16_t word = mods.alt ? row.alt : mods.ctrl ? row.ctrl : mods.shift ? row.shift : row.normal;
  // No key has the word 0, so it can mark a missing combination; *out is then left as it was. Alt
  // with Pad 7 ends here.
  if (word == 0) return false;
  *out = FromWord(word);
  return true;
}

// Needs no failure result, because the normal column has no 0 in it.
pc::Key KeyFor(NamedKey key) { return FromWord(kKeys[static_cast<size_t>(key)].normal); }

std::string_view KeyName(NamedKey key) { return kKeys[static_cast<size_t>(key)].name; }

bool KeyNamed(std::string_view name, NamedKey* out) {
  for (int i = 0; i < kNamedKeys; ++i) {
    const auto key = static_cast<NamedKey>(i);
    if (KeyName(key) == name) {
      *out = key;
      return true;
    }
  }
  return false;
}

bool IsKeypadDigit(NamedKey key) {
  // The range test relies on kPad0 to kPad9 standing together in the enum.
  return (key >= NamedKey::kPad0 && key <= NamedKey::kPad9) || key == NamedKey::kPadPoint;
}

bool KeyForAlt(uint8_t b, pc::Key* out) {
  // The scan codes run on from 0x78 for '1', so '3' gives 0x7A.
  if (b >= '1' && b <= '9') {
    *out = {0, static_cast<uint8_t>(0x78 + (b - '1'))};
    return true;
  }
  // On the keyboard 0 follows 9, so its code is 0x78 + 9 and not one below that of '1'.
  if (b == '0') {
    *out = {0, 0x81};
    return true;
  }
  // Both cases give the same result, as the character code is dropped: 'q' and 'Q' are both {0,
  // 0x10}.
  if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) {
    *out = {0, KeyForCharacter(b).scan};
    return true;
  }
  return false;
}

}  // namespace hosts
