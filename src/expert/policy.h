// The rollout policy that knows the cards still to come. It plays like
// GreedyBox, by the values of line states, but a line's state here also holds
// what the unseen cards leave it: how many cards of its suit are unseen beyond
// those a flush still needs (none if a flush can no longer come), the
// straights whose missing ranks are all still unseen, and how many cards of
// the ranks it holds are unseen (what can still pair them, or make three or
// four of a kind). The values of these states are learned by self-play like
// the plain ones (CollectLiveStats; tools/make_live_values.cpp writes the
// table).
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "expert/board.h"
#include "expert/line_state.h"
#include "expert/line_values.h"

namespace expert {

// The cards not seen by a player holding card with board placed: how many of
// each suit, of each rank (four bits a rank), and the ranks with none left.
struct Unseen {
  std::array<uint8_t, 4> suits{};
  uint64_t ranks = 0;
  uint16_t deadRanks = 0;
  int Rank(int rank) const { return static_cast<int>((ranks >> (4 * rank)) & 15); }
};

// card may be kEmpty: then only the board's cards are seen.
Unseen UnseenBy(const Board& board, int card);

// How many cards of the line's suit are unseen beyond the 5 - cards a flush
// still needs; -1 when the line can no longer be a flush (two suits, or too
// few of its suit left). An empty line has every suit: kFlushOutsCap.
inline constexpr int kFlushOutsCap = 5;
// The same from the count of the line's suit unseen (13 for an empty line).
constexpr int FlushOutsOf(int suitUnseen, int cards) {
  const int outs = suitUnseen - (5 - cards);
  return outs < 0 ? -1 : outs < kFlushOutsCap ? outs : kFlushOutsCap;
}
inline constexpr int16_t kSuitOfMask[16] = {-1, 0, 1, -1, 2, -1, -1, -1, 3, -1, -1, -1, -1, -1, -1, -1};
constexpr int FlushOuts(uint8_t suits, int cards, const std::array<uint8_t, 4>& suitUnseen) {
  if (suits == 0) return kFlushOutsCap;
  const int suit = kSuitOfMask[suits & 15];
  return suit < 0 ? -1 : FlushOutsOf(suitUnseen[suit], cards);  // two suits: none
}

// The ten straights (ace-low to ace-high) as rank masks.
constexpr uint32_t StraightRanks(int start) { return start == 9 ? 0x1E01u : 0x1Fu << start; }

// How many straights (at most 3) a line holding these distinct ranks can still
// make when the dead ranks have no card unseen. Rare in a rollout (a rank must
// be used up), so counted rather than looked up.
constexpr int LiveStraights(uint16_t ranks, uint16_t deadRanks) {
  int n = 0;
  for (int start = 0; start < 10; ++start) {
    const uint32_t w = StraightRanks(start);
    n += (ranks & ~w) == 0 && (w & deadRanks & ~ranks) == 0;
  }
  return n < 3 ? n : 3;
}

// The sum of the thirteen four-bit counts of x, each at most 3.
constexpr int CountSum(uint64_t x) {
  const uint64_t y = (x & 0x0F0F0F0F0F0F0F0Full) + ((x >> 4) & 0x0F0F0F0F0F0F0F0Full);
  return static_cast<int>((y * 0x0101010101010101ull) >> 56);
}

// Unseen cards of the ranks a line holds (its four-bit rank counts): of those
// it holds twice or more, and of those it holds once.
struct RankOuts {
  int multiple = 0, single = 0;
};
constexpr RankOuts OutsOfHeldRanks(uint64_t counts, const Unseen& unseen) {
  constexpr uint64_t kLow = 0x1111111111111ull;  // the low bit of each rank's count
  const uint64_t once = counts & ~(counts >> 1) & ~(counts >> 2) & kLow;
  const uint64_t more = ((counts >> 1) | (counts >> 2)) & kLow;
  return {CountSum(unseen.ranks & (more * 15)), CountSum(unseen.ranks & (once * 15))};
}

// Ids of live states. A line of distinct ranks: its pattern (kDistinctIndex),
// flush outs + 1 (0 none), live straights and the cards missing from its
// ranks' copies (3 for each card held, less those unseen), at most 3. A line
// holding a rank twice or more: its pattern (kMultipleIndex) and the unseen
// cards of its multiple ranks and of its single ones, each at most 3. A full
// line: its class.
inline constexpr std::array<int16_t, kPatternCount> kDistinctIndex = {0,  1,  2,  -1, 3,  -1, -1, 4,  -1,
                                                                      -1, -1, -1, -1, -1, -1, -1, -1, -1};
inline constexpr std::array<int8_t, kPatternCount> kMultipleIndex = {-1, -1, -1, 0,  -1, 1,  2,  -1, 3,
                                                                     4,  5,  6,  -1, -1, -1, -1, -1, -1};
inline constexpr int kDistinctStates = (kFlushOutsCap + 2) * 4 * 4;
inline constexpr int kMultipleStates = 4 * 4;
inline constexpr int kFirstMultipleId = 5 * kDistinctStates;
inline constexpr int kFirstFullId = kFirstMultipleId + 7 * kMultipleStates;
inline constexpr int kLiveIds = kFirstFullId + 10;

constexpr int Cap3(int n) { return n < 3 ? n : 3; }

// What a pattern's live ids start from: the first id of its states, and
// whether they count flush and straight (distinct ranks) or multiple ranks.
struct LivePattern {
  int16_t first;
  uint8_t cards;
  uint8_t kind;  // 0 distinct ranks, 1 a rank held twice or more, 2 full
};
constexpr std::array<LivePattern, kPatternCount> MakeLivePatterns() {
  std::array<LivePattern, kPatternCount> t{};
  for (int p = 0; p < kPatternCount; ++p) {
    const int cards = kPatterns[p].Cards();
    if (cards == 5) t[p] = {kFirstFullId, 5, 2};
    else if (kDistinctIndex[p] >= 0)
      t[p] = {static_cast<int16_t>(kDistinctIndex[p] * kDistinctStates), static_cast<uint8_t>(cards), 0};
    else
      t[p] = {static_cast<int16_t>(kFirstMultipleId + kMultipleIndex[p] * kMultipleStates), static_cast<uint8_t>(cards),
              1};
  }
  return t;
}
inline constexpr auto kLivePatterns = MakeLivePatterns();

// The live id of a line from what it holds (its pattern, plain id and ranks)
// and what the unseen cards leave it: suitUnseen of its suit (13 for an empty
// line; anything when it has two suits), single and multiple as in RankOuts.
[[gnu::always_inline]] constexpr int LiveIdFromParts(int pattern, int id, uint16_t ranks, int suitUnseen, int single,
                                                     int multiple, uint16_t deadRanks) {
  const LivePattern p = kLivePatterns[pattern];
  const int flush = ((id >> 2) & 1) ? FlushOutsOf(suitUnseen, p.cards) + 1 : 0;
  int straight = id & 3;
  if (straight && (deadRanks & ~ranks)) straight = LiveStraights(ranks, deadRanks);
  const int distinct = p.first + (flush * 4 + straight) * 4 + Cap3(3 * p.cards - single);
  const int held = p.first + Cap3(multiple) * 4 + Cap3(single);
  const int full = kFirstFullId + kClassOfId[id];
  return p.kind == 0 ? distinct : p.kind == 1 ? held : full;
}

constexpr int LiveId(const Line& line, const Unseen& unseen) {
  const RankOuts outs = OutsOfHeldRanks(line.counts, unseen);
  const int suit = kSuitOfMask[line.suits & 15];
  const int suitUnseen = line.suits == 0 ? 13 : unseen.suits[suit & 3];
  return LiveIdFromParts(line.pattern, line.Id(), line.ranks, suitUnseen, outs.single, outs.multiple, unseen.deadRanks);
}

// Values of live states by the empty boxes left, as LineValues are, in
// 300ths of a point (half the size of floats), all states of one time
// together: a rollout step reads one time's.
inline constexpr int kLiveValueCount = kLiveIds * kTimes;
inline constexpr float kLiveUnit = 300.0f;  // a value under 109 points fits
struct LiveValues {
  std::array<int16_t, kLiveValueCount> value{};
  float At(int id, int empties) const { return static_cast<float>(value[empties * kLiveIds + id]) / kLiveUnit; }
  void Set(int id, int empties, float points) {
    value[empties * kLiveIds + id] = static_cast<int16_t>(points * kLiveUnit + (points < 0 ? -0.5f : 0.5f));
  }
};

// The plain values read through live states: each live state takes the value
// of the plain state it refines (with a dead flush or straight as lost).
LiveValues LiveFromPlain(const LineValues& plain);

// The learned live values (live_values_table.cpp).
const LiveValues& LearnedLiveValues();

// The empty box whose lines gain most in value by the card, each line in its
// live state (the lowest such box on a tie); -1 when the grid is full.
int LiveGreedyBox(const Board& board, int card, const LiveValues& values);

// Self-play by LiveGreedyBox: every live state met after a move, with the
// points its line finally made. The mean is the state's value under that play.
struct LiveStats {
  std::array<int64_t, kLiveValueCount> points{};
  std::array<int64_t, kLiveValueCount> samples{};
  int64_t deals = 0, total = 0;
  void Add(const LiveStats& other);
};
void CollectLiveStats(const LiveValues& values, uint64_t seed, uint64_t first, uint64_t count, LiveStats& stats);
// The mean where a state was met at least min_samples times, previous elsewhere.
LiveValues LiveValuesFrom(const LiveStats& stats, const LiveValues& previous, int64_t min_samples);

}  // namespace expert
