// Hand evaluation: the class of five cards as a poker hand.
#pragma once

#include <array>
#include <cstdint>

namespace scoring {

enum HandClass : int16_t {
  kBust = 1,
  kPair = 2,
  kTwoPair = 3,
  kThreeOfAKind = 4,
  kStraight = 5,
  kFlush = 6,
  kFullHouse = 7,
  kFourOfAKind = 8,
  kStraightFlush = 9,
};

// Positions 1 to 5 hold the cards (suit * 100 + rank); position 0 is unused.
using Hand = std::array<int16_t, 6>;

int16_t EvaluateHand(const Hand& hand);

}  // namespace scoring
