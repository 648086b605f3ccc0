// Code page 437 as Unicode: every one of the 256 codes as its glyph, the
// control codes 0 to 31 and 127 included, so no byte ever reaches a terminal as
// a control sequence.
#pragma once

#include <cstdint>
#include <string>

namespace hosts {

char32_t Cp437ToUnicode(uint8_t code);
// The code page 437 code of a Unicode character, or -1 when it has none.
int UnicodeToCp437(char32_t ch);
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace hosts
