#include "hosts/common/utf8.h"

namespace hosts {

Utf8Decoder::Step Utf8Decoder::Feed(uint8_t byte) {
  if (left_ > 0) {
    if (byte < low_ || byte > high_) {
      left_ = 0;
      return Step::kBroken;
    }
    code_point_ = code_point_ << 6 | (byte & 0x3F);
    low_ = 0x80;
    high_ = 0xBF;
    return --left_ == 0 ? Step::kCharacter : Step::kMore;
  }
  if (byte < 0x80) {
    code_point_ = byte;
    return Step::kCharacter;
  }
  // The lead byte: how many bytes follow, and where the second may lie so
  // that the form is the shortest and the character a scalar value.
  low_ = 0x80;
  high_ = 0xBF;
  if (byte >= 0xC2 && byte <= 0xDF) {
    left_ = 1;
    code_point_ = byte & 0x1F;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    left_ = 2;
    code_point_ = byte & 0x0F;
    if (byte == 0xE0) low_ = 0xA0;   // no overlong form
    if (byte == 0xED) high_ = 0x9F;  // no surrogate
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    left_ = 3;
    code_point_ = byte & 0x07;
    if (byte == 0xF0) low_ = 0x90;   // no overlong form
    if (byte == 0xF4) high_ = 0x8F;  // nothing past U+10FFFF
  } else {
    return Step::kInvalid;  // a continuation byte, C0, C1 or F5 to FF
  }
  return Step::kMore;
}

bool NextCodePoint(std::string_view text, size_t& at, char32_t* out) {
  Utf8Decoder decoder;
  while (at < text.size()) {
    switch (decoder.Feed(static_cast<uint8_t>(text[at]))) {
      case Utf8Decoder::Step::kMore: ++at; break;
      case Utf8Decoder::Step::kCharacter:
        ++at;
        *out = decoder.code_point();
        return true;
      case Utf8Decoder::Step::kInvalid: ++at; return false;
      case Utf8Decoder::Step::kBroken: return false;  // the byte that broke it off is the next piece's
    }
  }
  return false;  // cut off at the end
}

}  // namespace hosts
