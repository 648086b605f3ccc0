// Hand evaluation: the class of five cards as a poker hand.
#pragma once

#include <array>
#include <cstdint>

#include "scoring/rules.h"

namespace scoring {

// Positions 1 to 5 hold the cards (suit * 100 + rank); position 0 is unused.
using Hand = std::array<int16_t, 6>;

int16_t EvaluateHand(const Hand& hand);

}  // namespace scoring
