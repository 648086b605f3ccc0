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
    {0, 0, 0, 0},  // no card
    {1, 0, 0, 0},  // 1
    {2, 0, 0, 0},
    {0, 1, 0, 0},  // 2
    {3, 0, 0, 0},
    {1, 1, 0, 0},
    {0, 0, 1, 0},  // 3
    {4, 0, 0, 0},
    {2, 1, 0, 0},
    {0, 2, 0, 0},
    {1, 0, 1, 0},  // 4
    {0, 0, 0, 1},  //
    {5, 0, 0, 0},
    {3, 1, 0, 0},
    {1, 2, 0, 0},
    {2, 0, 1, 0},  // 5
    {0, 1, 1, 0},
    {1, 0, 0, 1},  //
}};

constexpr int FindPattern(const Pattern& p) {
  for (int i = 0; i < kPatternCount; ++i)
    if (kPatterns[i].ones == p.ones && kPatterns[i].twos == p.twos && kPatterns[i].threes == p.threes &&
        kPatterns[i].fours == p.fours)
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

constexpr int LineId(int pattern, bool flush, int windows) {
  const int straight = kPatterns[pattern].Distinct() ? (windows < 3 ? windows : 3) : 0;
  return (pattern * 2 + (flush ? 1 : 0)) * 4 + straight;
}

// What adding a card does to a line's id, by the pattern and how often the
// card's rank is held already: the new pattern's part of the id, and whether
// the straight windows still count (all ranks still different).
struct Step {
  uint8_t base = 0;     // the new pattern, times 8
  uint8_t windows = 0;  // 3 while a straight can come, else 0: a mask on the window count
};
constexpr std::array<std::array<Step, 4>, kPatternCount> MakeSteps() {
  std::array<std::array<Step, 4>, kPatternCount> steps{};
  for (int p = 0; p < kPatternCount; ++p)
    for (int held = 0; held < 4; ++held) {
      const int next = kNextPattern[p][held];
      steps[p][held] = {static_cast<uint8_t>(next * 8), static_cast<uint8_t>(kPatterns[next].Distinct() ? 3 : 0)};
    }
  return steps;
}
inline constexpr auto kSteps = MakeSteps();

// The window counts capped at 3, as ids count them.
constexpr std::array<uint8_t, 8192> MakeWindowsUpTo3() {
  std::array<uint8_t, 8192> w{};
  for (int m = 0; m < 8192; ++m) w[m] = kWindows[m] < 3 ? kWindows[m] : 3;
  return w;
}
inline constexpr auto kWindowsUpTo3 = MakeWindowsUpTo3();

struct Line {
  uint64_t counts = 0;  // four bits per rank: how many of that rank
  uint16_t ranks = 0;   // bit per rank held
  uint8_t suits = 0;    // bit per suit held
  uint8_t pattern = 0;
  uint8_t id = LineId(0, true, 10);  // the state's id, kept with the cards

  constexpr int Cards() const { return kPatterns[pattern].Cards(); }
  constexpr int Id() const { return id; }

  // The id the line would have with a card of this rank and suit added: a few
  // look-ups, the line itself unchanged.
  constexpr int IdWith(int rank, int suit) const {
    const int held = static_cast<int>((counts >> (4 * rank)) & 15);
    const Step& step = kSteps[pattern][held];
    const int flush = (suits & ~(1u << suit)) == 0;
    return step.base + flush * 4 + (kWindowsUpTo3[ranks | (1u << rank)] & step.windows);
  }

  constexpr Line With(int card) const {
    Line l = *this;
    const int rank = RankOf(card);
    const int held = static_cast<int>((counts >> (4 * rank)) & 15);
    l.id = static_cast<uint8_t>(IdWith(rank, SuitOf(card)));
    l.counts += uint64_t{1} << (4 * rank);
    l.ranks = static_cast<uint16_t>(ranks | (1u << rank));
    l.suits = static_cast<uint8_t>(suits | (1u << SuitOf(card)));
    l.pattern = kNextPattern[pattern][held];
    return l;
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
