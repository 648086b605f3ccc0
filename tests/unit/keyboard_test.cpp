/*
 * Drives the blocking read, the poll, the wait for one of a set of keys and the screen backspace
 * on a headless machine, and checks what each hands back. Keys come by two paths: from the host's
 * script, which is drawn on when a read has to wait, or pushed straight into the machine's key
 * queue inside a session. Each scenario gets a host of its own, so no keys or counters carry over.
 * Output variables start at values the call should replace, which shows whether it wrote them, and
 * the session result tells a normal return from a wait that ran out of script.
 */
#include "screen/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "pc/machine.h"

namespace {

using hosts::KeyFor;
using hosts::KeyForCharacter;
using hosts::NamedKey;

// What ReadKey gives for a key with the enhanced services (an enhanced
// keyboard) and with the standard ones; -1: the standard services skip the
// key, as a standard keyboard has none like it, and the read goes on waiting.
struct KeyCase {
  const char* name;
  pc::Key key;
  int character, scan;
  int standard_character, standard_scan;
};

// A character of E0h is reported as 0 when a scan code comes with it: Ctrl-up, {0xE0, 0x8D}, reads
// as 0 and 0x8D. With scan code 0 it is a real character and stays 224.
const KeyCase kKeyCases[] = {
    {"up arrow", KeyFor(NamedKey::kUp), 0, 0x48, 0, 0x48},
    {"delete", KeyFor(NamedKey::kDelete), 0, 0x53, 0, 0x53},
    {"enter", KeyFor(NamedKey::kEnter), 13, 0x1C, 13, 0x1C},
    {"backspace", KeyFor(NamedKey::kBackspace), 8, 0x0E, 8, 0x0E},
    {"escape", KeyFor(NamedKey::kEscape), 27, 0x01, 27, 0x01},
    {"space", KeyFor(NamedKey::kSpace), 32, 0x39, 32, 0x39},
    {"F1", KeyFor(NamedKey::kF1), 0, 0x3B, 0, 0x3B},
    {"a", KeyForCharacter('a'), 'a', 0x1E, 'a', 0x1E},
    {"7", KeyForCharacter('7'), '7', 0x08, '7', 0x08},
    {"keypad 7", KeyFor(NamedKey::kPad7), '7', 0x47, '7', 0x47},
    {"character 224 from the keypad", {pc::kEnhancedMarker, 0}, 224, 0, 224, 0},
    // The keypad's own keys: marked E0h by the enhanced services, the main
    // block's codes from the standard ones.
    {"keypad enter", KeyFor(NamedKey::kPadEnter), 13, 0xE0, 13, 0x1C},
    {"keypad /", KeyFor(NamedKey::kPadDivide), '/', 0xE0, '/', 0x35},
    {"Ctrl-keypad enter", {0x0A, 0xE0}, 10, 0xE0, 10, 0x1C},
    {"F11", KeyFor(NamedKey::kF11), 0, 0x85, -1, -1},
    {"Ctrl-up", {0xE0, 0x8D}, 0, 0x8D, -1, -1},
};

// Each row's key is the only one in the script. If the standard services skip it, ReadKey waits
// again, finds the script at its end and the session stops there, so character and scan keep their
// initial -1. That is why the table's -1 serves directly as the expected value: F11 gives 0 and
// 0x85 enhanced, but -1 and -1 standard.
void ExpectReadKeyGives(bool enhanced) {
  for (const KeyCase& k : kKeyCases) {
    hosts::HeadlessHost host;
    host.Press(k.key);
    int character = -1, scan = -1, left = 99, right = 99;
    const hosts::SessionResult r = hosts::RunSession(host, [&] {
      pc::machine().enhanced_keyboard = enhanced;
      screen::ReadKey(0, character, scan, left, right);
    });
    const int want_character = enhanced ? k.character : k.standard_character;
    const int want_scan = enhanced ? k.scan : k.standard_scan;
    // Zero counts as a key delivered, since cursor and function keys have no character; a negative
    // value alone means the read never returned.
    EXPECT_EQ(r.ended_by_program, want_character >= 0) << k.name;
    EXPECT_EQ(character, want_character) << k.name;
    EXPECT_EQ(scan, want_scan) << k.name;
    // The buttons are written when ReadKey returns, so after an unfinished read they are not
    // compared.
    if (r.ended_by_program) {
      EXPECT_EQ(left, 0) << k.name;
      EXPECT_EQ(right, 0) << k.name;
    }
  }
}

TEST(ReadKey, EnhancedKeyboard) { ExpectReadKeyGives(true); }
TEST(ReadKey, StandardKeyboard) { ExpectReadKeyGives(false); }

// PollKey never waits: a key the standard services skip is no key waiting.
TEST(PollKey, StandardServicesSkipWhatAStandardKeyboardLacks) {
  hosts::HeadlessHost host;
  int character = -1, scan = -1, left = 0, right = 0;
  hosts::RunSession(host, [&] {
    pc::machine().enhanced_keyboard = false;
    pc::PushKey(KeyFor(NamedKey::kF12));
    screen::PollKey(0, character, scan, left, right);
    EXPECT_EQ(character, 0);
    EXPECT_EQ(scan, 0);
    EXPECT_FALSE(pc::KeyWaiting()) << "the skipped key is gone";
    // A skipped key must not hide the one behind it: a single poll drops F12 and goes on to the
    // keypad's Enter, given with the main block's scan code 1Ch.
    pc::PushKey(KeyFor(NamedKey::kF12));
    pc::PushKey(KeyFor(NamedKey::kPadEnter));
    screen::PollKey(0, character, scan, left, right);
    EXPECT_EQ(character, 13);
    EXPECT_EQ(scan, 0x1C);
  });
}

TEST(ReadKey, BlocksInTheReadServiceUntilAKeyComes) {
  hosts::HeadlessHost host;
  host.Type("ab");
  std::vector<int> got;
  hosts::RunSession(host, [&] {
    int character = 0, scan = 0, left = 0, right = 0;
    for (int i = 0; i < 2; ++i) {
      screen::ReadKey(0, character, scan, left, right);
      got.push_back(character);
    }
  });
  EXPECT_EQ(got, (std::vector<int>{'a', 'b'}));
  // One host wait per key: the wait is the host's, not a polling loop.
  EXPECT_EQ(host.key_waits(), 2);
  EXPECT_EQ(host.presents(), 2);
}

// The first argument is -1 here and 0 in the other calls. With no mouse the wait still ends by the
// key, and both buttons come back as 0 instead of 99.
TEST(ReadKey, MouseSwitchNeverEndsTheWaitWithoutAMouse) {
  hosts::HeadlessHost host;
  host.Type("x");
  int character = 0, scan = 0, left = 99, right = 99;
  hosts::RunSession(host, [&] { screen::ReadKey(-1, character, scan, left, right); });
  EXPECT_EQ(character, 'x');
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 0);
}

// With an empty script the wait can't be satisfied, so the session ends inside ReadKey and the
// statement after it is never reached.
TEST(ReadKey, EndOfScriptPowersOff) {
  hosts::HeadlessHost host;
  bool returned = false;
  const hosts::SessionResult r = hosts::RunSession(host, [&] {
    int character = 0, scan = 0, left = 0, right = 0;
    screen::ReadKey(0, character, scan, left, right);
    returned = true;
  });
  EXPECT_FALSE(returned);
  EXPECT_EQ(r.power_off_signal, 0);
}

TEST(PollKey, EmptyQueueReturnsAtOnce) {
  hosts::HeadlessHost host;
  host.Type("q");  // in the script, not yet in the key queue
  int character = -1, scan = -1, left = 99, right = 99;
  const hosts::SessionResult r = hosts::RunSession(host, [&] { screen::PollKey(0, character, scan, left, right); });
  EXPECT_TRUE(r.ended_by_program);
  EXPECT_EQ(character, 0);
  EXPECT_EQ(scan, 0);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 0);
  // The poll looked at the queue alone: the host was not asked to wait, and the typed q is still
  // in its script.
  EXPECT_EQ(host.key_waits(), 0);
  EXPECT_EQ(host.PendingKeys(), 1u);
}

// No keyboard kind is set here and the enhanced columns are expected, so this also relies on a
// session starting with the enhanced services.
TEST(PollKey, ReadsAWaitingKey) {
  for (const KeyCase& k : kKeyCases) {
    hosts::HeadlessHost host;
    int character = -1, scan = -1, left = 99, right = 99;
    bool empty_after = false;
    hosts::RunSession(host, [&] {
      pc::PushKey(k.key);
      screen::PollKey(0, character, scan, left, right);
      empty_after = !pc::KeyWaiting();
    });
    EXPECT_EQ(character, k.character) << k.name;
    EXPECT_EQ(scan, k.scan) << k.name;
    EXPECT_EQ(left, 0) << k.name;
    EXPECT_TRUE(empty_after) << k.name;
    EXPECT_EQ(host.key_waits(), 0) << k.name;
  }
}

struct WaitCase {
  const char* name;
  std::string allowed;
  std::vector<pc::Key> keys;
  // Only the first character is replaced, as "abc" becomes "Nbc"; an empty string grows to one
  // character.
  std::string result_before;
  std::string result;  // expected
  // Keys after the accepted one must stay unread: in the row that ends with y, n the y is taken
  // and one key is left.
  size_t keys_left;    // keys still in the script afterwards
  // False where the script runs out before a key is accepted; the result must then be unchanged.
  bool returned;
};

// The typed character is made a capital before it is looked up in the set, and the capital is what
// is stored. So y matches "YN" as Y, while a set of "yn" can't be matched by either key.
TEST(WaitForKeyIn, Table) {
  const pc::Key y = KeyForCharacter('y'), n = KeyForCharacter('n');
  const WaitCase cases[] = {
      {"n gives N", "YN", {n}, " ", "N", 0, true},
      {"capital Y", "YN", {KeyForCharacter('Y')}, " ", "Y", 0, true},
      {"others ignored until y",
       "YN",
       {KeyFor(NamedKey::kEnter), KeyFor(NamedKey::kEscape), KeyFor(NamedKey::kF1), KeyForCharacter('x'),
        KeyFor(NamedKey::kUp), y, n},
       " ",
       "Y",
       1,
       true},
      {"nothing allowed typed", "YN", {KeyForCharacter('x'), KeyFor(NamedKey::kEnter)}, " ", " ", 0, false},
      {"small letters in the set never match", "yn", {y, n}, " ", " ", 0, false},
      {"empty set takes any key with a code", "", {KeyFor(NamedKey::kF1), KeyForCharacter('q')}, " ", "Q", 0, true},
      {"empty set: digits unchanged", "", {KeyForCharacter('5')}, " ", "5", 0, true},
      {"empty set: cursor key has no code", "", {KeyFor(NamedKey::kLeft), KeyForCharacter(']')}, " ", "]", 0, true},
      {"character 224", "", {{pc::kEnhancedMarker, 0}}, " ", "\xE0", 0, true},
      {"result keeps its length", "YN", {n}, "abc", "Nbc", 0, true},
      {"empty result gets one character", "YN", {n}, "", "N", 0, true},
  };
  for (const WaitCase& c : cases) {
    hosts::HeadlessHost host;
    for (const pc::Key& k : c.keys) host.Press(k);
    std::string result = c.result_before;
    const hosts::SessionResult r = hosts::RunSession(host, [&] { screen::WaitForKeyIn(c.allowed, result); });
    EXPECT_EQ(r.ended_by_program, c.returned) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(host.PendingKeys(), c.keys_left) << c.name;
    EXPECT_TRUE(host.tones().empty()) << c.name;  // refused keys make no sound
  }
}

// The cell before the cursor is blanked by a teletype write, which moves the cursor on one. From
// 21,1 the step back wraps to 20,80, and the write brings the cursor to 21,1 again. At 1,1 there
// is nothing before, so that cell itself is blanked and the cursor ends at 1,2.
TEST(Backspace, Table) {
  const struct {
    int row, col;          // cursor before, 1-based
    int new_row, new_col;  // the blanked cell and the result
    int end_row, end_col;  // where the teletype leaves the cursor
  } cases[] = {
      {21, 24, 21, 23, 21, 24}, {21, 1, 20, 80, 21, 1}, {1, 1, 1, 1, 1, 2},
      {25, 80, 25, 79, 25, 80}, {2, 1, 1, 80, 2, 1},
  };
  for (const auto& c : cases) {
    hosts::HeadlessHost host;
    int row = -1, column = -1;
    hosts::RunSession(host, [&] {
      auto cells = pc::VisiblePage();
      // Cells are pairs of character and attribute bytes. Filling the page with x makes a single
      // blank countable, and the uniform attribute shows up a changed colour.
      for (size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = 'x';
        cells[i + 1] = 0x1E;
      }
      // The machine counts rows and columns from 0, the table from 1.
      pc::SetCursorPosition(0, c.row - 1, c.col - 1);
      screen::Backspace(row, column);
    });
    const hosts::Snapshot s = host.Screen();
    EXPECT_EQ(row, c.new_row) << c.row << "," << c.col;
    EXPECT_EQ(column, c.new_col) << c.row << "," << c.col;
    // Counting over the whole page proves that no second cell was cleared and that the text did
    // not scroll, even from 25,80.
    int blanks = 0;
    for (int r = 1; r <= 25; ++r)
      for (int col = 1; col <= 80; ++col) {
        blanks += s.Char(r, col) == ' ';
        EXPECT_EQ(s.Attr(r, col), 0x1E);
      }
    EXPECT_EQ(blanks, 1);
    EXPECT_EQ(s.Char(c.new_row, c.new_col), ' ');
    // The snapshot's cursor is 0-based, though its Char and Attr take 1-based positions.
    EXPECT_EQ(s.cursor.row + 1, c.end_row);
    EXPECT_EQ(s.cursor.col + 1, c.end_col);
  }
}

}  // namespace
