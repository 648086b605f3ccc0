/*
 * Checks strict UTF-8 decoding in two ways: over whole strings, where a helper collects the
 * characters and marks malformed pieces with a 0, and byte by byte through the decoder, whose
 * answer to a byte says whether a character is ready, more is needed or the input is bad.
 */
#include "hosts/common/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every character of the text, and each malformed piece as a 0.
std::vector<char32_t> Decode(std::string_view text) {
  std::vector<char32_t> out;
  // The call moves at forward itself, past malformed text as well, or the loop would not end.
  for (size_t at = 0; at < text.size();) {
    char32_t ch = 0;
    out.push_back(hosts::NextCodePoint(text, at, &ch) ? ch : 0);
  }
  return out;
}

TEST(Utf8, WellFormedAndMalformedText) {
  // Literals such as "\x80" "a" are split because the hex escape would take the a as another
  // digit.
  const struct {
    const char* name;
    std::string text;
    std::vector<char32_t> want;
  } cases[] = {
      {"ASCII", "aZ", {'a', 'Z'}},
      {"two bytes", "\xc3\xa9", {0xE9}},
      {"three bytes", "\xe2\x94\x80", {0x2500}},
      {"four bytes", "\xf0\x9f\x98\x80", {0x1F600}},
      {"the highest", "\xf4\x8f\xbf\xbf", {0x10FFFF}},
      {"the lowest of three bytes", "\xe0\xa0\x80", {0x800}},
      {"stray continuation",
       "\x80"
       "a",
       {0, 'a'}},
      {"overlong two bytes", "\xc0\xaf", {0, 0}},
      {"overlong three bytes", "\xe0\x80\xaf", {0, 0, 0}},
      {"overlong four bytes", "\xf0\x80\x80\xaf", {0, 0, 0, 0}},
      {"surrogate", "\xed\xa0\x80", {0, 0, 0}},
      {"past U+10FFFF", "\xf4\x90\x80\x80", {0, 0, 0, 0}},
      {"no lead above F4", "\xf5\x80", {0, 0}},
      {"broken off by ASCII",
       "\xe2\x94"
       "a",
       {0, 'a'}},
      {"broken off by a lead", "\xc3\xe2\x94\x80", {0, 0x2500}},
      {"cut off at the end", "a\xe2\x94", {'a', 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.text), c.want) << c.name;
}

TEST(Utf8, TheDecoderTakesOneByteAtATime) {
  using Step = hosts::Utf8Decoder::Step;
  hosts::Utf8Decoder d;
  EXPECT_EQ(d.Feed(0xE2), Step::kMore);
  EXPECT_TRUE(d.pending());
  EXPECT_EQ(d.Feed(0x99), Step::kMore);
  EXPECT_EQ(d.Feed(0xA5), Step::kCharacter);
  // E2 99 A5 carry 2, 0x19 and 0x25: 0x2000 + 0x640 + 0x25 = 0x2665.
  EXPECT_EQ(d.code_point(), U'\u2665');
  EXPECT_FALSE(d.pending());
  EXPECT_EQ(d.Feed(0xC3), Step::kMore);
  EXPECT_EQ(d.Feed('x'), Step::kBroken) << "the byte is not taken";
  EXPECT_FALSE(d.pending());
  EXPECT_EQ(d.Feed('x'), Step::kCharacter);
  EXPECT_EQ(d.code_point(), U'x');
  // A continuation byte with nothing pending is kInvalid; kBroken is for a sequence cut short.
  EXPECT_EQ(d.Feed(0xBF), Step::kInvalid);
}

}  // namespace
