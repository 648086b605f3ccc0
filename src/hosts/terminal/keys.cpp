#include "hosts/terminal/keys.h"

#include <array>
#include <set>

namespace hosts::terminal {

namespace {

using K = NamedKey;

constexpr Modifiers kNone{}, kShift{true, false, false}, kCtrl{false, true, false};
constexpr Modifiers kCtrlShift{true, true, false};

// The editing and cursor keys with their capabilities' stems: alone, with
// Shift, and the stem that takes the numbered modifiers (kUP3 ... kUP7).
struct EditingKey {
  K key;
  const char* alone;
  const char* shifted;
  const char* numbered;
};
constexpr std::array<EditingKey, 10> kEditing = {{
    {K::kUp, "kcuu1", "kri", "kUP"},
    {K::kDown, "kcud1", "kind", "kDN"},
    {K::kLeft, "kcub1", "kLFT", "kLFT"},
    {K::kRight, "kcuf1", "kRIT", "kRIT"},
    {K::kHome, "khome", "kHOM", "kHOM"},
    {K::kEnd, "kend", "kEND", "kEND"},
    {K::kInsert, "kich1", "kIC", "kIC"},
    {K::kDelete, "kdch1", "kDC", "kDC"},
    {K::kPageUp, "kpp", "kPRV", "kPRV"},
    {K::kPageDown, "knp", "kNXT", "kNXT"},
}};

K FunctionKey(int n) { return static_cast<K>(static_cast<int>(K::kF1) + n - 1); }

std::vector<KeySequence> MakeKnown() {
  std::vector<KeySequence> known = {
      // rxvt: Ctrl with a cursor key, and Shift with the vertical ones.
      {"\x1bOa", {K::kUp, kCtrl}},
      {"\x1bOb", {K::kDown, kCtrl}},
      {"\x1bOc", {K::kRight, kCtrl}},
      {"\x1bOd", {K::kLeft, kCtrl}},
      {"\x1b[a", {K::kUp, kShift}},
      {"\x1b[b", {K::kDown, kShift}},
      {"\x1b[c", {K::kRight, kShift}},
      {"\x1b[d", {K::kLeft, kShift}},
      // st outside transmit mode: Insert and Delete as editing functions.
      {"\x1b[4h", {K::kInsert, kNone}},
      {"\x1b[P", {K::kDelete, kNone}},
      {"\x1b[2K", {K::kDelete, kShift}},
      {"\x1b[4l", {K::kInsert, kShift}},
      // The keypad's centre: xterm's and VTE's, the Linux console's.
      {"\x1b[E", {K::kPad5, kNone}},
      {"\x1bOE", {K::kPad5, kNone}},
      {"\x1b[G", {K::kPad5, kNone}},
  };
  return known;
}

}  // namespace

Modifiers XtermModifiers(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & 4) != 0, (bits & 10) != 0};
}

const std::vector<KeyCapability>& KeyCapabilities() {
  static const std::vector<KeyCapability> table = [] {
    std::vector<KeyCapability> t;
    for (const EditingKey& e : kEditing) t.push_back({e.alone, {e.key, kNone}});
    for (int n = 1; n <= 12; ++n) t.push_back({"kf" + std::to_string(n), {FunctionKey(n), kNone}});
    for (const EditingKey& e : kEditing) t.push_back({e.shifted, {e.key, kShift}});
    // kf13 to kf60: Shift, Ctrl, Ctrl+Shift, Alt, each for F1 to F12.
    const Modifiers f_mods[] = {kShift, kCtrl, kCtrlShift, XtermModifiers(3)};
    for (int group = 0; group < 4; ++group)
      for (int n = 1; n <= 12; ++n)
        t.push_back({"kf" + std::to_string(12 * (group + 1) + n), {FunctionKey(n), f_mods[group]}});
    for (int m = 3; m <= 7; ++m)
      for (const EditingKey& e : kEditing) t.push_back({e.numbered + std::to_string(m), {e.key, XtermModifiers(m)}});
    t.push_back({"kcbt", {K::kTab, kShift}});
    t.push_back({"kent", {K::kPadEnter, kNone}});
    // The keypad in transmit mode: its own keys, as the general SS3 forms give them.
    const std::pair<const char*, K> keypad[] = {
        {"ka1", K::kPad7},        {"ka2", K::kPad8},      {"ka3", K::kPad9},       {"kb1", K::kPad4},
        {"kb2", K::kPad5},        {"kbeg", K::kPad5},     {"kp5", K::kPad5},       {"kb3", K::kPad6},
        {"kc1", K::kPad1},        {"kc2", K::kPad2},      {"kc3", K::kPad3},       {"kpZRO", K::kPad0},
        {"kpDOT", K::kPadPoint},  {"kpADD", K::kPadPlus}, {"kpSUB", K::kPadMinus}, {"kpMUL", K::kPadTimes},
        {"kpDIV", K::kPadDivide},
    };
    for (const auto& [name, key] : keypad) t.push_back({name, {key, kNone}});
    // The vt220's Find and Select, where a PC has Home and End.
    t.push_back({"kfnd", {K::kHome, kNone}});
    t.push_back({"kslt", {K::kEnd, kNone}});
    return t;
  }();
  return table;
}

std::span<const KeySequence> KnownSequences() {
  static const std::vector<KeySequence> known = MakeKnown();
  return known;
}

std::vector<KeySequence> KeySequencesOf(const std::function<std::string(const char*)>& lookup) {
  std::vector<KeySequence> out;
  std::set<std::string> seen;
  const auto add = [&](const std::string& bytes, const ModifiedKey& key) {
    if (bytes.size() >= 2 && bytes[0] == '\x1b' && seen.insert(bytes).second) out.push_back({bytes, key});
  };
  // The vt220's numbering (kf13 is ESC [ 25 ~: rxvt, the Linux console):
  // its F13 to F20 are what Shift gives with F3 to F10 (with F1 and F2,
  // Shift gives F11 and F12).
  if (lookup("kf13") == "\x1b[25~")
    for (int n = 13; n <= 20; ++n) add(lookup(("kf" + std::to_string(n)).c_str()), {FunctionKey(n - 10), kShift});
  for (const KeyCapability& c : KeyCapabilities()) add(lookup(c.name.c_str()), c.key);
  for (const KeySequence& s : KnownSequences()) add(s.bytes, s.key);
  return out;
}

}  // namespace hosts::terminal
