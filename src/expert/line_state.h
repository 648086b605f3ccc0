// A line being filled, kept as bit masks so that adding a card and naming the
// line's state cost a few operations. The state's id abstracts what matters for
// its future: the multiset of rank counts, whether a flush is still possible,
// and in how many five-rank windows the cards still fit a straight.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "expert/cards.h"
#include "expert/evaluator.h"

namespace expert {

// Rank-count patterns of up to five cards, by how many ranks are held once,
// twice, three and four times.
struct Pattern {
  int ones, twos, threes, fours;
  constexpr int Cards() const { return ones + 2 * twos + 3 * threes + 4 * fours; }
  constexpr bool Distinct() const { return twos == 0 && threes == 0 && fours == 0; }
};

inline constexpr int kPatternCount = 18;
inline constexpr std::array<Pattern, kPatternCount> kPatterns = {{
    {0, 0, 0, 0},                                             // no card
    {1, 0, 0, 0},                                             // 1
    {2, 0, 0, 0}, {0, 1, 0, 0},                               // 2
    {3, 0, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 0},                 // 3
    {4, 0, 0, 0}, {2, 1, 0, 0}, {0, 2, 0, 0}, {1, 0, 1, 0},   // 4
    {0, 0, 0, 1},                                             //
    {5, 0, 0, 0}, {3, 1, 0, 0}, {1, 2, 0, 0}, {2, 0, 1, 0},   // 5
    {0, 1, 1, 0}, {1, 0, 0, 1},                               //
}};

constexpr int FindPattern(const Pattern& p) {
  for (int i = 0; i < kPatternCount; ++i)
    if (kPatterns[i].ones == p.ones && kPatterns[i].twos == p.twos &&
        kPatterns[i].threes == p.threes && kPatterns[i].fours == p.fours)
      return i;
  return 0;  // not reached for five cards or fewer
}

// kNextPattern[p][c]: the pattern after adding a card whose rank was held c times.
constexpr std::array<std::array<uint8_t, 4>, kPatternCount> MakeNextPattern() {
  std::array<std::array<uint8_t, 4>, kPatternCount> next{};
  for (int i = 0; i < kPatternCount; ++i) {
    const Pattern p = kPatterns[i];
    if (p.Cards() == 5) continue;
    const Pattern added[4] = {{p.ones + 1, p.twos, p.threes, p.fours},
                              {p.ones - 1, p.twos + 1, p.threes, p.fours},
                              {p.ones, p.twos - 1, p.threes + 1, p.fours},
                              {p.ones, p.twos, p.threes - 1, p.fours + 1}};
    for (int c = 0; c < 4; ++c) {
      const Pattern& q = added[c];
      if (q.ones >= 0 && q.twos >= 0 && q.threes >= 0) next[i][c] = static_cast<uint8_t>(FindPattern(q));
    }
  }
  return next;
}
inline constexpr auto kNextPattern = MakeNextPattern();

// How many of the ten straights (ace-low to ace-high) hold every rank of the mask.
constexpr std::array<uint8_t, 8192> MakeWindows() {
  std::array<uint8_t, 8192> windows{};
  for (uint32_t mask = 0; mask < 8192; ++mask) {
    int n = 0;
    for (int start = 0; start < 10; ++start) {
      uint32_t w = 0x1Fu << start;
      if (start == 9) w = 0x1E01;  // 10 to king and the ace
      n += (mask & ~w) == 0;
    }
    windows[mask] = static_cast<uint8_t>(n);
  }
  return windows;
}
inline constexpr auto kWindows = MakeWindows();

// Ids of line states: pattern x flush still possible x straight windows (0..3).
inline constexpr int kLineIds = kPatternCount * 2 * 4;

struct Line {
  uint64_t counts = 0;   // four bits per rank: how many of that rank
  uint16_t ranks = 0;    // bit per rank held
  uint8_t suits = 0;     // bit per suit held
  uint8_t pattern = 0;

  constexpr int Cards() const { return kPatterns[pattern].Cards(); }

  constexpr Line With(int card) const {
    Line l = *this;
    const int rank = RankOf(card);
    const int held = static_cast<int>((counts >> (4 * rank)) & 15);
    l.counts += uint64_t{1} << (4 * rank);
    l.ranks = static_cast<uint16_t>(ranks | (1u << rank));
    l.suits = static_cast<uint8_t>(suits | (1u << SuitOf(card)));
    l.pattern = kNextPattern[pattern][held];
    return l;
  }

  constexpr int Id() const {
    const int flush = (suits & (suits - 1)) == 0;  // at most one suit
    int straight = 0;
    if (kPatterns[pattern].Distinct()) straight = kWindows[ranks] < 3 ? kWindows[ranks] : 3;
    return (pattern * 2 + flush) * 4 + straight;
  }
};

// The class of a full line's state id, or 0 while the line is not full.
constexpr std::array<uint8_t, kLineIds> MakeClassOfId() {
  std::array<uint8_t, kLineIds> classes{};
  for (int id = 0; id < kLineIds; ++id) {
    const int straight = id % 4, flush = (id / 4) % 2;
    const Pattern p = kPatterns[id / 8];
    if (p.Cards() != 5) continue;
    int c = kBust;
    if (p.Distinct()) {
      if (straight > 0) c = flush ? kStraightFlush : kStraight;
      else if (flush) c = kFlush;
    } else if (p.fours == 1) {
      c = kFourOfAKind;
    } else if (p.threes == 1) {
      c = p.twos == 1 ? kFullHouse : kThreeOfAKind;
    } else {
      c = p.twos == 2 ? kTwoPair : kPair;
    }
    classes[id] = static_cast<uint8_t>(c);
  }
  return classes;
}
inline constexpr auto kClassOfId = MakeClassOfId();

}  // namespace expert
