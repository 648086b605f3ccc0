/*
 * Picks a box by summing, over the lines through it, how much the card raises the value of each
 * line's live state, and builds the tables of values it plays by. A table can start from the plain
 * line values and then improve in rounds: deals are played greedily by it, the final points are
 * summed under the states met, and the means become the next table. Choosing and collecting must
 * index alike, by the boxes still empty after the placement.
 */
#include "expert/policy.h"

#include <bit>

#include "expert/deal.h"
#include "expert/evaluator.h"

namespace expert {

// The generated table (live_values_table.cpp).
extern const LiveValues kLearnedLiveValues;

namespace {

// The cards unseen by the player about to place card on board, from the
// board's counts.
Unseen UnseenHolding(const Board& board, int card) {
  Unseen u;
  for (int s = 0; s < 4; ++s) u.suits[s] = static_cast<uint8_t>(13 - board.suitCounts[s]);
  constexpr uint64_t kFours = 0x4444444444444ull;  // four of each of the 13 ranks
  // At most four cards of a rank are on the board, so no four-bit count borrows from its neighbour
  // and one subtraction serves all thirteen ranks.
  u.ranks = kFours - board.rankCounts;
  u.deadRanks = board.fullRanks;
  if (card != kEmpty) {
    --u.suits[SuitOf(card)];
    u.ranks -= uint64_t{1} << (4 * RankOf(card));
    // With three of the rank on the board, the card in hand is the fourth: the count falls from 1
    // to 0 and the rank is dead before the card is placed.
    if (u.Rank(RankOf(card)) == 0) u.deadRanks = static_cast<uint16_t>(u.deadRanks | 1u << RankOf(card));
  }
  return u;
}

}  // namespace

Unseen UnseenBy(const Board& board, int card) { return UnseenHolding(board, card); }

LiveValues LiveFromPlain(const LineValues& plain) {
  LiveValues v;
  for (int p = 0; p < kPatternCount; ++p) {
    if (kPatterns[p].Cards() == 5) continue;
    if (const int d = kDistinctIndex[p]; d >= 0) {
      for (int flush = 0; flush < kFlushOutsCap + 2; ++flush)
        for (int straight = 0; straight < 4; ++straight)
          for (int missing = 0; missing < 4; ++missing) {
            // flush 0 is no flush, 1 to 6 are 0 to 5 outs. With d 1, flush 3, straight 2 and
            // missing 1 this is 112 + 56 + 1 = 169, which takes the value of plain id 14.
            const int live = d * kDistinctStates + (flush * 4 + straight) * 4 + missing;
            const int id = LineId(p, flush > 0, straight);
            for (int t = 0; t < kTimes; ++t) v.Set(live, t, plain.At(id, t));
          }
    } else {
      for (int outs = 0; outs < kMultipleStates; ++outs) {
        const int live = kFirstMultipleId + kMultipleIndex[p] * kMultipleStates + outs;
        for (int t = 0; t < kTimes; ++t) v.Set(live, t, plain.At(LineId(p, false, 0), t));
      }
    }
  }
  // Class 0 is left at the zero the table starts with.
  for (int c = 1; c < 10; ++c)
    for (int t = 0; t < kTimes; ++t) v.Set(kFirstFullId + c, t, static_cast<float>(kPoints[c]));
  return v;
}

const LiveValues& LearnedLiveValues() { return kLearnedLiveValues; }

int LiveGreedyBox(const Board& board, int card, const LiveValues& values) {
  const int left = board.empties - 1;  // empty boxes once this card is placed
  if (left < 0) return -1;
  const Unseen unseen = UnseenHolding(board, card);
  const int16_t* now = &values.value[static_cast<size_t>(left) * kLiveIds];
  const int rank = RankOf(card), suit = SuitOf(card);
  const int rankUnseen = unseen.Rank(rank), suitUnseen = unseen.suits[suit];
  // The extra last slot is never written, so it adds 0 to a sum that reads it.
  std::array<int, kLineCount + 1> gain{};
  for (int l = 0; l < kLineCount; ++l) {
    const Line& line = board.lines[l];
    // A full line has no open box and no next pattern; its gain stays 0.
    if (line.Cards() == 5) continue;
    // The line as it is, and with the card: what the card changes of its parts.
    const RankOuts outs = OutsOfHeldRanks(line.counts, unseen);
    // This is -1 for an empty or two-suited line; the mask below keeps the index in range, and the
    // value read is then not used.
    const int lineSuit = kSuitOfMask[line.suits & 15];
    const int base = LiveIdFromParts(line.pattern, line.Id(), line.ranks,
                                     line.suits == 0 ? 13 : unseen.suits[lineSuit & 3], outs.single, outs.multiple,
                                     unseen.deadRanks);
    const int held = static_cast<int>((line.counts >> (4 * rank)) & 15);
    // A second card of a rank moves its unseen copies from single to multiple: with two still
    // unseen, single falls by 2 and multiple rises by 2. From the third card on they are in
    // multiple already.
    const int single = held == 0 ? outs.single + rankUnseen : held == 1 ? outs.single - rankUnseen : outs.single;
    const int multiple = held == 1 ? outs.multiple + rankUnseen : outs.multiple;
    const int with = LiveIdFromParts(kNextPattern[line.pattern][held], line.IdWith(rank, suit),
                                     static_cast<uint16_t>(line.ranks | 1u << rank), suitUnseen, single, multiple,
                                     unseen.deadRanks);
    gain[l] = now[with] - now[base];
  }
  int best = -1, bestGain = 0;
  // Boxes come in ascending order and only a larger gain replaces the best, so ties go to the
  // lowest; the first is taken even at a loss.
  for (uint32_t open = board.open; open != 0; open &= open - 1) {
    const int box = std::countr_zero(open);
    const auto& through = kBoxLines4[box];
    const int g = gain[through[0]] + gain[through[1]] + gain[through[2]] + gain[through[3]];
    if (best < 0 || g > bestGain) {
      best = box;
      bestGain = g;
    }
  }
  return best;
}

void LiveStats::Add(const LiveStats& other) {
  for (int i = 0; i < kLiveValueCount; ++i) {
    points[i] += other.points[i];
    samples[i] += other.samples[i];
  }
  deals += other.deals;
  total += other.total;
}

void CollectLiveStats(const LiveValues& values, uint64_t seed, uint64_t first, uint64_t count, LiveStats& stats) {
  std::array<std::array<int, kLineCount>, kBoxes> met;  // live state of each line after each move
  for (uint64_t d = first; d < first + count; ++d) {
    const Deal deal = DealCards(seed, d);
    Board board;
    for (int move = 0; move < kBoxes; ++move) {
      board.Place(LiveGreedyBox(board, deal[move], values), deal[move]);
      const Unseen unseen = UnseenHolding(board, kEmpty);
      for (int l = 0; l < kLineCount; ++l) met[move][l] = board.empties * kLiveIds + LiveId(board.lines[l], unseen);
    }
    ++stats.deals;
    stats.total += board.Score();
    for (int l = 0; l < kLineCount; ++l) {
      // The board is full by now, so each line has its final class, credited to all the states it
      // passed through.
      const int points = kPoints[kClassOfId[board.lines[l].Id()]];
      for (int move = 0; move < kBoxes; ++move) {
        stats.points[met[move][l]] += points;
        ++stats.samples[met[move][l]];
      }
    }
  }
}

LiveValues LiveValuesFrom(const LiveStats& stats, const LiveValues& previous, int64_t min_samples) {
  LiveValues v = previous;
  // Full lines keep their exact points from previous. min_samples must be at least 1, or an unmet
  // state would divide 0 by 0.
  for (int i = 0; i < kLiveValueCount; ++i)
    if (i % kLiveIds < kFirstFullId && stats.samples[i] >= min_samples)
      v.Set(i % kLiveIds, i / kLiveIds,
            static_cast<float>(static_cast<double>(stats.points[i]) / static_cast<double>(stats.samples[i])));
  return v;
}

}  // namespace expert
