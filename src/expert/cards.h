// Cards as the expert counts them: an index 0 to 51, suit * 13 + rank, with
// suit 0 clubs to 3 spades and rank 0 ace to 12 king. Small indices make bit
// masks and tables cheap; the game's numbering (suit * 100 + rank) is
// converted at the edges.
#pragma once

#include <cstdint>

namespace expert {

inline constexpr int kCards = 52;
inline constexpr int kBoxes = 25;
inline constexpr int8_t kEmpty = -1;  // a box without a card

constexpr int RankOf(int card) { return card % 13; }
constexpr int SuitOf(int card) { return card / 13; }

// The game's card (suit 1..4 * 100 + rank 1..13) as an index; -1 for anything else.
constexpr int FromGameCard(int game) {
  const int suit = game / 100;
  const int rank = game - 100 * suit;
  if (game < 0 || suit < 1 || suit > 4 || rank < 1 || rank > 13) return -1;
  return (suit - 1) * 13 + rank - 1;
}

constexpr int16_t ToGameCard(int card) { return static_cast<int16_t>((SuitOf(card) + 1) * 100 + RankOf(card) + 1); }

}  // namespace expert
