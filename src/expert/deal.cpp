/*
 * Shuffles a deck reproducibly from a seed and deal number, then plays its first 25 cards through
 * a chooser.
 */
#include "expert/deal.h"

#include <numeric>
#include <utility>

#include "expert/random.h"

namespace expert {

Deal DealCards(uint64_t seed, uint64_t number) {
  std::array<uint8_t, kCards> deck;
  std::iota(deck.begin(), deck.end(), uint8_t{0});
  Random random(Mix(seed, number));
  for (uint32_t i = kCards - 1; i > 0; --i) std::swap(deck[i], deck[random.Below(i + 1)]);
  Deal deal;
  std::copy(deck.begin(), deck.begin() + kBoxes, deal.begin());
  return deal;
}

Grid PlayDeal(const Deal& deal, const Chooser& choose) {
  Board board;
  // The chooser must return an empty box, since Place overwrites and counts down regardless.
  for (int move = 0; move < kBoxes; ++move) board.Place(choose(board, deal[move], move), deal[move]);
  return board.grid;
}

}  // namespace expert
