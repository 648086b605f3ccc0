// The keys of the common emulators as their terminfo entries give them
// (tests/terminfo: infocmp's keys of each) and as they send them beside
// their entries: each sequence one PC key, the one a player pressed.
#include "hosts/terminal/keys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "hosts/terminal/input.h"

namespace {

using hosts::terminal::InputParser;
using hosts::terminal::KeySequencesOf;

// A terminfo string as infocmp writes it, as bytes.
std::string Unescape(const std::string& s) {
  // Goes from left to right with i on the character being read; each escape leaves i on its own
  // last character, and the loop steps past it.
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '^' && i + 1 < s.size()) {
      // A control character is the low five bits of its letter: ^H is 0x48, giving 0x08, and ^[ is
      // 0x5B, giving 0x1B. ^? is the exception, since DEL is 0x7F.
      out += s[i + 1] == '?' ? '\x7f' : static_cast<char>(s[i + 1] & 0x1F);
      ++i;
    } else if (s[i] == '\\' && i + 1 < s.size()) {
      const char c = s[++i];
      if (c == 'E' || c == 'e') out += '\x1b';
      else if (c >= '0' && c <= '7') {
        int v = 0;
        // At most three octal digits: \033 is 3 * 8 + 3 = 27, the Esc. A digit after the third
        // belongs to the text.
        for (int n = 0; n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++n, ++i) v = v * 8 + (s[i] - '0');
        // The digit loop stops one past the last digit, and the outer loop adds one more; without
        // this step back a character would be lost.
        --i;
        // A terminfo string cannot hold a zero byte, so terminfo has \0 stand for \200.
        out += static_cast<char>(v == 0 ? 0x80 : v);
      } else {
        const std::map<char, char> named = {{'n', '\n'}, {'r', '\r'}, {'t', '\t'},
                                            {'b', '\b'}, {'f', '\f'}, {'s', ' '}};
        // Anything not named stands for itself, which covers the escaped comma, backslash and
        // caret.
        out += named.count(c) ? named.at(c) : c;
      }
    } else {
      out += s[i];
    }
  }
  return out;
}

// An entry's capabilities from its fixture: "\tname=value," a line.
std::map<std::string, std::string> Entry(const std::string& term) {
  // TALVEN_TERMINFO_DIR has to come from the build; the terminal's name is the file's name.
  std::ifstream in(std::string(TALVEN_TERMINFO_DIR) + "/" + term);
  // Does not stop the test: a file that cannot be opened is reported here and gives an empty map.
  EXPECT_TRUE(in) << term;
  std::map<std::string, std::string> caps;
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    // Lets through only string capabilities: the heading line has no tab, and flags and numbers
    // (am, cols#80) have no "=". The empty() test comes first because line[0] and back() need a
    // character.
    if (line.empty() || line[0] != '\t' || eq == std::string::npos || line.back() != ',') continue;
    // For "\tkf1=\EOP," eq is 4 and the size 10: the name is 3 characters from 1, the value 10 - 4
    // - 2 = 4 characters from 5, without the closing comma. Only the first "=" divides, so a value
    // may contain others.
    caps[line.substr(1, eq - 1)] = Unescape(line.substr(eq + 1, line.size() - eq - 2));
  }
  return caps;
}

// What a player's press gives on this terminal: a new parser each time, taught the entry's own
// sequences, so nothing pending carries over from one press to the next. The late Tick settles a
// sequence that could still have gone on.
std::vector<pc::Key> Keys(const std::map<std::string, std::string>& entry, const std::string& bytes) {
  InputParser parser(true, KeySequencesOf([&entry](const char* name) {
                       const auto at = entry.find(name);
                       // A capability the entry lacks reads as an empty string.
                       return at != entry.end() ? at->second : std::string();
                     }));
  std::vector<pc::Key> keys;
  parser.Feed(bytes, 0, keys);
  parser.Tick(1000, keys);
  return keys;
}

// Each name is also the name of a fixture file, and the tests compare against these spellings for
// their exceptions.
const char* const kTerminals[] = {"xterm-256color",  "rxvt-unicode-256color", "st-256color", "xterm-kitty",
                                  "alacritty",       "vte-256color",          "mlterm",      "linux",
                                  "screen-256color", "tmux-256color"};

// What each key capability is on a PC: character and scan code, as the BIOS
// gives them with the key's modifiers.
const std::map<std::string, pc::Key> kPcKeyOf = {
    // capability  PC key
    {"kcuu1", {0xE0, 0x48}},
    {"kcud1", {0xE0, 0x50}},
    {"kcub1", {0xE0, 0x4B}},
    {"kcuf1", {0xE0, 0x4D}},
    {"khome", {0xE0, 0x47}},
    {"kend", {0xE0, 0x4F}},
    {"kich1", {0xE0, 0x52}},
    {"kdch1", {0xE0, 0x53}},
    {"kpp", {0xE0, 0x49}},
    {"knp", {0xE0, 0x51}},
    {"kf1", {0, 0x3B}},
    {"kf2", {0, 0x3C}},
    {"kf3", {0, 0x3D}},
    {"kf4", {0, 0x3E}},
    {"kf5", {0, 0x3F}},
    {"kf6", {0, 0x40}},
    {"kf7", {0, 0x41}},
    {"kf8", {0, 0x42}},
    {"kf9", {0, 0x43}},
    {"kf10", {0, 0x44}},
    {"kf11", {0, 0x85}},
    {"kf12", {0, 0x86}},
    // Shift: the cursor keys as they are, the function keys their own.
    {"kri", {0xE0, 0x48}},
    {"kind", {0xE0, 0x50}},
    {"kLFT", {0xE0, 0x4B}},
    {"kRIT", {0xE0, 0x4D}},
    {"kHOM", {0xE0, 0x47}},
    {"kEND", {0xE0, 0x4F}},
    {"kIC", {0xE0, 0x52}},
    {"kDC", {0xE0, 0x53}},
    {"kPRV", {0xE0, 0x49}},
    {"kNXT", {0xE0, 0x51}},
    {"kf13", {0, 0x54}},
    {"kf24", {0, 0x88}},
    {"kcbt", {0, 0x0F}},
    // Ctrl (5), Alt (3), Ctrl+Shift (6).
    {"kUP5", {0xE0, 0x8D}},
    {"kDN5", {0xE0, 0x91}},
    {"kLFT5", {0xE0, 0x73}},
    {"kRIT5", {0xE0, 0x74}},
    {"kHOM5", {0xE0, 0x77}},
    {"kEND5", {0xE0, 0x75}},
    {"kPRV5", {0xE0, 0x84}},
    {"kNXT5", {0xE0, 0x76}},
    {"kIC5", {0xE0, 0x92}},
    {"kDC5", {0xE0, 0x93}},
    {"kf25", {0, 0x5E}},
    {"kf36", {0, 0x8A}},
    {"kUP3", {0, 0x98}},
    {"kDN3", {0, 0xA0}},
    {"kLFT3", {0, 0x9B}},
    {"kRIT3", {0, 0x9D}},
    {"kRIT6", {0xE0, 0x74}},
    {"kf49", {0, 0x68}},
    // The keypad in transmit mode.
    {"kent", {0x0D, 0xE0}},
    {"ka1", {'7', 0x47}},
    {"ka3", {'9', 0x49}},
    {"kb2", {'5', 0x4C}},
    {"kc1", {'1', 0x4F}},
    {"kc3", {'3', 0x51}},
    {"kpADD", {'+', 0x4E}},
    {"kpZRO", {'0', 0x52}},
};

// Sends each entry's own bytes back through a parser built from that entry and expects the key in
// kPcKeyOf, so it catches both a capability that is not asked for and one tied to the wrong key.
TEST(TerminalKeys, EveryEntrysKeysArePcKeys) {
  for (const char* term : kTerminals) {
    const auto entry = Entry(term);
    // Guards against an empty pass: with a fixture that was not read, the loop below would have
    // nothing to compare. The next check does the same for two keys that every entry must have.
    ASSERT_GE(entry.size(), 20U) << term;
    EXPECT_TRUE(entry.count("kcuf1") && entry.count("kf1")) << term;
    for (const auto& [name, bytes] : entry) {
      const auto want = kPcKeyOf.find(name);
      // Capabilities outside the table are not judged here; the next test covers their shape.
      if (want == kPcKeyOf.end() || bytes.empty()) continue;
      // In the vt220's numbering F13 is Shift+F3 (below).
      if ((std::string(term) == "linux" || std::string(term) == "rxvt-unicode-256color") && name == "kf13") continue;
      // st's keypad corners are its editing keys: those win.
      if (std::string(term) == "st-256color" && name.size() == 3 && name[0] == 'k' && name[1] >= 'a' && name[1] <= 'c')
        continue;
      // The whole vector is compared, so a right key followed by a stray one fails too.
      EXPECT_EQ(Keys(entry, bytes), std::vector<pc::Key>{want->second}) << term << " " << name;
    }
  }
}

// An "a" is sent straight after each sequence as a probe. It must come out last and intact, with
// at most one key before it: a parser still waiting for more would swallow it, and one that gave
// up early would let parts of the sequence through as letters.
TEST(TerminalKeys, EverySequenceOfAnEntryIsOneKey) {
  // Whatever the entry names, a press gives one key or, for a combination
  // the PC has no code for, none: never a stray Esc or letters.
  for (const char* term : kTerminals) {
    const auto entry = Entry(term);
    for (const auto& [name, bytes] : entry) {
      // smkx and rmkx are sent to the terminal, not by a key, and kmous only opens a mouse report.
      // Keys that do not begin with Esc are single characters or the like, not sequences.
      if (name == "kmous" || name == "smkx" || name == "rmkx" || bytes.empty() || bytes[0] != '\x1b') continue;
      const std::vector<pc::Key> keys = Keys(entry, bytes + "a");
      // Fatal, unlike the checks after it, because back() on an empty vector is undefined.
      ASSERT_FALSE(keys.empty()) << term << " " << name;
      EXPECT_LE(keys.size(), 2U) << term << " " << name;
      EXPECT_EQ(keys.back(), (pc::Key{'a', 0x1E})) << term << " " << name;
    }
  }
}

// One press on one terminal; term picks the fixture whose entry the parser is given.
struct Sent {
  const char* term;
  const char* what;
  std::string bytes;
  pc::Key key;
};

// The entry is loaded though the bytes are mostly not in it, because the terminal decides what
// some of them mean: \x1b[25~ is Shift+F3 on the Linux console and rxvt, and \x1b[P is Delete on
// st. Shifted function keys count up from 0x54 for F1, so F3 is 0x56 and F10 0x5D; with Ctrl they
// start at 0x5E, which makes F5 0x62.
TEST(TerminalKeys, WhatTheEmulatorsSendBesideTheirEntries) {
  const std::vector<Sent> cases = {
      // terminal                 key pressed             bytes sent          PC key
      {"rxvt-unicode-256color", "Ctrl+Right", "\x1bOc", {0xE0, 0x74}},
      {"rxvt-unicode-256color", "Ctrl+Left", "\x1bOd", {0xE0, 0x73}},
      {"rxvt-unicode-256color", "Ctrl+Up", "\x1bOa", {0xE0, 0x8D}},
      {"rxvt-unicode-256color", "Shift+Up", "\x1b[a", {0xE0, 0x48}},
      {"rxvt-unicode-256color", "Shift+Right", "\x1b[c", {0xE0, 0x4D}},
      {"rxvt-unicode-256color", "Up in transmit mode", "\x1bOA", {0xE0, 0x48}},
      {"rxvt-unicode-256color", "Ctrl+Insert", "\x1b[2^", {0xE0, 0x92}},
      {"rxvt-unicode-256color", "Ctrl+Delete", "\x1b[3^", {0xE0, 0x93}},
      {"rxvt-unicode-256color", "Ctrl+Shift+Home", "\x1b[7@", {0xE0, 0x77}},
      {"rxvt-unicode-256color", "Ctrl+F1", "\x1b[11^", {0, 0x5E}},
      {"rxvt-unicode-256color", "Home", "\x1b[7~", {0xE0, 0x47}},
      {"rxvt-unicode-256color", "Shift+F3 (its F13)", "\x1b[25~", {0, 0x56}},
      {"rxvt-unicode-256color", "Shift+F10 (its F20)", "\x1b[34~", {0, 0x5D}},
      {"rxvt-unicode-256color", "Shift+F11", "\x1b[23$", {0, 0x87}},
      {"linux", "Shift+F3 (its F13)", "\x1b[25~", {0, 0x56}},
      {"st-256color", "Insert outside transmit mode", "\x1b[4h", {0xE0, 0x52}},
      {"st-256color", "Delete outside transmit mode", "\x1b[P", {0xE0, 0x53}},
      {"st-256color", "Up outside transmit mode", "\x1b[A", {0xE0, 0x48}},
      {"st-256color", "Ctrl+Right", "\x1b[1;5C", {0xE0, 0x74}},
      {"xterm-256color", "Ctrl+Right", "\x1b[1;5C", {0xE0, 0x74}},
      {"xterm-256color", "Alt+Left", "\x1b[1;3D", {0, 0x9B}},
      {"xterm-256color", "Shift+F1", "\x1b[1;2P", {0, 0x54}},
      {"xterm-256color", "Ctrl+F5", "\x1b[15;5~", {0, 0x62}},
      {"xterm-256color", "Home outside transmit mode", "\x1b[H", {0xE0, 0x47}},
      {"xterm-256color", "keypad 5, Num Lock off", "\x1b[E", {'5', 0x4C}},
      {"xterm-kitty", "Ctrl+Up", "\x1b[1;5A", {0xE0, 0x8D}},
      {"xterm-kitty", "Shift+Tab", "\x1b[Z", {0, 0x0F}},
      {"alacritty", "Ctrl+Shift+Right", "\x1b[1;6C", {0xE0, 0x74}},
      {"vte-256color", "Shift+F1 of old VTE", "\x1bO1;2P", {0, 0x54}},
      {"vte-256color", "Ctrl+Down", "\x1b[1;5B", {0xE0, 0x91}},
      {"mlterm", "Ctrl+Left", "\x1b[1;5D", {0xE0, 0x73}},
      {"linux", "F1", "\x1b[[A", {0, 0x3B}},
      {"linux", "F5", "\x1b[[E", {0, 0x3F}},
      {"linux", "keypad 5", "\x1b[G", {'5', 0x4C}},
      {"screen-256color", "Home", "\x1b[1~", {0xE0, 0x47}},
      {"screen-256color", "End", "\x1b[4~", {0xE0, 0x4F}},
      {"tmux-256color", "Ctrl+Right passed on", "\x1b[1;5C", {0xE0, 0x74}},
      {"tmux-256color", "Insert", "\x1b[2~", {0xE0, 0x52}},
  };
  for (const Sent& c : cases) {
    const auto entry = Entry(c.term);
    // Exactly one key: a sequence read in part, with the rest as text, would give more.
    EXPECT_EQ(Keys(entry, c.bytes), std::vector<pc::Key>{c.key}) << c.term << " " << c.what;
  }
}

// smkx and rmkx come as a pair: a terminal put into transmit mode without a way back would go on
// sending the other key sequences after the program ends.
TEST(TerminalKeys, EveryEntrySwitchesTransmitModeOnAndOff) {
  for (const char* term : kTerminals) {
    if (std::string(term) == "linux") continue;  // the console has no transmit mode
    const auto entry = Entry(term);
    EXPECT_TRUE(entry.count("smkx") && entry.count("rmkx")) << term;
  }
}

// The parameter is 1 plus a sum of bits: Shift 1, Alt 2, Ctrl 4. So 6 is 1 + 5, Ctrl and Shift,
// and 7 is 1 + 6, Ctrl and Alt. 9 is 1 + 8, xterm's Meta bit, which counts as Alt here. 0 and 1
// both mean no modifier.
TEST(TerminalKeys, XtermModifierParameter) {
  struct Row {
    int parameter;
    // Ctrl stands before Alt here, although Alt has the lower bit in the parameter.
    bool shift, ctrl, alt;
  };
  const Row rows[] = {
      // parameter shift  ctrl   alt
      {0, false, false, false}, {1, false, false, false}, {2, true, false, false}, {3, false, false, true},
      {4, true, false, true},   {5, false, true, false},  {6, true, true, false},  {7, false, true, true},
      {8, true, true, true},    {9, false, false, true},
  };
  for (const Row& r : rows) {
    const hosts::Modifiers m = hosts::terminal::XtermModifiers(r.parameter);
    EXPECT_EQ(m.shift, r.shift) << r.parameter;
    EXPECT_EQ(m.ctrl, r.ctrl) << r.parameter;
    EXPECT_EQ(m.alt, r.alt) << r.parameter;
  }
}

}  // namespace
