// talven-coach.wasm: the rating of a finished hand for the page's coach, run
// by its worker (coach_worker.js) off the page's thread. The worker writes the
// hand into coach_hand() and calls coach_rate(), which rates it on this one
// thread at the default strength and answers with the coach's sentences, one
// a line.
#include <emscripten.h>

#include <cstdint>
#include <string>

#include "expert/coach.h"
#include "expert/rating.h"

namespace {

int16_t hand_buffer[2 * expert::kBoxes];  // the cards, then the boxes, as the game has them
std::string answer;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int16_t* coach_hand() { return hand_buffer; }

// The sentences, each ending in a newline; empty when the hand is not 25
// different cards in 25 different boxes.
EMSCRIPTEN_KEEPALIVE const char* coach_rate() {
  answer.clear();
  expert::PlayedHand hand;
  if (!expert::PlayedFromGame(hand_buffer, hand_buffer + expert::kBoxes, &hand)) return answer.c_str();
  expert::RatingOptions options;
  options.seed = expert::CoachSeed();
  for (const std::string& sentence : expert::CoachSentences(hand, expert::RateHand(hand, options)))
    answer += sentence + "\n";
  return answer.c_str();
}

}  // extern "C"
