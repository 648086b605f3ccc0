/*
 * Turns a recorded hand and its file's options into the input of the expert's rating, with a seed
 * that depends on the hand's line.
 */
#include "tools/expert/rate.h"

#include "expert/cards.h"
#include "expert/random.h"

namespace expert_tool {

uint64_t HandSeed(uint64_t seed, int line) { return expert::Mix(seed, static_cast<uint64_t>(line)); }

expert::RatingOptions RatingFor(const RateOptions& options, const HandRecord& hand) {
  expert::RatingOptions r;
  r.strength = options.strength;
  r.search = options.search;
  r.think_ms = options.think_ms;
  r.seed = HandSeed(options.seed, hand.line);
  r.plays = options.plays;
  return r;
}

expert::PlayedHand Played(const HandRecord& hand) {
  expert::PlayedHand p;
  for (int n = 0; n < expert::kBoxes; ++n) {
    p.cards[n] = static_cast<uint8_t>(expert::FromGameCard(hand.cards[n]));
    // Recorded boxes count from 1 and the rating's from 0, so 25 becomes 24.
    p.boxes[n] = static_cast<uint8_t>(hand.boxes[n] - 1);
  }
  return p;
}

}  // namespace expert_tool
