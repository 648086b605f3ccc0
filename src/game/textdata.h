// The program's text data: one ordered list of texts read from its start, with
// one reading position for the run that can be set back to two marks.
#pragma once

#include <string>

namespace talven {

inline constexpr int kPointListMark = 31;   // the point list, from "Straight Flush"
inline constexpr int kCreditTextMark = 50;  // the notices of the credit page

// The next text; the position moves on by one.
std::string ReadText();
void RestoreText(int mark);

}  // namespace talven
