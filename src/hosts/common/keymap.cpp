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
constexpr std::array<ScanEntry, 47> kMainBlock = {{
    {'1', '!', 0x02}, {'2', '@', 0x03}, {'3', '#', 0x04}, {'4', '$', 0x05},
    {'5', '%', 0x06}, {'6', '^', 0x07}, {'7', '&', 0x08}, {'8', '*', 0x09},
    {'9', '(', 0x0A}, {'0', ')', 0x0B}, {'-', '_', 0x0C}, {'=', '+', 0x0D},
    {'q', 'Q', 0x10}, {'w', 'W', 0x11}, {'e', 'E', 0x12}, {'r', 'R', 0x13},
    {'t', 'T', 0x14}, {'y', 'Y', 0x15}, {'u', 'U', 0x16}, {'i', 'I', 0x17},
    {'o', 'O', 0x18}, {'p', 'P', 0x19}, {'[', '{', 0x1A}, {']', '}', 0x1B},
    {'a', 'A', 0x1E}, {'s', 'S', 0x1F}, {'d', 'D', 0x20}, {'f', 'F', 0x21},
    {'g', 'G', 0x22}, {'h', 'H', 0x23}, {'j', 'J', 0x24}, {'k', 'K', 0x25},
    {'l', 'L', 0x26}, {';', ':', 0x27}, {'\'', '"', 0x28}, {'`', '~', 0x29},
    {'\\', '|', 0x2B}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E},
    {'v', 'V', 0x2F}, {'b', 'B', 0x30}, {'n', 'N', 0x31}, {'m', 'M', 0x32},
    {',', '<', 0x33}, {'.', '>', 0x34}, {'/', '?', 0x35},
}};

//  key            ascii  scan
struct NamedEntry {
  uint8_t ascii;
  uint8_t scan;
};
constexpr std::array<NamedEntry, 27> kNamed = {{
    /* Enter     */ {0x0D, 0x1C},
    /* Escape    */ {0x1B, 0x01},
    /* Backspace */ {0x08, 0x0E},
    /* Tab       */ {0x09, 0x0F},
    /* Space     */ {0x20, 0x39},
    /* Up        */ {pc::kEnhancedMarker, 0x48},
    /* Down      */ {pc::kEnhancedMarker, 0x50},
    /* Left      */ {pc::kEnhancedMarker, 0x4B},
    /* Right     */ {pc::kEnhancedMarker, 0x4D},
    /* Home      */ {pc::kEnhancedMarker, 0x47},
    /* End       */ {pc::kEnhancedMarker, 0x4F},
    /* PageUp    */ {pc::kEnhancedMarker, 0x49},
    /* PageDown  */ {pc::kEnhancedMarker, 0x51},
    /* Insert    */ {pc::kEnhancedMarker, 0x52},
    /* Delete    */ {pc::kEnhancedMarker, 0x53},
    /* F1        */ {0x00, 0x3B},
    /* F2        */ {0x00, 0x3C},
    /* F3        */ {0x00, 0x3D},
    /* F4        */ {0x00, 0x3E},
    /* F5        */ {0x00, 0x3F},
    /* F6        */ {0x00, 0x40},
    /* F7        */ {0x00, 0x41},
    /* F8        */ {0x00, 0x42},
    /* F9        */ {0x00, 0x43},
    /* F10       */ {0x00, 0x44},
    /* F11       */ {0x00, 0x85},
    /* F12       */ {0x00, 0x86},
}};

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
    return {code, letter.scan};
  }
  for (const ScanEntry& e : kMainBlock)
    if (static_cast<uint8_t>(e.plain) == code || static_cast<uint8_t>(e.shifted) == code)
      return {code, e.scan};
  return {code, 0};
}

pc::Key KeyFor(NamedKey key) {
  const NamedEntry& e = kNamed[static_cast<size_t>(key)];
  return {e.ascii, e.scan};
}

}  // namespace hosts
