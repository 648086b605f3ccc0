// The fixed screens: the title screen and credit page, the two rules pages and
// the board, composed into screen buffers once at the opening.
#pragma once

namespace talven {

void ShowOpening();
// true: the grid picture into rules page 1; false: the whole board.
void BuildGridScreen(bool rulesPage);
void ShowRules(bool save);

}  // namespace talven
