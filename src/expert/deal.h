// Deals for measuring players, and the playing of one deal. A deal is the first
// 25 cards of a deck shuffled by Fisher-Yates (from the last position down, each
// swapped with a uniform position at or below it) with the random stream
// Mix(seed, deal number): every player gets the same deals from the same seed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "expert/board.h"

namespace expert {

using Deal = std::array<uint8_t, kBoxes>;  // cards in dealt order

Deal DealCards(uint64_t seed, uint64_t number);

// Chooses the box (0..24, empty) for card, the move-th card of the deal (0..24).
using Chooser = std::function<int(const Board& board, int card, int move)>;

// The full grid after each card of the deal went where the chooser said.
Grid PlayDeal(const Deal& deal, const Chooser& choose);

}  // namespace expert
