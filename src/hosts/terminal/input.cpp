#include "hosts/terminal/input.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "hosts/common/cp437.h"
#include "hosts/common/keymap.h"

namespace hosts::terminal {

namespace {

using K = NamedKey;

// CSI n ~ : the vt220 editing and function keys, by n.
struct TildeEntry {
  int n;
  NamedKey key;
};
//                                       n  key
constexpr std::array<TildeEntry, 20> kTilde = {{
    {1, K::kHome}, {2, K::kInsert}, {3, K::kDelete}, {4, K::kEnd},  {5, K::kPageUp}, {6, K::kPageDown}, {7, K::kHome},
    {8, K::kEnd},  {11, K::kF1},    {12, K::kF2},    {13, K::kF3},  {14, K::kF4},    {15, K::kF5},      {17, K::kF6},
    {18, K::kF7},  {19, K::kF8},    {20, K::kF9},    {21, K::kF10}, {23, K::kF11},   {24, K::kF12},
}};

// SS3 and a final byte: the numeric keypad in application mode. These are
// the keypad's own keys, as the window and the page give them.
struct KeypadEntry {
  uint8_t final_byte;
  NamedKey key;
};
constexpr std::array<KeypadEntry, 16> kKeypad = {{
    {'M', K::kPadEnter},
    {'j', K::kPadTimes},
    {'k', K::kPadPlus},
    {'m', K::kPadMinus},
    {'n', K::kPadPoint},
    {'o', K::kPadDivide},
    {'p', K::kPad0},
    {'q', K::kPad1},
    {'r', K::kPad2},
    {'s', K::kPad3},
    {'t', K::kPad4},
    {'u', K::kPad5},
    {'v', K::kPad6},
    {'w', K::kPad7},
    {'x', K::kPad8},
    {'y', K::kPad9},
}};

// The final byte shared by CSI and SS3 forms: cursor keys, Home/End, F1-F4.
bool LetterKey(uint8_t final_byte, NamedKey* key) {
  switch (final_byte) {
    case 'A': *key = K::kUp; return true;
    case 'B': *key = K::kDown; return true;
    case 'C': *key = K::kRight; return true;
    case 'D': *key = K::kLeft; return true;
    case 'H': *key = K::kHome; return true;
    case 'F': *key = K::kEnd; return true;
    case 'P': *key = K::kF1; return true;
    case 'Q': *key = K::kF2; return true;
    case 'R': *key = K::kF3; return true;
    case 'S': *key = K::kF4; return true;
    default: return false;
  }
}

// Control codes 28 to 31 with the scan codes of the keys a PC types them with.
constexpr std::array<pc::Key, 4> kControlPunctuation = {{
    {0x1C, 0x2B},  // Ctrl-backslash
    {0x1D, 0x1B},  // Ctrl-]
    {0x1E, 0x07},  // Ctrl-6
    {0x1F, 0x0C},  // Ctrl-minus
}};

void Push(const ModifiedKey& k, std::vector<pc::Key>& keys) {
  if (pc::Key key; KeyFor(k.key, k.mods, &key)) keys.push_back(key);
}

// The modifiers of a sequence's parameters: xterm's in the second ("1;5"),
// or in the only one of an SS3 form ("5").
Modifiers ParameterModifiers(std::string_view params, bool only_one_is_modifiers) {
  const size_t semi = params.find(';');
  std::string_view field = semi != std::string_view::npos ? params.substr(semi + 1)
                           : only_one_is_modifiers        ? params
                                                          : std::string_view();
  int n = 0;
  std::from_chars(field.data(), field.data() + field.size(), n);
  return XtermModifiers(n);
}

}  // namespace

InputParser::InputParser(bool utf8, std::vector<KeySequence> sequences)
    : utf8_(utf8), sequences_(std::move(sequences)) {
  std::sort(sequences_.begin(), sequences_.end(),
            [](const KeySequence& a, const KeySequence& b) { return a.bytes < b.bytes; });
}

void InputParser::StartMatching() {
  state_ = State::kEscape;
  matching_ = !sequences_.empty();
  since_esc_ = "\x1b";
}

void InputParser::Match(uint8_t b, std::vector<pc::Key>& keys) {
  since_esc_ += static_cast<char>(b);
  const auto at = std::lower_bound(sequences_.begin(), sequences_.end(), since_esc_,
                                   [](const KeySequence& s, const std::string& bytes) { return s.bytes < bytes; });
  if (at != sequences_.end() && at->bytes == since_esc_) {
    matching_ = false;
    state_ = State::kGround;
    Push(at->key, keys);
    return;
  }
  if (at != sequences_.end() && at->bytes.compare(0, since_esc_.size(), since_esc_) == 0) return;  // more to come
  Unmatched(keys);
}

void InputParser::Unmatched(std::vector<pc::Key>& keys) {
  matching_ = false;
  const std::string rest = since_esc_.substr(1);
  state_ = State::kEscape;
  for (char c : rest) Byte(static_cast<uint8_t>(c), keys);
}

void InputParser::Feed(std::string_view bytes, int64_t now_ms, std::vector<pc::Key>& keys) {
  Tick(now_ms, keys);
  for (char c : bytes) Byte(static_cast<uint8_t>(c), keys);
  last_byte_ms_ = now_ms;
}

void InputParser::Tick(int64_t now_ms, std::vector<pc::Key>& keys) {
  if (state_ == State::kGround || now_ms - last_byte_ms_ < kEscDelayMs) return;
  // Part of none of the terminal's sequences: what came is read as it is
  // (an Esc inside starts a match of its own, left as late as the first).
  while (matching_) Unmatched(keys);
  if (state_ == State::kGround) return;
  if (state_ == State::kEscape) keys.push_back(KeyFor(K::kEscape));
  // Anything else left unfinished is a fragment of a sequence: dropped whole.
  state_ = State::kGround;
  params_.clear();
}

int64_t InputParser::Deadline() const { return state_ == State::kGround ? -1 : last_byte_ms_ + kEscDelayMs; }

void InputParser::Byte(uint8_t b, std::vector<pc::Key>& keys) {
  if (matching_) {
    Match(b, keys);
    return;
  }
  switch (state_) {
    case State::kGround: Ground(b, keys); return;

    case State::kEscape:
      if (b == '[') {
        state_ = State::kCsi;
        params_.clear();
        return;
      }
      if (b == 'O') {
        state_ = State::kSs3;
        params_.clear();
        return;
      }
      if (b == 0x1B) {  // Esc Esc: the first was the key itself
        keys.push_back(KeyFor(K::kEscape));
        StartMatching();
        return;
      }
      state_ = State::kGround;
      if (b >= 0x80) {  // Alt with a non-ASCII character: the character alone
        Ground(b, keys);
        return;
      }
      if (pc::Key alt; KeyForAlt(b, &alt)) keys.push_back(alt);
      return;  // other Alt combinations: swallowed

    case State::kCsi:
      // rxvt ends its Shift forms of ESC [ n ~ with $, which ECMA-48 would
      // have be an intermediate byte.
      if (b == '$' && !params_.empty() && params_.find_first_not_of("0123456789") == std::string::npos) {
        state_ = State::kGround;
        FinishCsi(b, keys);
        return;
      }
      if (b >= 0x20 && b <= 0x3F) {  // parameter and intermediate bytes
        if (params_.size() < 32) params_ += static_cast<char>(b);
        return;
      }
      if (b >= 0x40 && b <= 0x7E) {
        if (b == '[' && params_.empty()) {
          state_ = State::kLinuxFunction;
          return;
        }
        state_ = State::kGround;
        FinishCsi(b, keys);
        return;
      }
      // A control byte breaks the sequence off: what came so far is dropped.
      state_ = State::kGround;
      Ground(b, keys);
      return;

    case State::kSs3:
      if (b >= 0x20 && b <= 0x3F) {  // modifier digits some terminals put here
        if (params_.size() < 32) params_ += static_cast<char>(b);
        return;
      }
      state_ = State::kGround;
      if (b >= 0x40 && b <= 0x7E) {
        FinishSs3(b, keys);
        return;
      }
      Ground(b, keys);
      return;

    case State::kLinuxFunction:  // Esc [ [ A..E: F1 to F5 of the Linux console
      state_ = State::kGround;
      if (b >= 'A' && b <= 'E') {
        keys.push_back(KeyFor(static_cast<NamedKey>(static_cast<int>(K::kF1) + (b - 'A'))));
        return;
      }
      if (b < 0x20 || b == 0x7F) Ground(b, keys);
      return;

    case State::kUtf8:
      switch (decoder_.Feed(b)) {
        case Utf8Decoder::Step::kMore: return;
        case Utf8Decoder::Step::kCharacter:
          state_ = State::kGround;
          Character(decoder_.code_point(), keys);
          return;
        case Utf8Decoder::Step::kInvalid:
        case Utf8Decoder::Step::kBroken:  // broken character: dropped, the byte starts afresh
          state_ = State::kGround;
          Ground(b, keys);
          return;
      }
      return;
  }
}

void InputParser::Ground(uint8_t b, std::vector<pc::Key>& keys) {
  switch (b) {
    case 0x1B: StartMatching(); return;
    case 0x0D:
    case 0x0A: keys.push_back(KeyFor(K::kEnter)); return;
    case 0x08:
    case 0x7F: keys.push_back(KeyFor(K::kBackspace)); return;
    case 0x00:  // Ctrl-@ is Ctrl-2 on a PC
      keys.push_back({0, 0x03});
      return;
    default: break;
  }
  if (b >= 0x1C && b <= 0x1F) {
    keys.push_back(kControlPunctuation[b - 0x1C]);
    return;
  }
  if (b < 0x80) {
    keys.push_back(KeyForCharacter(b));
    return;
  }
  if (!utf8_) {
    Character(b, keys);  // Latin-1
    return;
  }
  decoder_.Reset();
  // A stray continuation or an invalid lead byte is dropped.
  if (decoder_.Feed(b) == Utf8Decoder::Step::kMore) state_ = State::kUtf8;
}

void InputParser::Character(char32_t ch, std::vector<pc::Key>& keys) {
  // Typed on a PC with Alt and the keypad: the code, no scan code. Characters
  // that code page 437 has no code for cannot be typed there at all.
  const int code = UnicodeToCp437(ch);
  if (code >= 0x20 && code < 0x7F) keys.push_back(KeyForCharacter(static_cast<uint8_t>(code)));
  else if (code > 0) keys.push_back({static_cast<uint8_t>(code), 0});
}

void InputParser::FinishCsi(uint8_t final_byte, std::vector<pc::Key>& keys) {
  const std::string_view params = params_;  // cleared when the next sequence starts
  // Private forms (<, =, >, ? first) are replies and mouse reports, not keys.
  if (!params.empty() && params[0] >= 0x3C) return;
  // Intermediate bytes make it some other sequence.
  for (char c : params)
    if (c < 0x30) return;
  // The first parameter picks the key, a second one gives the modifiers.
  int first = 0;
  const size_t semi = params.find(';');
  const std::string_view head = params.substr(0, semi);
  if (!head.empty()) {
    auto [ptr, ec] = std::from_chars(head.data(), head.data() + head.size(), first);
    if (ec != std::errc() || ptr != head.data() + head.size()) return;
  }
  Modifiers mods = ParameterModifiers(params, false);
  // rxvt's forms of ESC [ n ~: Shift ($), Ctrl (^), Ctrl+Shift (@).
  if (final_byte == '$' || final_byte == '^' || final_byte == '@') {
    mods = {final_byte != '^', final_byte != '$', false};
    final_byte = '~';
  }
  if (final_byte == '~') {
    for (const TildeEntry& e : kTilde)
      if (e.n == first) {
        Push({e.key, mods}, keys);
        return;
      }
    return;
  }
  if (final_byte == 'Z') {  // Shift-Tab
    keys.push_back({0, 0x0F});
    return;
  }
  NamedKey key;
  if (first <= 1 && LetterKey(final_byte, &key)) Push({key, mods}, keys);
}

void InputParser::FinishSs3(uint8_t final_byte, std::vector<pc::Key>& keys) {
  NamedKey key;
  if (LetterKey(final_byte, &key)) {
    Push({key, ParameterModifiers(params_, true)}, keys);
    return;
  }
  for (const KeypadEntry& e : kKeypad)
    if (e.final_byte == final_byte) {
      keys.push_back(KeyFor(e.key));
      return;
    }
  // A VT keypad's comma: a PC's keypad has none, so it is the main block's.
  if (final_byte == 'l') keys.push_back(KeyForCharacter(','));
}

}  // namespace hosts::terminal
