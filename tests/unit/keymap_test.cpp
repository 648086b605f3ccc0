#include "hosts/common/keymap.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using hosts::KeyFor;
using hosts::Modifiers;
using hosts::NamedKey;

uint16_t Word(pc::Key k) { return static_cast<uint16_t>(k.scan << 8 | k.ascii); }

// The BIOS words of the enhanced keyboard services for a sample of keys in
// every column; 0 where the BIOS gives no key.
TEST(KeyMap, NamedKeysInEveryColumn) {
  const struct {
    NamedKey key;
    uint16_t normal, shift, ctrl, alt;
  } cases[] = {
      {NamedKey::kEnter, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
      {NamedKey::kEscape, 0x011B, 0x011B, 0x011B, 0x0100},
      {NamedKey::kBackspace, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
      {NamedKey::kTab, 0x0F09, 0x0F00, 0x9400, 0xA500},
      {NamedKey::kUp, 0x48E0, 0x48E0, 0x8DE0, 0x9800},
      {NamedKey::kDelete, 0x53E0, 0x53E0, 0x93E0, 0xA300},
      {NamedKey::kF1, 0x3B00, 0x5400, 0x5E00, 0x6800},
      {NamedKey::kF10, 0x4400, 0x5D00, 0x6700, 0x7100},
      {NamedKey::kF12, 0x8600, 0x8800, 0x8A00, 0x8C00},
      {NamedKey::kPad7, 0x4737, 0x4700, 0x7700, 0},
      {NamedKey::kPadEnter, 0xE00D, 0xE00D, 0xE00A, 0xA600},
  };
  for (const auto& c : cases) {
    const std::string name(hosts::KeyName(c.key));
    const Modifiers columns[] = {{}, {true, false, false}, {false, true, false}, {false, false, true}};
    const uint16_t want[] = {c.normal, c.shift, c.ctrl, c.alt};
    for (int i = 0; i < 4; ++i) {
      pc::Key k;
      const bool has = KeyFor(c.key, columns[i], &k);
      EXPECT_EQ(has, want[i] != 0) << name << " column " << i;
      if (has) {
        EXPECT_EQ(Word(k), want[i]) << name << " column " << i;
      }
    }
  }
  // Alt wins over Ctrl and Shift.
  pc::Key k;
  ASSERT_TRUE(KeyFor(NamedKey::kF1, {true, true, true}, &k));
  EXPECT_EQ(Word(k), 0x6800);
}

TEST(KeyMap, EveryNamedKeyHasACodeAndAName) {
  std::set<std::string> names;
  for (int i = 0; i < hosts::kNamedKeys; ++i) {
    const auto key = static_cast<NamedKey>(i);
    EXPECT_NE(Word(KeyFor(key)), 0) << i;
    EXPECT_TRUE(names.insert(std::string(hosts::KeyName(key))).second) << "name twice: " << hosts::KeyName(key);
  }
}

TEST(KeyMap, TypedCharactersAndAlt) {
  const struct {
    uint8_t code;
    uint16_t word;
  } typed[] = {{'a', 0x1E61}, {'A', 0x1E41}, {'1', 0x0231}, {'!', 0x0221}, {'?', 0x353F},
               {'\r', 0x1C0D}, {' ', 0x3920}, {1, 0x1E01}, {0x81, 0x0081}};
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
