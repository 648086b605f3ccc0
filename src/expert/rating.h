// Rating a hand a player placed: for each card, the expected points the
// player's box gave up against the expert's, with the standard error of that
// difference from the same rollouts for both boxes; a placement is a mistake
// only when its loss is clear of that noise (Judge). Then the expert places the
// same 25 cards itself several times, so that its result is a spread and not
// one sample.
//
// Everything here is a plain computation on one thread, with no input or
// output: the command line runs the parts of many hands on its threads, and a
// page's worker may rate one hand with RateHand.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "expert/expert.h"

namespace expert {

// A hand as it was played: the cards in dealt order (0..51) and the box
// (0..24) each went to.
struct PlayedHand {
  std::array<uint8_t, kBoxes> cards{};
  std::array<uint8_t, kBoxes> boxes{};
};

struct RatingOptions {
  int strength = kDefaultStrength;  // as SearchOptions::simulations
  Search search = Search::kAdaptive;
  double think_ms = 0.0;  // adaptive: a decision's time budget (0: none); the result then depends on speed
  uint64_t seed = 1;      // the hand's: every draw depends on it alone
  int plays = 7;          // the expert's own plays of the cards
};

// The rule. A loss of more than kMistakePoints that is more than kMistakeErrors
// standard errors is a mistake; a loss above the points but within the noise
// is a close call, measured again before it is judged; anything else is no
// mistake, a tie included.
inline constexpr double kMistakePoints = 1.0;
inline constexpr double kMistakeErrors = 3.0;
enum class Verdict { kNoMistake, kCloseCall, kMistake };
constexpr Verdict Judge(double given_up, double error) {
  if (!(given_up > kMistakePoints)) return Verdict::kNoMistake;
  return given_up > kMistakeErrors * error ? Verdict::kMistake : Verdict::kCloseCall;
}

// The rollouts a box gets when a loss is measured again (on fresh draws, so
// that the best box's luck in the first measure does not count twice), from
// the rollouts a box gets at the strength (with a time budget, the most the
// time gave a box).
int RecheckRollouts(int rollouts);

struct CardRating {
  int player_box = 0;            // 0..24
  int expert_box = 0;            // 0..24; the player's when the grid's symmetries make them equal
  double player_expected = 0.0;  // expected final total after the player's box
  double expert_expected = 0.0;  // after the expert's
  double given_up = 0.0;         // expert_expected - player_expected, never below 0
  // Its standard error with as many rollouts a box as the strength gives (or
  // the time budget gave), on the same draws for both boxes; 0 when the cards
  // to come were counted out.
  double error = 0.0;
  bool rechecked = false;  // measured again before it was judged
  bool mistake = false;
};

// The n-th card (0..24) from the position the player had made.
CardRating RateCard(const PlayedHand& hand, int n, const RatingOptions& options);

// The expert's play number k (0..plays-1) of the hand's cards, on its own draws.
struct ExpertPlay {
  std::array<uint8_t, kBoxes> boxes{};
  int total = 0;
};
ExpertPlay PlayCards(const PlayedHand& hand, int k, const RatingOptions& options);

struct HandRating {
  std::array<CardRating, kBoxes> cards{};
  int total = 0;          // the player's
  double given_up = 0.0;  // over the mistakes
  int mistakes = 0;
  std::vector<ExpertPlay> plays;  // in the order played
  int median_play = 0;            // the index of the play with the median total
  int expert_median = 0, expert_low = 0, expert_high = 0;
  // What the cards did: the player's total less the expert's median, with
  // what the mistakes cost given back.
  double cards_did = 0.0;
};

// The hand's rating from its cards' and the expert's plays (plays not empty).
HandRating Combine(const PlayedHand& hand, const std::array<CardRating, kBoxes>& cards, std::vector<ExpertPlay> plays);

// All of it on the calling thread: 25 cards, then options.plays plays.
HandRating RateHand(const PlayedHand& hand, const RatingOptions& options);

}  // namespace expert
