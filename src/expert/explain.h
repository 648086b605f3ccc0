// What a placement did to the lines through its box, in words a player reads:
// "made a straight flush in row 1 (100 points)", "kept row 2's flush draw",
// "broke column 4's straight draw", "left row 3 a bust".
// talven-expert rate and the page's coach both say it so.
#pragma once

#include <string>
#include <vector>

#include "expert/board.h"

namespace expert {

// "row 1" to "row 5", "column 1" to "column 5", "diagonal 1-25", "diagonal 5-21".
std::string LineName(int line);

// "box 7 (row 2, column 2)"
std::string BoxName(int box);

enum class Tense { kPast, kWouldHave };

// What card (0..51) put into box (0..24, empty) of grid did to each line
// through the box, one phrase a line that changed anything worth a word.
std::vector<std::string> Effects(const Grid& grid, int box, int card, Tense tense);

// phrases joined by commas and a last "and".
std::string Join(const std::vector<std::string>& phrases);

}  // namespace expert
