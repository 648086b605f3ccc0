#include "hosts/common/keymap.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

// The key table is held by the rules a PC keyboard and its BIOS follow, each
// over every row it governs, rather than by a copy of the table: a wrong word
// in any row breaks one of them.
namespace {

using hosts::KeyFor;
using hosts::Modifiers;
using hosts::NamedKey;

enum Column { kNormal, kShift, kCtrl, kAlt };
constexpr std::array<Column, 4> kColumns = {kNormal, kShift, kCtrl, kAlt};
constexpr const char* kColumnNames[] = {"normal", "Shift", "Ctrl", "Alt"};

uint16_t Word(pc::Key k) { return static_cast<uint16_t>(k.scan << 8 | k.ascii); }

// The BIOS word of a key in a column, 0 where the BIOS gives none.
uint16_t WordOf(NamedKey key, Column column) {
  const Modifiers mods[] = {{}, {true, false, false}, {false, true, false}, {false, false, true}};
  pc::Key k;
  return KeyFor(key, mods[column], &k) ? Word(k) : 0;
}
uint8_t Scan(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
uint8_t Char(uint16_t word) { return static_cast<uint8_t>(word & 0xFF); }
uint16_t Of(uint8_t scan, uint8_t character) { return static_cast<uint16_t>(scan << 8 | character); }

NamedKey Nth(NamedKey first, int n) { return static_cast<NamedKey>(static_cast<int>(first) + n); }
std::string Name(NamedKey key) { return std::string(hosts::KeyName(key)); }

// The BIOS's mark of a key of the enhanced keyboard's own cursor block (and of
// its keypad's Enter and /), in place of a character.
constexpr uint8_t kEnhanced = 0xE0;

// The cursor keys printed on the keypad's digits and point, and their own keys
// in the enhanced keyboard's cursor block.
struct CursorPair {
  NamedKey pad;
  NamedKey grey;
};
constexpr CursorPair kCursorPairs[] = {
    {NamedKey::kPad7, NamedKey::kHome},   {NamedKey::kPad8, NamedKey::kUp},
    {NamedKey::kPad9, NamedKey::kPageUp}, {NamedKey::kPad4, NamedKey::kLeft},
    {NamedKey::kPad6, NamedKey::kRight},  {NamedKey::kPad1, NamedKey::kEnd},
    {NamedKey::kPad2, NamedKey::kDown},   {NamedKey::kPad3, NamedKey::kPageDown},
    {NamedKey::kPad0, NamedKey::kInsert}, {NamedKey::kPadPoint, NamedKey::kDelete},
};

TEST(KeyMap, KeypadDigitNTypesTheDigitN) {
  for (int n = 0; n <= 9; ++n) {
    const NamedKey pad = Nth(NamedKey::kPad0, n);
    EXPECT_EQ(Char(WordOf(pad, kNormal)), '0' + n) << Name(pad);
    EXPECT_EQ(Name(pad), "Pad " + std::to_string(n));
  }
  const struct {
    NamedKey key;
    char typed;
  } operators[] = {{NamedKey::kPadPoint, '.'},
                   {NamedKey::kPadPlus, '+'},
                   {NamedKey::kPadMinus, '-'},
                   {NamedKey::kPadTimes, '*'},
                   {NamedKey::kPadDivide, '/'}};
  for (const auto& o : operators) {
    EXPECT_EQ(Char(WordOf(o.key, kNormal)), o.typed) << Name(o.key);
    EXPECT_EQ(Name(o.key), std::string("Pad ") + o.typed);
  }
}

// The keypad's scan codes run row by row from 47h: 7 8 9 -, 4 5 6 +, 1 2 3, 0 .
TEST(KeyMap, KeypadScanCodesRunRowByRow) {
  const NamedKey rows[] = {NamedKey::kPad7, NamedKey::kPad8, NamedKey::kPad9,    NamedKey::kPadMinus, NamedKey::kPad4,
                           NamedKey::kPad5, NamedKey::kPad6, NamedKey::kPadPlus, NamedKey::kPad1,     NamedKey::kPad2,
                           NamedKey::kPad3, NamedKey::kPad0, NamedKey::kPadPoint};
  for (int i = 0; i < static_cast<int>(std::size(rows)); ++i)
    EXPECT_EQ(Scan(WordOf(rows[i], kNormal)), 0x47 + i) << Name(rows[i]);
}

// With Num Lock on, Shift turns a keypad digit back into the cursor key printed
// on it; Ctrl gives that cursor key's Ctrl code; Alt gives nothing, as Alt with
// keypad digits composes a character code. The cursor block's own keys share
// the keypad key's scan code, marked E0h, and keep it under Shift; their Alt
// codes lie 50h above it.
TEST(KeyMap, KeypadDigitsAndTheCursorBlockAgree) {
  for (int n = 0; n <= 10; ++n) {
    const NamedKey pad = n == 10 ? NamedKey::kPadPoint : Nth(NamedKey::kPad0, n);
    const uint8_t scan = Scan(WordOf(pad, kNormal));
    EXPECT_EQ(WordOf(pad, kShift), Of(scan, 0)) << Name(pad);
    EXPECT_EQ(WordOf(pad, kAlt), 0) << Name(pad);
  }
  for (const CursorPair& p : kCursorPairs) {
    const uint8_t scan = Scan(WordOf(p.pad, kNormal));
    const std::string what = Name(p.grey) + " on " + Name(p.pad);
    EXPECT_EQ(WordOf(p.grey, kNormal), Of(scan, kEnhanced)) << what;
    EXPECT_EQ(WordOf(p.grey, kShift), Of(scan, kEnhanced)) << what;
    EXPECT_EQ(Char(WordOf(p.grey, kCtrl)), kEnhanced) << what;
    EXPECT_NE(Scan(WordOf(p.grey, kCtrl)), 0) << what;
    EXPECT_EQ(WordOf(p.pad, kCtrl), Of(Scan(WordOf(p.grey, kCtrl)), 0)) << what;
    EXPECT_EQ(WordOf(p.grey, kAlt), Of(static_cast<uint8_t>(scan + 0x50), 0)) << what;
  }
}

// F1-F10 have the scan codes 3Bh-44h, with Shift 54h-5Dh, Ctrl 5Eh-67h and Alt
// 68h-71h; F11 and F12 came with the enhanced keyboard: 85h/86h, then two codes
// higher in each column. None types a character.
TEST(KeyMap, FunctionKeysRunInTheirRows) {
  const std::map<Column, int> first = {{kNormal, 0x3B}, {kShift, 0x54}, {kCtrl, 0x5E}, {kAlt, 0x68}};
  for (int i = 0; i < 10; ++i) {
    const NamedKey key = Nth(NamedKey::kF1, i);
    EXPECT_EQ(Name(key), "F" + std::to_string(i + 1));
    for (Column c : kColumns)
      EXPECT_EQ(WordOf(key, c), Of(static_cast<uint8_t>(first.at(c) + i), 0)) << Name(key) << " " << kColumnNames[c];
  }
  for (int i = 0; i < 2; ++i) {
    const NamedKey key = Nth(NamedKey::kF11, i);
    EXPECT_EQ(Name(key), "F" + std::to_string(i + 11));
    for (Column c : kColumns)
      EXPECT_EQ(WordOf(key, c), Of(static_cast<uint8_t>(0x85 + 2 * c + i), 0)) << Name(key) << " " << kColumnNames[c];
  }
}

// The scan codes of the main block and the keypad's * run along the keyboard's
// rows from Esc (01h) to the space bar (39h); the gaps are the Ctrl (1Dh), the
// Shift keys (2Ah, 36h) and Alt (38h), which have no codes of their own.
TEST(KeyMap, MainBlockScanCodesRunAlongTheRows) {
  using Entry = std::variant<std::monostate, char, NamedKey>;  // a modifier, a typed character, a named key
  const std::monostate modifier;
  std::vector<Entry> row = {NamedKey::kEscape};
  for (char c : std::string("1234567890-=")) row.emplace_back(c);
  row.insert(row.end(), {NamedKey::kBackspace, NamedKey::kTab});
  for (char c : std::string("qwertyuiop[]")) row.emplace_back(c);
  row.insert(row.end(), {NamedKey::kEnter, modifier});
  for (char c : std::string("asdfghjkl;'`")) row.emplace_back(c);
  row.emplace_back(modifier);
  for (char c : std::string("\\zxcvbnm,./")) row.emplace_back(c);
  row.insert(row.end(), {modifier, NamedKey::kPadTimes, modifier, NamedKey::kSpace});
  for (size_t i = 0; i < row.size(); ++i) {
    const int scan = static_cast<int>(i) + 1;
    if (const char* c = std::get_if<char>(&row[i])) {
      EXPECT_EQ(hosts::KeyForCharacter(static_cast<uint8_t>(*c)).scan, scan) << *c;
    } else if (const NamedKey* key = std::get_if<NamedKey>(&row[i])) {
      for (Column column : {kNormal, kShift}) EXPECT_EQ(Scan(WordOf(*key, column)), scan) << Name(*key);
    }
  }
}

// What the keys with a character type in each column: Ctrl-Enter is a line
// feed, Ctrl-Backspace a delete; Alt keeps the scan code without the character;
// Shift-Tab is the back tab (no character). The keypad's operators, Enter and /
// ignore Shift; its Enter and / are the enhanced keyboard's, marked E0h.
TEST(KeyMap, KeysWithACharacterInEveryColumn) {
  constexpr int kNone = -1;  // the BIOS gives no key
  const struct {
    NamedKey key;
    int normal, shift, ctrl, alt;  // the characters, with the key's scan code; kNone: an extended code
  } keys[] = {
      {NamedKey::kEnter, '\r', '\r', '\n', 0},        {NamedKey::kEscape, 0x1B, 0x1B, 0x1B, 0},
      {NamedKey::kBackspace, '\b', '\b', 0x7F, 0},    {NamedKey::kSpace, ' ', ' ', ' ', ' '},
      {NamedKey::kPadPlus, '+', '+', kNone, 0},       {NamedKey::kPadMinus, '-', '-', kNone, 0},
      {NamedKey::kPadTimes, '*', '*', kNone, 0},      {NamedKey::kPadEnter, '\r', '\r', '\n', kNone},
      {NamedKey::kPadDivide, '/', '/', kNone, kNone},
  };
  for (const auto& k : keys) {
    const uint16_t normal = WordOf(k.key, kNormal);
    const int want[] = {k.normal, k.shift, k.ctrl, k.alt};
    for (Column c : kColumns) {
      if (want[c] == kNone) continue;  // an extended code: below
      EXPECT_EQ(WordOf(k.key, c), Of(Scan(normal), static_cast<uint8_t>(want[c])))
          << Name(k.key) << " " << kColumnNames[c];
    }
  }
  for (NamedKey key : {NamedKey::kPadEnter, NamedKey::kPadDivide})
    EXPECT_EQ(Scan(WordOf(key, kNormal)), kEnhanced) << Name(key);
  EXPECT_EQ(WordOf(NamedKey::kTab, kNormal), Of(0x0F, '\t'));
  EXPECT_EQ(WordOf(NamedKey::kTab, kShift), Of(0x0F, 0));
}

// The enhanced keyboard's codes from 85h on (F11, F12, then the Ctrl and Alt
// of the keys the older keyboard gave none for) are each given once, 85h to
// A6h without 9Ah, 9Ch and 9Eh, and carry no character except the cursor
// block's E0h.
TEST(KeyMap, ExtendedCodesAreGivenOnceEach) {
  std::set<uint8_t> want;
  for (int s = 0x85; s <= 0xA6; ++s)
    if (s != 0x9A && s != 0x9C && s != 0x9E) want.insert(static_cast<uint8_t>(s));
  std::map<uint8_t, std::string>
      given;  // scan code -> the key and column, the keypad's copies of the cursor block aside
  std::set<NamedKey> cursorBlock;
  for (const CursorPair& p : kCursorPairs) cursorBlock.insert(p.grey);
  for (int i = 0; i < hosts::kNamedKeys; ++i) {
    const auto key = static_cast<NamedKey>(i);
    for (Column c : kColumns) {
      const uint16_t word = WordOf(key, c);
      if (Scan(word) < 0x85 || Scan(word) == kEnhanced) continue;  // E0h: the keypad's Enter and /
      const std::string where = Name(key) + " " + kColumnNames[c];
      const bool marked = cursorBlock.count(key) > 0 && c == kCtrl;
      EXPECT_EQ(Char(word), marked ? kEnhanced : 0) << where;
      const bool keypadCopy = key >= NamedKey::kPad0 && key <= NamedKey::kPadPoint && c == kCtrl;
      if (keypadCopy && key != NamedKey::kPad5) continue;  // checked against the cursor block above
      EXPECT_TRUE(given.emplace(Scan(word), where).second)
          << where << " and " << given[Scan(word)] << " share " << std::hex << int(Scan(word));
    }
  }
  std::set<uint8_t> seen;
  for (const auto& [scan, where] : given) seen.insert(scan);
  EXPECT_EQ(seen, want);
}

TEST(KeyMap, NoTwoKeysShareAWordInAColumn) {
  for (Column c : kColumns) {
    std::map<uint16_t, std::string> owner;
    for (int i = 0; i < hosts::kNamedKeys; ++i) {
      const auto key = static_cast<NamedKey>(i);
      const uint16_t word = WordOf(key, c);
      if (word == 0) continue;
      const auto [at, fresh] = owner.emplace(word, Name(key));
      EXPECT_TRUE(fresh) << kColumnNames[c] << ": " << Name(key) << " and " << at->second << " both give " << std::hex
                         << word;
    }
  }
}

TEST(KeyMap, EveryNamedKeyHasACodeAndAName) {
  std::set<std::string> names;
  for (int i = 0; i < hosts::kNamedKeys; ++i) {
    const auto key = static_cast<NamedKey>(i);
    EXPECT_NE(Word(KeyFor(key)), 0) << i;
    EXPECT_FALSE(hosts::KeyName(key).empty()) << i;
    EXPECT_TRUE(names.insert(std::string(hosts::KeyName(key))).second) << "name twice: " << hosts::KeyName(key);
  }
}

TEST(KeyMap, AltWinsOverCtrlAndCtrlOverShift) {
  pc::Key k;
  ASSERT_TRUE(KeyFor(NamedKey::kF1, {true, true, true}, &k));
  EXPECT_EQ(Word(k), WordOf(NamedKey::kF1, kAlt));
  ASSERT_TRUE(KeyFor(NamedKey::kF1, {true, true, false}, &k));
  EXPECT_EQ(Word(k), WordOf(NamedKey::kF1, kCtrl));
}

TEST(KeyMap, TypedCharactersAndAlt) {
  const struct {
    uint8_t code;
    uint16_t word;
  } typed[] = {{'a', 0x1E61},  {'A', 0x1E41}, {'1', 0x0231}, {'!', 0x0221}, {'?', 0x353F},
               {'\r', 0x1C0D}, {' ', 0x3920}, {1, 0x1E01},   {0x81, 0x0081}};
  for (const auto& t : typed) EXPECT_EQ(Word(hosts::KeyForCharacter(t.code)), t.word) << int(t.code);
  const struct {
    uint8_t code;
    bool has;
    uint16_t word;
  } alt[] = {{'x', true, 0x2D00}, {'X', true, 0x2D00}, {'1', true, 0x7800}, {'0', true, 0x8100}, {'-', false, 0}};
  for (const auto& a : alt) {
    pc::Key k;
    EXPECT_EQ(hosts::KeyForAlt(a.code, &k), a.has) << a.code;
    if (a.has) {
      EXPECT_EQ(Word(k), a.word) << a.code;
    }
  }
}

}  // namespace

namespace {

// The keypad's digits and point turn into cursor keys with Num Lock off; its
// Enter and operators never do.
TEST(KeyMap, KeypadDigits) {
  for (int i = 0; i < hosts::kNamedKeys; ++i) {
    const auto key = static_cast<NamedKey>(i);
    const bool digit = (key >= NamedKey::kPad0 && key <= NamedKey::kPad9) || key == NamedKey::kPadPoint;
    EXPECT_EQ(hosts::IsKeypadDigit(key), digit) << hosts::KeyName(key);
    if (digit) {
      // Shifted, a digit has no character: it is the cursor block's key.
      pc::Key shifted;
      ASSERT_TRUE(KeyFor(key, {true, false, false}, &shifted)) << hosts::KeyName(key);
      EXPECT_EQ(shifted.ascii, 0) << hosts::KeyName(key);
    }
  }
}

}  // namespace
