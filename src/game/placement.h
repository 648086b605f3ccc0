// The card placement turn: dealing the 25 cards of a hand, the box-number
// entry, and drawing one card box.
#pragma once

#include "run/run.h"

namespace talven {

void DealHand();
void ReadGridNumber();
// column, row: the top-left cell of the box interior.
void DrawCardBox(int column, int row, Card card, bool hideable);

}  // namespace talven
