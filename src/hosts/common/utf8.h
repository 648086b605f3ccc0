// UTF-8 as the hosts receive it: a window system's typed text, a browser's key
// value, a terminal's bytes. Only well-formed UTF-8 gives characters: no
// overlong forms, no surrogates, nothing past U+10FFFF. A byte that breaks a
// character off ends it; the bytes so far are dropped, as a malformed piece
// is, and that byte starts afresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hosts {

// Decodes one byte at a time, for input that arrives in pieces.
class Utf8Decoder {
 public:
  enum class Step {
    kMore,       // the byte began or continued a character
    kCharacter,  // the byte completed one: code_point()
    kInvalid,    // the byte starts no character: it is dropped
    kBroken,     // the byte cannot go on with the character begun: that
                 // character is dropped, the byte is not taken (feed it again)
  };
  Step Feed(uint8_t byte);
  char32_t code_point() const { return code_point_; }
  // A character begun and not yet complete.
  bool pending() const { return left_ > 0; }
  void Reset() { left_ = 0; }

 private:
  char32_t code_point_ = 0;
  int left_ = 0;        // continuation bytes still to come
  uint8_t low_ = 0x80;  // the range of the next continuation byte
  uint8_t high_ = 0xBF;
};

// The next character of text from byte at, which moves past what it took.
// False for a malformed piece (at then moves past it); at must be before the
// end.
bool NextCodePoint(std::string_view text, size_t& at, char32_t* out);

}  // namespace hosts
