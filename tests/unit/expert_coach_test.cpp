// The page's coach in words: a hand as the game hands it over, the cards'
// names, and the sentences of a rated hand, from no mistake to more than the
// coach tells one by one.
#include "expert/coach.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "expert/cards.h"

namespace {

// One valid hand is built, then each case spoils a single entry of a copy. PlayedFromGame must
// refuse the spoiled hand and write nothing to the output.
TEST(Coach, TakesOnlyTwentyFiveDifferentCardsInTwentyFiveBoxes) {
  std::array<int16_t, 25> cards{}, boxes{};
  for (int n = 0; n < 25; ++n) {
    // Stepping down by two gives 51, 49 and so on to 3, so the 25 cards all differ and none lies
    // in its own position.
    cards[n] = expert::ToGameCard(51 - 2 * n);
    boxes[n] = static_cast<int16_t>(25 - n);
  }
  const struct {
    const char* name;
    int index;
    // Because 0 means no change, two box values are codes: -1 puts in a real 0, and 1 copies the
    // first card's box.
    int16_t card, box;  // put at index (0: left as it is)
    bool taken;
  } cases[] = {
      {"a whole hand", 0, 0, 0, true},    {"a card twice", 3, 0, 0, false}, {"a box twice", 4, 0, 1, false},
      {"a box past 25", 5, 0, 26, false}, {"box 0", 6, 0, -1, false},       {"no such rank", 7, 114, 0, false},
      {"no such suit", 8, 501, 0, false},
  };
  for (const auto& c : cases) {
    std::array<int16_t, 25> cs = cards, bs = boxes;
    // This case is picked by its index, so no other case may use index 3.
    if (c.index == 3) cs[3] = cs[2];
    if (c.card != 0) cs[c.index] = c.card;
    // For "a box twice", entry 4 goes from box 21 to 25, which the first card already holds. A
    // value such as 26 goes in as it stands.
    if (c.box != 0) bs[c.index] = c.box == -1 ? int16_t{0} : c.box == 1 ? bs[0] : c.box;
    expert::PlayedHand hand;
    // No card index reaches 99 (they end at 51), so finding it afterwards shows that nothing was
    // written.
    hand.cards[0] = 99;
    EXPECT_EQ(expert::PlayedFromGame(cs.data(), bs.data(), &hand), c.taken) << c.name;
    if (c.taken) {
      EXPECT_EQ(hand.cards[0], 51) << c.name;
      // The game counts boxes from 1 and the expert from 0: box 25 becomes 24, and the last card's
      // box 1 becomes 0.
      EXPECT_EQ(hand.boxes[0], 24) << c.name;
      EXPECT_EQ(hand.cards[24], 3) << c.name;
      EXPECT_EQ(hand.boxes[24], 0) << c.name;
    } else {
      EXPECT_EQ(hand.cards[0], 99) << c.name << ": left untouched";
    }
  }
}

TEST(Coach, NamesCardsInWords) {
  const struct {
    // The hundreds give the suit and the rest the rank, with the ace as 1: 312 is suit 3, rank 12.
    int16_t game;
    const char* words;
  } cases[] = {{101, "the ace of clubs"},
               {210, "the ten of diamonds"},
               {312, "the queen of hearts"},
               {413, "the king of spades"},
               {402, "the two of spades"}};
  for (const auto& c : cases) EXPECT_EQ(expert::CardWords(expert::FromGameCard(c.game)), c.words) << c.game;
}

// A hand of the clubs ace to king and then the diamonds, each in the next box,
// rated as given.
expert::PlayedHand Straight() {
  expert::PlayedHand hand;
  for (int n = 0; n < 25; ++n) {
    hand.cards[n] = static_cast<uint8_t>(n);
    hand.boxes[n] = static_cast<uint8_t>(n);
  }
  return hand;
}

// Cards and boxes count from 0 here but from 1 in the sentences: {1, 1.004, 12} is told as card 2
// and the expert's box 13.
struct Mistake {
  int card;  // 0..24
  double given_up;
  int expert_box;
};

// The plays must be in ascending order and not empty, since the median, low and high are read by
// position.
expert::HandRating Rated(int total, std::vector<int> plays, std::vector<Mistake> mistakes, double cards_did) {
  expert::HandRating r;
  r.total = total;
  // Player boxes match Straight(), and the expert agrees everywhere until a mistake below says
  // otherwise.
  for (int n = 0; n < 25; ++n) r.cards[n].player_box = r.cards[n].expert_box = n;
  for (const Mistake& m : mistakes) {
    expert::CardRating& c = r.cards[m.card];
    c.mistake = true;
    c.given_up = m.given_up;
    c.expert_box = m.expert_box;
    // The sums cover every mistake, told singly or not: in the last case 2.5 + 10 + 4 + 1.5 + 6 is
    // 24, of which the three told make 20 and the others 4.
    r.given_up += m.given_up;
    ++r.mistakes;
  }
  for (int t : plays) r.plays.push_back({{}, t});
  // With five plays this is index 2, here 170; an even number would give the upper of the middle
  // two.
  r.expert_median = plays[plays.size() / 2];
  r.expert_low = plays.front();
  r.expert_high = plays.back();
  // Taken as given, not worked out from the totals, so a case can set it freely.
  r.cards_did = cards_did;
  return r;
}

// The odd fractions test rounding: 0.001 counts as no difference, -8.996 reads as 9.00 worse, and
// 1.004 reads as "1.00 point" in the singular.
TEST(Coach, TellsTheTotalsTheCostliestMistakesAndTheRest) {
  const struct {
    const char* name;
    expert::HandRating rating;
    std::vector<std::string> sentences;
  } cases[] = {
      {"no mistake, the cards did nothing",
       Rated(250, {240, 250, 260}, {}, 0.001),
       {"Your total is 250; the expert's typical total for these cards is 250, the median of its 3 plays of them "
        "(240 to 260).",
        "You gave up no points: where your box was not the expert's, it gave up a point or less, or less than the "
        "expert can tell apart from chance.",
        "Apart from the mistakes, the cards did as well for you as for the expert."}},
      {"one mistake in one play",
       Rated(200, {210}, {{1, 1.004, 12}}, -8.996),
       {"Your total is 200; the expert's typical total for these cards is 210, from one play of them.",
        "You gave up 1.00 point in one mistake:",
        "Card 2, the two of clubs, gave up 1.00 point: your box 2 (row 1, column 2) started a straight flush draw "
        "in row 1; the expert's box 13 (row 3, column 3) would have started a straight flush draw in diagonal 1-25.",
        "Apart from the mistakes, the cards still to come fell 9.00 points worse for you than for the expert."}},
      {"five mistakes: the three costliest told, the other two summed",
       Rated(100, {150, 160, 170, 180, 190}, {{3, 2.5, 20}, {4, 10.0, 20}, {5, 4.0, 20}, {6, 1.5, 20}, {7, 6.0, 20}},
             16.0),
       {"Your total is 100; the expert's typical total for these cards is 170, the median of its 5 plays of them "
        "(150 to 190).",
        "You gave up 24.00 points in 5 mistakes, the costliest first:",
        "Card 5, the five of clubs, gave up 10.00 points: your box 5 (row 1, column 5) made a straight flush in row "
        "1 (100 points); the expert's box 21 (row 5, column 1) would have started a straight flush draw in column 1.",
        "Card 8, the eight of clubs, gave up 6.00 points: your box 8 (row 2, column 3) kept row 2's straight flush "
        "draw and started a flush draw in column 3; the expert's box 21 (row 5, column 1) would have kept column 1's "
        "flush draw and started a straight flush draw in diagonal 5-21.",
        "Card 6, the six of clubs, gave up 4.00 points: your box 6 (row 2, column 1) started a flush draw in column "
        "1; the expert's box 21 (row 5, column 1) would have started a flush draw in column 1 and started a straight "
        "flush draw in diagonal 5-21.",
        "Your other 2 mistakes gave up 4.00 points.",
        "Apart from the mistakes, the cards still to come fell 16.00 points better for you than for the expert."}},
  };
  // Comparing whole vectors also checks the number and order of the sentences. The mistakes are
  // passed in card order, so costliest first must come from CoachSentences.
  for (const auto& c : cases) EXPECT_EQ(expert::CoachSentences(Straight(), c.rating), c.sentences) << c.name;
}

// Only the value 1 is ruled out; the test pins no particular seed.
TEST(Coach, RatesAtTheSeedTheToolGivesAFileOfOneHand) { EXPECT_NE(expert::CoachSeed(), uint64_t{1}); }

}  // namespace
