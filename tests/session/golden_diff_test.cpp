// The short account a failing golden comparison prints.
#include "golden_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// A file that can't be opened gives an empty string, not an error, so a caller has to check for
// it.
std::string ReadTitle() {
  std::ifstream in(std::string(TALVEN_GOLDEN_DIR) + "/title.txt", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the n-th line (0-based) of a golden text.
std::string WithLine(const std::string& text, size_t n, const std::string& line) {
  std::istringstream in(text);
  std::string out;
  size_t i = 0;
  for (std::string l; std::getline(in, l); ++i) out += (i == n ? line : l) + "\n";
  return out;
}

std::string LineOf(const std::string& text, size_t n) {
  std::istringstream in(text);
  std::string l;
  for (size_t i = 0; i <= n; ++i) std::getline(in, l);
  return l;
}

TEST(GoldenDiff, NamesTheCellsThatDiffer) {
  const std::string title = ReadTitle();
  // Stops here on a missing golden file: the edits below need real rows, and replace at offset 2
  // throws on an empty string.
  ASSERT_FALSE(title.empty());
  // Row 1 is blank: a glyph put at column 3.
  std::string row1 = LineOf(title, 0);
  // Byte offset 2 is column 3 only because the blank row has one byte a cell; a UTF-8 glyph before
  // it would shift the two apart.
  row1.replace(2, 1, "X");
  // The attribute rows begin after the 25 glyph rows and the legend.
  std::string attrs1 = LineOf(title, 26);
  // Attribute rows have one letter a cell, so index 4 is column 5; the legend turns b into 1F.
  attrs1[4] = 'b';
  std::string blank_row(80, ' ');
  const struct {
    const char* what;
    std::string drawn;
    std::string expected_diff;
  } cases[] = {
      {"the same screen", title, ""},
      {"one glyph", WithLine(title, 0, row1),
       "1 cell differs (rows 1 to 1):\n  row 1, column 3: expected ' ' 1E, drawn 'X' 1E\n"},
      {"one attribute", WithLine(title, 26, attrs1),
       "1 cell differs (rows 1 to 1):\n  row 1, column 5: expected ' ' 1E, drawn ' ' 1F\n"},
      {"the cursor", WithLine(title, 51, "cursor 1,1 visible"),
       "  expected " + LineOf(title, 51) + ", drawn cursor 1,1 visible\n"},
      {"not a screen", "hello\n", "not both golden screens\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(session::GoldenDiff(title, c.drawn), c.expected_diff) << c.what;
}

TEST(GoldenDiff, TheSameColoursUnderOtherLettersAreTheSame) {
  const std::string title = ReadTitle();
  // Swap the legend's letters and every row's letters with it.
  std::string swapped;
  std::istringstream in(title);
  size_t i = 0;
  for (std::string l; std::getline(in, l); ++i) {
    // Only the legend and the attribute rows are swapped; an a or b among the glyphs or in the
    // cursor line is text and must stay.
    if (i >= 25 && i <= 50)
      for (char& ch : l) ch = ch == 'a' ? 'b' : ch == 'b' ? 'a' : ch;
    // Must follow the swap, which also garbles the legend line: "attributes" has become
    // "bttriautes", which the parser refuses.
    if (i == 25) l = "attributes b=1E a=1F";
    swapped += l + "\n";
  }
  // The legend written above holds only while the golden file uses exactly these two letters and
  // values.
  ASSERT_EQ(LineOf(title, 25), "attributes a=1E b=1F");
  EXPECT_EQ(session::GoldenDiff(title, swapped), "");
}

TEST(GoldenDiff, AWholeScreenWrongShowsACountAndTheFirstCells) {
  const std::string title = ReadTitle();
  std::string drawn = title;
  for (size_t row = 0; row < 25; ++row) drawn = WithLine(drawn, row, std::string(80, '#'));
  const std::string diff = session::GoldenDiff(title, drawn, 3);
  EXPECT_EQ(diff.substr(0, diff.find('\n')), "2000 cells differ (rows 1 to 25), the first 3:");
  // One heading and three cells; the cursor line is unchanged and adds no fifth.
  EXPECT_EQ(std::count(diff.begin(), diff.end(), '\n'), 4);
}

}  // namespace
