// Rating a recorded hand: for each card, the expert's box and the expected
// points that the player's box gave up from the same position; the expert's
// own play of the same cards; and both totals taken apart.
//
// The expected values are those of playing on by the rollout policy. With A
// the value after the player's box, B that of the best box and G that of the
// policy's box when the next card comes, a total is B of the first card, less
// what the choices gave up (B - A at each card), plus the luck of each draw (G
// of the next card less A of this one, nothing on average), plus the margin by
// which the search beats its own policy at each card (B - G): the sum
// telescopes to the total exactly.
#pragma once

#include <array>
#include <cstdint>

#include "expert/expert.h"
#include "tools/expert/records.h"

namespace expert_tool {

struct RateOptions {
  int strength = expert::kDefaultStrength;
  expert::Search search = expert::Search::kAdaptive;
  double think_ms = 0.0;
  uint64_t seed = 1;
};

struct CardRating {
  int16_t card = 0;              // the game's number
  int player_box = 0;            // 1..25
  int expert_box = 0;            // 1..25
  double player_expected = 0.0;  // expected final total after the player's box
  double expert_expected = 0.0;  // after the expert's
  double given_up = 0.0;         // expert_expected - player_expected
  int policy_box = 0;            // the rollout policy's, 1..25
  double policy_expected = 0.0;
};

// The decisions of a hand share this seed: the file's seed mixed with the hand's line.
uint64_t HandSeed(uint64_t seed, int line);

// The n-th card (0..24) of the hand, from the position the player had made.
CardRating RateCard(const HandRecord& hand, int n, const RateOptions& options);

// The expert placing the hand's cards itself: its box for each (1..25) and its
// total. Its first decision is the rating's of the first card.
struct ExpertPlay {
  std::array<int, 25> boxes{};
  std::array<double, 25> expected{};         // of its box, at each card
  std::array<double, 25> policy_expected{};  // of the policy's box
  int total = 0;
};
ExpertPlay PlayHand(const HandRecord& hand, const RateOptions& options);

// A total taken apart: start - given_up + luck + margin.
struct Account {
  double given_up = 0.0;
  double luck = 0.0;
  double margin = 0.0;
};

struct HandRating {
  std::array<CardRating, 25> cards{};
  ExpertPlay expert;
  double start = 0.0;  // expected total when the first card came
  Account player, by_expert;
};
HandRating Reconcile(const HandRecord& hand, const std::array<CardRating, 25>& cards, const ExpertPlay& expert);

}  // namespace expert_tool
