#include "hosts/web/keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

using hosts::web::EventModifiers;
using hosts::web::KeyFromEvent;

constexpr EventModifiers kNone{};
constexpr EventModifiers kShift{true, false, false, false};
constexpr EventModifiers kCtrl{false, true, false, false};
constexpr EventModifiers kAlt{false, false, true, false};
constexpr EventModifiers kMeta{false, false, false, true};
constexpr EventModifiers kAltGr{false, true, true, false};

struct Case {
  std::string_view code, key;
  EventModifiers mods;
  std::optional<uint16_t> word;  // scan << 8 | character; nothing: the browser keeps it
};

// Every kind of press: typed characters through code page 437, named keys by
// code and with Shift and Alt, the keypad with and without Num Lock, the
// browser's own shortcuts, and what names no key.
constexpr Case kCases[] = {
    {"KeyA", "a", kNone, 0x1E61},
    {"KeyA", "A", kShift, 0x1E41},
    {"Digit1", "1", kNone, 0x0231},
    {"Digit1", "!", kShift, 0x0221},
    {"Digit9", "9", kNone, 0x0A39},
    {"Slash", "/", kNone, 0x352F},
    {"Enter", "Enter", kNone, 0x1C0D},
    {"NumpadEnter", "Enter", kNone, 0xE00D},
    {"Backspace", "Backspace", kNone, 0x0E08},
    {"Tab", "Tab", kNone, 0x0F09},
    {"Tab", "Tab", kShift, 0x0F00},
    {"Space", " ", kNone, 0x3920},
    {"Escape", "Escape", kNone, 0x011B},
    {"ArrowUp", "ArrowUp", kNone, 0x48E0},
    {"ArrowLeft", "ArrowLeft", kAlt, 0x9B00},
    {"F1", "F1", kNone, 0x3B00},
    {"F1", "F1", kShift, 0x5400},
    {"F10", "F10", kAlt, 0x7100},
    {"Numpad7", "7", kNone, 0x4737},
    {"Numpad7", "Home", kNone, 0x4700},
    {"NumpadDecimal", "Delete", kNone, 0x5300},
    {"NumpadAdd", "+", kNone, 0x4E2B},
    {"KeyH", "h", kAlt, 0x2300},
    {"Digit1", "1", kAlt, 0x7800},
    {"KeyQ", "@", kAltGr, 0x0340},
    {"Semicolon", "\xC3\xB6", kNone, 0x0094},  // ö
    {"", "x", kNone, 0x2D78},
    {"", "Enter", kNone, 0x1C0D},
    {"", "Backspace", kNone, 0x0E08},
    {"", "Esc", kNone, 0x011B},
    {"", "Right", kNone, 0x4DE0},
    // The browser's: reload, full screen, its tools, Ctrl and Meta shortcuts.
    {"F5", "F5", kNone, std::nullopt},
    {"F11", "F11", kNone, std::nullopt},
    {"F12", "F12", kNone, std::nullopt},
    {"KeyR", "r", kCtrl, std::nullopt},
    {"Backspace", "Backspace", kCtrl, std::nullopt},
    {"KeyC", "c", kMeta, std::nullopt},
    // Nothing the PC has: no code page 437 character, a lone modifier, a dead
    // key, an unknown key, Alt with punctuation.
    {"KeyE", "\xE2\x82\xAC", kAltGr, std::nullopt},  // €
    {"ShiftLeft", "Shift", kShift, std::nullopt},
    {"Quote", "Dead", kNone, std::nullopt},
    {"", "Unidentified", kNone, std::nullopt},
    {"Minus", "-", kAlt, std::nullopt},
};

TEST(WebKeys, EventsGiveTheTablesKeys) {
  for (const Case& c : kCases) {
    const std::optional<pc::Key> key = KeyFromEvent(c.code, c.key, c.mods);
    SCOPED_TRACE(std::string(c.code) + " / " + std::string(c.key));
    ASSERT_EQ(key.has_value(), c.word.has_value());
    if (!key) continue;
    EXPECT_EQ(key->scan, *c.word >> 8);
    EXPECT_EQ(key->ascii, *c.word & 0xFF);
  }
}

TEST(WebKeys, SingleCharacterReadsOneCodePointOfUtf8) {
  const struct {
    std::string_view key;
    long ch;
  } cases[] = {
      {"a", 'a'},
      {"\xC3\xB6", 0xF6},
      {"\xE2\x82\xAC", 0x20AC},
      {"\xF0\x9F\x98\x80", 0x1F600},
      {"", -1},
      {"ab", -1},
      {"Enter", -1},
      {"\xC3", -1},
      {"\x80", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(hosts::web::SingleCharacter(c.key), c.ch) << c.key;
}

}  // namespace
