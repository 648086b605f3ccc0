// Rating a recorded hand: for each card, the expert's box and the expected
// points that the player's box gave up from the same position; and the
// expert's own total on the same cards.
#pragma once

#include <array>
#include <cstdint>

#include "tools/expert/records.h"

namespace expert_tool {

struct CardRating {
  int16_t card = 0;        // the game's number
  int player_box = 0;      // 1..25
  int expert_box = 0;      // 1..25
  double player_expected = 0.0;  // expected final total after the player's box
  double expert_expected = 0.0;  // after the expert's
  double given_up = 0.0;         // expert_expected - player_expected, never below 0
};

// The decisions of a hand share this seed: the file's seed mixed with the hand's line.
uint64_t HandSeed(uint64_t seed, int line);

// The n-th card (0..24) of the hand, from the position the player had made.
CardRating RateCard(const HandRecord& hand, int n, int strength, uint64_t hand_seed);

// The total the expert makes placing the hand's cards itself.
int ExpertTotal(const HandRecord& hand, int strength, uint64_t hand_seed);

}  // namespace expert_tool
