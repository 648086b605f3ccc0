// The live rollout policy's rules: what the unseen cards still allow a line
// (a flush, straights, more of its ranks), the state id that holds it, and the
// choices that follow from it.
#include "expert/policy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <set>
#include <vector>

#include "expert/deal.h"
#include "expert/expert.h"

namespace {

constexpr int Card(int rank, int suit) { return suit * 13 + rank - 1; }  // rank 1 ace .. 13 king
constexpr int kClubs = 0, kDiamonds = 1, kHearts = 2, kSpades = 3;

expert::Line LineOf(std::initializer_list<int> cards) {
  expert::Line l;
  for (int c : cards) l = l.With(c);
  return l;
}

// What is unseen once these cards are all placed (the line's own among them).
expert::Unseen UnseenAfter(const std::vector<int>& cards) {
  expert::Board b;
  int box = 0;
  for (int c : cards) b.Place(box++, c);
  return expert::UnseenBy(b, expert::kEmpty);
}

// The board with these cards in these boxes.
expert::Board BoardOf(std::initializer_list<std::pair<int, int>> placed) {
  expert::Board b;
  for (const auto& [box, card] : placed) b.Place(box, card);
  return b;
}

TEST(LivePolicy, FlushOutsCountTheSuitsCardsBeyondThoseNeeded) {
  struct Case {
    uint8_t suits;
    int cards;
    std::array<uint8_t, 4> unseen;
    int outs;
    const char* what;
  };
  const Case cases[] = {
      {0, 0, {0, 0, 0, 0}, expert::kFlushOutsCap, "an empty line has every suit"},
      {1 << kHearts, 1, {13, 13, 12, 13}, expert::kFlushOutsCap, "many hearts left: capped"},
      {1 << kHearts, 4, {13, 13, 1, 13}, 0, "the one heart it needs, and no more"},
      {1 << kHearts, 4, {13, 13, 3, 13}, 2, "two beyond the one needed"},
      {1 << kHearts, 4, {13, 13, 0, 13}, -1, "no heart left"},
      {1 << kHearts, 2, {13, 13, 2, 13}, -1, "three needed, two left"},
      {1 << kSpades, 3, {0, 0, 0, 2}, 0, "spades, the last suit"},
      {1 << kClubs | 1 << kDiamonds, 2, {13, 13, 13, 13}, -1, "two suits"},
  };
  for (const Case& c : cases) EXPECT_EQ(expert::FlushOuts(c.suits, c.cards, c.unseen), c.outs) << c.what;
}

TEST(LivePolicy, LiveStraightsNeedEveryMissingRankUnseen) {
  constexpr auto R = [](std::initializer_list<int> ranks) {  // ranks 1..13 as a mask
    uint16_t m = 0;
    for (int r : ranks) m = static_cast<uint16_t>(m | 1u << (r - 1));
    return m;
  };
  struct Case {
    uint16_t ranks, dead;
    int live;
    const char* what;
  };
  const Case cases[] = {
      {R({5, 6, 7, 8}), 0, 2, "4-8 or 5-9"},
      {R({5, 6, 7, 8}), R({4}), 1, "no four left: only 5-9"},
      {R({5, 6, 7, 8}), R({4, 9}), 0, "neither end left"},
      {R({5, 6, 7, 8}), R({5}), 2, "a rank the line holds may be used up"},
      {R({1, 2, 3}), 0, 1, "ace-low: only A-5 holds the ace"},
      {R({10, 12, 13}), 0, 2, "9-K or 10-A"},
      {R({10, 12, 13}), R({1}), 1, "no ace left: 9-K"},
      {R({7}), 0, 3, "more than three, counted as three"},
      {R({2, 9}), 0, 0, "too far apart"},
      {R({6}), R({2, 3, 4, 5, 7, 8, 9, 10}), 0, "every neighbour gone"},
  };
  for (const Case& c : cases) EXPECT_EQ(expert::LiveStraights(c.ranks, c.dead), c.live) << c.what;
}

TEST(LivePolicy, UnseenCountsTheBoardAndTheCardInHand) {
  const expert::Board b = BoardOf({{0, Card(7, kHearts)}, {5, Card(7, kSpades)}, {9, Card(7, kClubs)}});
  const expert::Unseen u = expert::UnseenBy(b, Card(7, kDiamonds));
  EXPECT_EQ(u.Rank(6), 0);
  EXPECT_EQ(u.deadRanks, 1u << 6) << "all four sevens seen";
  EXPECT_EQ(u.Rank(0), 4);
  EXPECT_EQ(u.suits, (std::array<uint8_t, 4>{12, 12, 12, 12}));
  const expert::Unseen without = expert::UnseenBy(b, expert::kEmpty);
  EXPECT_EQ(without.Rank(6), 1);
  EXPECT_EQ(without.deadRanks, 0);
  EXPECT_EQ(without.suits[kDiamonds], 13);
}

TEST(LivePolicy, OutsOfHeldRanksSplitMultipleFromSingle) {
  struct Case {
    std::vector<int> line, seen;
    int multiple, single;
  };
  const Case cases[] = {
      {{Card(9, kHearts), Card(9, kSpades), Card(4, kClubs)}, {}, 2, 3},
      {{Card(9, kHearts), Card(9, kSpades), Card(4, kClubs)}, {Card(9, kClubs)}, 1, 3},
      {{Card(9, kHearts), Card(9, kSpades), Card(4, kClubs)}, {Card(4, kHearts), Card(4, kSpades)}, 2, 1},
      {{Card(2, kHearts), Card(3, kHearts)}, {Card(2, kClubs), Card(3, kClubs), Card(3, kSpades)}, 0, 3},
      {{Card(8, kHearts), Card(8, kSpades), Card(8, kClubs), Card(8, kDiamonds)}, {}, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<int> all = c.line;
    all.insert(all.end(), c.seen.begin(), c.seen.end());
    const expert::Unseen u = UnseenAfter(all);
    expert::Line line;
    for (int card : c.line) line = line.With(card);
    const expert::RankOuts o = expert::OutsOfHeldRanks(line.counts, u);
    EXPECT_EQ(o.multiple, c.multiple) << c.line.size() << " cards, " << c.seen.size() << " seen";
    EXPECT_EQ(o.single, c.single) << c.line.size() << " cards, " << c.seen.size() << " seen";
  }
}

// States that differ only in what is unseen get different ids; a dead draw is
// the state of a line that never had it.
TEST(LivePolicy, LiveIdsTellWhatIsLeft) {
  const std::vector<int> four = {Card(2, kHearts), Card(6, kHearts), Card(9, kHearts), Card(13, kHearts)};
  const expert::Line hearts = LineOf({four[0], four[1], four[2], four[3]});
  std::vector<int> seen = four;  // all hearts but the five and the four
  for (int r : {1, 3, 7, 8, 10, 11, 12}) seen.push_back(Card(r, kHearts));
  const expert::Unseen many = UnseenAfter(four), two = UnseenAfter(seen);
  seen.push_back(Card(5, kHearts));
  const expert::Unseen one = UnseenAfter(seen);
  seen.push_back(Card(4, kHearts));
  const expert::Unseen none = UnseenAfter(seen);
  ASSERT_EQ(two.suits[kHearts], 2);
  ASSERT_EQ(none.suits[kHearts], 0);
  const int ids[] = {expert::LiveId(hearts, many), expert::LiveId(hearts, two), expert::LiveId(hearts, one),
                     expert::LiveId(hearts, none)};
  EXPECT_EQ(std::set<int>(std::begin(ids), std::end(ids)).size(), 4u) << "flush outs capped, 1, 0, and dead";
  // No heart left: as four cards of two suits with the same ranks.
  const expert::Line mixed = LineOf({Card(2, kHearts), Card(6, kClubs), Card(9, kHearts), Card(13, kHearts)});
  std::vector<int> seenMixed = seen;  // the same ranks seen, the six of clubs for that of hearts
  seenMixed[1] = Card(6, kClubs);
  EXPECT_EQ(expert::LiveId(mixed, UnseenAfter(seenMixed)), expert::LiveId(hearts, none));

  // Full lines: their class alone.
  const expert::Line flush = LineOf({four[0], four[1], four[2], four[3], Card(5, kHearts)});
  EXPECT_EQ(expert::LiveId(flush, one), expert::kFirstFullId + expert::kFlush);
  EXPECT_EQ(expert::LiveId(flush, none), expert::kFirstFullId + expert::kFlush);

  // A pair whose rank is used up against one with both copies left.
  const expert::Line pair = LineOf({Card(9, kHearts), Card(9, kSpades)});
  EXPECT_NE(
      expert::LiveId(pair, UnseenAfter({Card(9, kHearts), Card(9, kSpades)})),
      expert::LiveId(pair, UnseenAfter({Card(9, kHearts), Card(9, kSpades), Card(9, kClubs), Card(9, kDiamonds)})));
}

TEST(LivePolicy, LiveIdsStayInRange) {
  for (uint64_t d = 0; d < 300; ++d) {
    const expert::Deal deal = expert::DealCards(5, d);
    expert::Board b;
    for (int move = 0; move < 25; ++move) {
      const int box = expert::LiveGreedyBox(b, deal[move], expert::LearnedLiveValues());
      ASSERT_GE(box, 0);
      ASSERT_EQ(b.grid[box], expert::kEmpty);
      b.Place(box, deal[move]);
      const expert::Unseen u = expert::UnseenBy(b, expert::kEmpty);
      for (const expert::Line& l : b.lines) {
        const int id = expert::LiveId(l, u);
        ASSERT_GE(id, 0);
        ASSERT_LT(id, expert::kLiveIds);
      }
    }
    EXPECT_EQ(expert::LiveGreedyBox(b, 0, expert::LearnedLiveValues()), -1) << "a full grid has no box";
  }
}

// The policy's fast way to the ids of a line with and without the card gives
// the ids LiveId gives, so it chooses what the plain rule says: the box whose
// lines gain most, the lowest on a tie.
TEST(LivePolicy, TheFastPolicyChoosesByLiveIds) {
  const expert::LiveValues& values = expert::LearnedLiveValues();
  int positions = 0;
  for (uint64_t d = 0; d < 200; ++d) {
    const expert::Deal deal = expert::DealCards(11, d);
    expert::Board b;
    for (int move = 0; move < 25; ++move) {
      const int card = deal[move];
      const expert::Unseen u = expert::UnseenBy(b, card);
      int best = -1;
      float bestGain = 0.0f;
      for (int box = 0; box < 25; ++box) {
        if (b.grid[box] != expert::kEmpty) continue;
        float g = 0.0f;
        for (int i = 0; i < expert::kBoxLines[box].count; ++i) {
          const expert::Line& l = b.lines[expert::kBoxLines[box].line[i]];
          g += values.At(expert::LiveId(l.With(card), u), b.empties - 1) -
               values.At(expert::LiveId(l, u), b.empties - 1);
        }
        if (best < 0 || g > bestGain + 1e-4f) {
          best = box;
          bestGain = g;
        }
      }
      ASSERT_EQ(expert::LiveGreedyBox(b, card, values), best) << "deal " << d << ", card " << move;
      b.Place(best, card);
      ++positions;
    }
  }
  EXPECT_EQ(positions, 5000);
}

// The search with the live policy: the same seed gives the same values, and
// they are the live policy's, not the plain one's.
TEST(LivePolicy, TheSearchByTheLivePolicyRepeats) {
  const expert::Deal deal = expert::DealCards(3, 4);
  expert::Board b;
  for (int move = 0; move < 8; ++move) b.Place(move * 3, deal[move]);
  expert::SearchOptions live{.simulations = 60, .seed = 9};
  live.policy = expert::Policy::kLive;
  expert::SearchOptions plain = live;
  plain.policy = expert::Policy::kPlain;
  const expert::BoxValues a = expert::EvaluateBoxes(b.grid, deal[8], live);
  const expert::BoxValues again = expert::EvaluateBoxes(b.grid, deal[8], live);
  const expert::BoxValues other = expert::EvaluateBoxes(b.grid, deal[8], plain);
  EXPECT_EQ(a.expected, again.expected);
  EXPECT_EQ(a.best, again.best);
  EXPECT_NE(a.expected, other.expected);
}

// The plain values read through live states, and the learned live values: a
// line whose flush is dead is worth what a line without one is worth.
TEST(LivePolicy, LivePlainValuesMatchThePlainOnes) {
  const expert::LineValues& plain = expert::LearnedLineValues();
  const expert::LiveValues live = expert::LiveFromPlain(plain);
  const std::vector<std::vector<int>> lines = {{},
                                               {Card(3, kClubs)},
                                               {Card(3, kClubs), Card(4, kClubs)},
                                               {Card(3, kClubs), Card(3, kHearts), Card(12, kSpades)}};
  for (const std::vector<int>& cards : lines) {
    expert::Line l;
    for (int c : cards) l = l.With(c);
    for (int t : {0, 7, 20})
      EXPECT_NEAR(live.At(expert::LiveId(l, UnseenAfter(cards)), t), plain.At(l.Id(), t), 1.0 / expert::kLiveUnit)
          << cards.size() << " cards";
  }
}

// Two boxes left: box 4 ends row 1, four hearts, and box 9 ends row 2, four
// spades. The seven of diamonds in hand spoils one of the two flushes: the one
// that can no longer come, whichever it is.
TEST(LivePolicy, ThePolicySpoilsTheFlushThatIsDead) {
  const auto grid = [](int deadSuit) {
    expert::Board b = BoardOf({{0, Card(2, kHearts)},
                               {1, Card(5, kHearts)},
                               {2, Card(8, kHearts)},
                               {3, Card(11, kHearts)},
                               {5, Card(3, kSpades)},
                               {6, Card(6, kSpades)},
                               {7, Card(9, kSpades)},
                               {8, Card(12, kSpades)},
                               {12, Card(2, kClubs)},
                               {16, Card(2, kDiamonds)},
                               {20, Card(13, kClubs)},
                               {22, Card(3, kClubs)},
                               {23, Card(4, kDiamonds)},
                               {24, Card(5, kClubs)}});
    const int boxes[] = {10, 11, 13, 14, 15, 17, 18, 19, 21};
    int i = 0;
    for (int r = 1; r <= 13; ++r)
      if (b.suitCounts[deadSuit] < 13 && std::find(b.grid.begin(), b.grid.end(), Card(r, deadSuit)) == b.grid.end())
        b.Place(boxes[i++], Card(r, deadSuit));
    return b;
  };
  const expert::LiveValues& values = expert::LearnedLiveValues();
  const expert::Board heartsDead = grid(kHearts), spadesDead = grid(kSpades);
  ASSERT_EQ(heartsDead.empties, 2);
  ASSERT_EQ(spadesDead.empties, 2);
  EXPECT_EQ(expert::LiveGreedyBox(heartsDead, Card(7, kDiamonds), values), 4);
  EXPECT_EQ(expert::LiveGreedyBox(spadesDead, Card(7, kDiamonds), values), 9);
}

}  // namespace
