/*
 * Feeds the parser bytes as terminals send them and compares the PC keys that come out. Time is a
 * number of milliseconds the tests hand to Feed and Tick, so no test waits and the edge of the Esc
 * delay can be hit exactly. The large table goes through Parse, which settles everything at once;
 * the tests after it call Feed and Tick themselves, in rising time, to check what happens between
 * reads. Keys are added to the caller's vector, so one vector gathers the result of several calls.
 */
#include "hosts/terminal/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/common/keymap.h"

namespace {

using hosts::KeyFor;
using hosts::KeyForCharacter;
using hosts::NamedKey;
using hosts::terminal::InputParser;
using hosts::terminal::kEscDelayMs;

// One read at time 0, then a Tick far beyond kEscDelayMs. Without that Tick a lone Esc would still
// be waiting for the rest of a sequence and the "lone esc" row would come out empty.
std::vector<pc::Key> Parse(std::string_view bytes, bool utf8 = true) {
  InputParser parser(utf8);
  std::vector<pc::Key> keys;
  parser.Feed(bytes, 0, keys);
  parser.Tick(1000, keys);  // long after: anything pending is settled
  return keys;
}

// An empty keys list is an expectation too: the bytes are taken in and give no key.
struct Case {
  const char* name;
  // A std::string rather than a pointer, because the ctrl-@ row holds a zero byte, where a C
  // string would end.
  std::string bytes;
  std::vector<pc::Key> keys;
};

// Taken from the common keymap, so rows that use these names check which key was recognised, while
// rows with numbers check the codes as well.
const pc::Key kUp = KeyFor(NamedKey::kUp), kDown = KeyFor(NamedKey::kDown);
const pc::Key kLeft = KeyFor(NamedKey::kLeft), kRight = KeyFor(NamedKey::kRight);
const pc::Key kHome = KeyFor(NamedKey::kHome), kEnd = KeyFor(NamedKey::kEnd);
const pc::Key kEsc = KeyFor(NamedKey::kEscape);

// F(1) is kF1 itself; the rest count on the function keys following it in order in NamedKey.
pc::Key F(int n) { return KeyFor(static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + n - 1)); }

TEST(TerminalInput, EveryKeyFromItsBytes) {
  // A key is its character and its scan code: 'a' is 0x61 with 0x1E. Characters reached only by
  // their code page 437 number have scan code 0, as e acute with 130. Rows for bad input end in a
  // letter or another key, to show that the parser drops the bad part and no more. Some literals
  // are split in two because a hex escape takes in every hex digit after it: "\x1b" "1" in one
  // piece would be a single number.
  const std::vector<Case> cases = {
      // name                  bytes                key(s)
      {"letter a", "a", {{'a', 0x1E}}},
      {"letter Q", "Q", {{'Q', 0x10}}},
      {"letter x", "x", {{'x', 0x2D}}},
      {"digit 1", "1", {{'1', 0x02}}},
      {"digit 9", "9", {{'9', 0x0A}}},
      {"digit 0", "0", {{'0', 0x0B}}},
      {"space", " ", {{' ', 0x39}}},
      {"punctuation", "?", {{'?', 0x35}}},
      {"enter (CR)", "\r", {{13, 0x1C}}},
      {"enter (LF)", "\n", {{13, 0x1C}}},
      {"backspace (BS)", "\x08", {{8, 0x0E}}},
      {"backspace (DEL)", "\x7f", {{8, 0x0E}}},
      {"tab", "\t", {{9, 0x0F}}},
      {"ctrl-a", "\x01", {{1, 0x1E}}},
      {"ctrl-x", "\x18", {{0x18, 0x2D}}},
      {"ctrl-z byte", "\x1a", {{0x1A, 0x2C}}},
      {"ctrl-@", std::string(1, '\0'), {{0, 0x03}}},
      {"ctrl-backslash", "\x1c", {{0x1C, 0x2B}}},
      {"two keys", "12", {{'1', 0x02}, {'2', 0x03}}},
      {"up (CSI)", "\x1b[A", {kUp}},
      {"down (CSI)", "\x1b[B", {kDown}},
      {"right (CSI)", "\x1b[C", {kRight}},
      {"left (CSI)", "\x1b[D", {kLeft}},
      {"up (SS3)", "\x1bOA", {kUp}},
      {"left (SS3)", "\x1bOD", {kLeft}},
      {"ctrl-up, modifier", "\x1b[1;5A", {{0xE0, 0x8D}}},
      {"shift-up, modifier", "\x1b[1;2A", {kUp}},
      {"ctrl-right, SS3 modifier", "\x1bO5C", {{0xE0, 0x74}}},
      {"alt-insert", "\x1b[2;3~", {{0, 0xA2}}},
      {"rxvt shift-delete ($)", "\x1b[3$", {{0xE0, 0x53}}},
      {"rxvt ctrl-page-up (^)", "\x1b[5^", {{0xE0, 0x84}}},
      {"rxvt unknown $ form, then a key",
       "\x1b[99$"
       "a",
       {{'a', 0x1E}}},
      {"home (CSI H)", "\x1b[H", {kHome}},
      {"end (CSI F)", "\x1b[F", {kEnd}},
      {"home (SS3 H)", "\x1bOH", {kHome}},
      {"end (SS3 F)", "\x1bOF", {kEnd}},
      {"home (1~)", "\x1b[1~", {kHome}},
      {"end (4~)", "\x1b[4~", {kEnd}},
      {"home (7~, rxvt)", "\x1b[7~", {kHome}},
      {"end (8~, rxvt)", "\x1b[8~", {kEnd}},
      {"insert", "\x1b[2~", {{0xE0, 0x52}}},
      {"delete", "\x1b[3~", {{0xE0, 0x53}}},
      {"page up", "\x1b[5~", {{0xE0, 0x49}}},
      {"page down", "\x1b[6~", {{0xE0, 0x51}}},
      {"shift-delete", "\x1b[3;2~", {{0xE0, 0x53}}},
      {"F1 (SS3)", "\x1bOP", {F(1)}},
      {"F2 (SS3)", "\x1bOQ", {F(2)}},
      {"F3 (SS3)", "\x1bOR", {F(3)}},
      {"F4 (SS3)", "\x1bOS", {F(4)}},
      {"F1 (11~)", "\x1b[11~", {F(1)}},
      {"F4 (14~)", "\x1b[14~", {F(4)}},
      {"F5", "\x1b[15~", {F(5)}},
      {"F6", "\x1b[17~", {F(6)}},
      {"F7", "\x1b[18~", {F(7)}},
      {"F8", "\x1b[19~", {F(8)}},
      {"F9", "\x1b[20~", {F(9)}},
      {"F10", "\x1b[21~", {F(10)}},
      {"F11", "\x1b[23~", {{0, 0x85}}},
      {"F12", "\x1b[24~", {{0, 0x86}}},
      {"F1 (Linux console)", "\x1b[[A", {F(1)}},
      {"F5 (Linux console)", "\x1b[[E", {F(5)}},
      {"shift-F1 (1;2P)", "\x1b[1;2P", {{0, 0x54}}},
      {"shift-tab", "\x1b[Z", {{0, 0x0F}}},
      // The keypad in application mode: the keypad's own codes, as in the
      // window and the page.
      {"keypad enter", "\x1bOM", {{13, 0xE0}}},
      {"keypad 5", "\x1bOu", {{'5', 0x4C}}},
      {"keypad 0", "\x1bOp", {{'0', 0x52}}},
      {"keypad 9", "\x1bOy", {{'9', 0x49}}},
      {"keypad point", "\x1bOn", {{'.', 0x53}}},
      {"keypad slash", "\x1bOo", {{'/', 0xE0}}},
      {"keypad star", "\x1bOj", {{'*', 0x37}}},
      {"keypad plus", "\x1bOk", {{'+', 0x4E}}},
      {"keypad minus", "\x1bOm", {{'-', 0x4A}}},
      {"VT keypad comma", "\x1bOl", {{',', 0x33}}},
      {"alt-x", "\x1bx", {{0, 0x2D}}},
      {"alt-1",
       "\x1b"
       "1",
       {{0, 0x78}}},
      {"e acute", "\xc3\xa9", {{130, 0}}},
      {"u umlaut", "\xc3\xbc", {{129, 0}}},
      {"pound sign", "\xc2\xa3", {{156, 0}}},
      {"box drawing, 3 bytes", "\xe2\x94\x80", {{196, 0}}},
      {"heart suit", "\xe2\x99\xa5", {{3, 0}}},
      {"no code page 437 code", "\xe2\x82\xac", {}},  // euro sign
      {"emoji, 4 bytes", "\xf0\x9f\x98\x80", {}},
      {"stray continuation",
       "\x80"
       "a",
       {{'a', 0x1E}}},
      {"broken character",
       "\xc3"
       "a",
       {{'a', 0x1E}}},
      {"broken by a sequence",
       "\xe2\x94"
       "\x1b[A",
       {kUp}},
      {"overlong form",
       "\xc1\x81"
       "a",
       {{'a', 0x1E}}},
      {"overlong, 3 bytes",
       "\xe0\x81\x81"
       "a",
       {{'a', 0x1E}}},
      {"surrogate",
       "\xed\xa0\x80"
       "a",
       {{'a', 0x1E}}},
      {"unknown tilde key",
       "\x1b[99~"
       "a",
       {{'a', 0x1E}}},
      {"paste bracket", "\x1b[200~", {}},
      {"focus in", "\x1b[I", {}},
      {"mouse report (SGR)", "\x1b[<0;10;5M", {}},
      {"cursor report", "\x1b[?1;2c", {}},
      {"unknown SS3",
       "\x1bOz"
       "b",
       {{'b', 0x30}}},
      {"alt-punctuation", "\x1b;", {}},
      {"lone esc", "\x1b", {kEsc}},
      {"esc esc", "\x1b\x1b", {kEsc, kEsc}},
      {"esc, then up", "\x1b\x1b[A", {kEsc, kUp}},
      {"sequence broken off", "\x1b[1\r", {{13, 0x1C}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.bytes), c.keys) << c.name;
}

// With a delay of 50 ms an Esc at 1000 falls due at 1050: nothing yet at 1049, the key at 1050, so
// the deadline itself counts as run out.
TEST(TerminalInput, LoneEscAfterTheDelay) {
  InputParser parser;
  std::vector<pc::Key> keys;
  parser.Feed("\x1b", 1000, keys);
  EXPECT_EQ(parser.Deadline(), 1000 + kEscDelayMs);
  parser.Tick(1049, keys);
  EXPECT_TRUE(keys.empty());
  parser.Tick(1050, keys);
  EXPECT_EQ(keys, std::vector<pc::Key>{kEsc});
  // -1 means nothing is pending, so a caller has no time to wake up for.
  EXPECT_EQ(parser.Deadline(), -1);
}

// Each byte starts the delay anew. Esc at 0 is due at 50, "[" at 10 moves that to 60, and "2" at
// 49 moves it to 99, so "4~" at 90 is in time. Counted from the Esc alone, 90 would be too late
// and the sequence would fall apart.
TEST(TerminalInput, SequenceSplitAcrossReadsIsOneKey) {
  InputParser parser;
  std::vector<pc::Key> keys;
  parser.Feed("\x1b", 0, keys);
  parser.Feed("[", 10, keys);
  parser.Tick(49, keys);
  parser.Feed("2", 49, keys);
  parser.Feed("4~", 90, keys);  // each byte within the delay of the one before
  EXPECT_EQ(keys, std::vector<pc::Key>{F(12)});
}

// Feed looks at the clock before it reads: at 50 the waiting Esc becomes a key of its own even
// though no Tick came between, and "[A" is then plain text.
TEST(TerminalInput, EscFollowedLateIsTwoKeys) {
  InputParser parser;
  std::vector<pc::Key> keys;
  parser.Feed("\x1b", 0, keys);
  parser.Feed("[A", 50, keys);  // the delay ran out before these came
  EXPECT_EQ(keys, (std::vector<pc::Key>{kEsc, {'[', 0x1A}, {'A', 0x1E}}));
}

// Only an Esc on its own turns into a key. Once a sequence has begun, running out of time discards
// all of it, so neither Esc nor "[1;5" reaches the game, and the "z" that follows is read from a
// clean start.
TEST(TerminalInput, UnfinishedSequenceIsDroppedWhole) {
  InputParser parser;
  std::vector<pc::Key> keys;
  parser.Feed("\x1b[1;5", 0, keys);
  parser.Tick(kEscDelayMs, keys);
  parser.Feed("z", 100, keys);
  EXPECT_EQ(keys, std::vector<pc::Key>{KeyForCharacter('z')});
}

// The same byte read both ways. In Latin-1 0xE9 is e acute, 130 in code page 437. In UTF-8 it
// opens a three-byte character whose other bytes never come, so the Tick in Parse drops it.
TEST(TerminalInput, Latin1WithoutUtf8) {
  EXPECT_EQ(Parse("\xe9", false), (std::vector<pc::Key>{{130, 0}}));
  EXPECT_EQ(Parse("\xe9", true), std::vector<pc::Key>{});  // not UTF-8 on its own
}

}  // namespace
