// The page's coach: a rated hand in a few sentences a player reads (or hears
// from a screen reader) under the screen: the totals, the points the mistakes
// gave up, the costliest placements with the box the expert would have chosen
// and what each box did to its lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "expert/rating.h"

namespace expert {

// The placements told one by one; the rest are summed up.
inline constexpr int kCoachPlacements = 3;

// The seed the coach rates at: the one talven-expert rate gives a record file
// holding that hand alone at its default seed, so that both say the same.
uint64_t CoachSeed();

// A hand as the game hands it over: the cards (suit * 100 + rank) in dealt
// order and the box (1..25) of each. False, with out untouched, unless they
// are 25 different cards in 25 different boxes.
bool PlayedFromGame(const int16_t* cards, const int16_t* boxes, PlayedHand* out);

// "the ace of spades", "the ten of hearts"
std::string CardWords(int card);

// The sentences: the totals first, then the points given up, then each of the
// costliest mistakes (at most kCoachPlacements), then the others' sum.
std::vector<std::string> CoachSentences(const PlayedHand& hand, const HandRating& rating);

}  // namespace expert
