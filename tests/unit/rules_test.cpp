// The rules of scoring as the game states them to the player: the points of
// the rules page, and the twelve lines as the score sheet names them (five
// across, five down, the two diagonals). The expert reads the same tables.
#include "scoring/rules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "game/talven.h"
#include "game/textdata.h"

namespace {

// The hand names, the first nine texts of the program.
std::array<std::string, 10> HandNames() {
  std::array<std::string, 10> names;
  talven::RestoreText(0);
  for (int c = 1; c <= scoring::kHandClasses; ++c) names[c] = talven::ReadText();
  return names;
}

TEST(Rules, ThePointTableIsTheRulesPagesList) {
  const std::array<std::string, 10> names = HandNames();
  talven::RestoreText(talven::kPointListMark);
  std::set<int> listed;
  for (int i = 0; i < scoring::kHandClasses; ++i) {
    const std::string line = talven::ReadText();  // "Flush                  25"
    const size_t end = line.find_last_not_of("0123456789");
    ASSERT_NE(end, std::string::npos) << line;
    const std::string name = line.substr(0, line.find_last_not_of(' ', end) + 1);
    const int points = std::atoi(line.c_str() + end + 1);
    int c = 0;
    for (int k = 1; k <= scoring::kHandClasses; ++k)
      if (name == names[k] || name == "One " + names[k]) c = k;
    ASSERT_NE(c, 0) << "the rules page lists \"" << name << "\", no hand class";
    EXPECT_EQ(scoring::kPointTable[c], points) << names[c];
    listed.insert(c);
  }
  EXPECT_EQ(listed.size(), 9u) << "the rules page lists every class once";
  EXPECT_EQ(scoring::kPointTable[0], 0);
}

TEST(Rules, TheTwelveLinesAreTheRowsTheColumnsAndTheDiagonals) {
  std::array<scoring::LineOfBoxes, scoring::kLineCount> want{};
  for (int i = 0; i < 5; ++i)
    for (int k = 0; k < 5; ++k) {
      want[scoring::kFirstRow + i][k] = 5 * i + k + 1;     // row i + 1: left to right
      want[scoring::kFirstColumn + i][k] = i + 5 * k + 1;  // column i + 1: top to bottom
    }
  for (int k = 0; k < 5; ++k) {
    want[scoring::kFirstDiagonal][k] = 1 + 6 * k;      // 1, 7, 13, 19, 25
    want[scoring::kFirstDiagonal + 1][k] = 5 + 4 * k;  // 5, 9, 13, 17, 21
  }
  for (int l = 0; l < scoring::kLineCount; ++l) EXPECT_EQ(scoring::kLines[l], want[l]) << "line " << l;
}

}  // namespace
