/*
 * Sets the game's shared run state for each row and checks whether a replay of the hand is
 * offered, on both sides of the ten percent limit.
 */
#include <gtest/gtest.h>

#include "game/talven.h"

namespace {

TEST(ReplayOffer, TotalMustBeatTheEarlierAverageByMoreThanTenPercent) {
  const struct {
    float previousAverage;
    int16_t total;
    int16_t gamesPlayed;
    bool replayMode;
    bool offered;
  } cases[] = {
      {50.0f, 55, 2, false, false},  // exactly 1.1 times: no offer (1.1f is slightly above 1.1)
      {50.0f, 56, 2, false, true},  {45.0f, 50, 2, false, true},    // 50 > 49.5
      {45.0f, 49, 2, false, false}, {0.0f, 1, 2, false, true},      // every earlier hand scored 0
      {0.0f, 0, 2, false, false},   {10.0f, 500, 1, false, false},  // the first hand is never offered
      {10.0f, 500, 3, true, false},                                 // nor a replay
      {47.5f, 53, 3, false, true},                                  // 52.25 < 53
      {47.5f, 52, 3, false, false},
  };
  for (const auto& c : cases) {
    // The state is global, so it is reset before each row; otherwise values from an earlier row or
    // another test could decide the result. With an average of 45 the limit is 49.5: 50 passes, 49
    // does not.
    talven::Run = talven::RunState{};
    talven::Run.PreviousAverage = c.previousAverage;
    talven::Run.TotalScore = c.total;
    talven::Run.GamesPlayed = c.gamesPlayed;
    talven::Run.ReplayMode = c.replayMode;
    EXPECT_EQ(talven::ReplayOffered(), c.offered)
        << "average " << c.previousAverage << ", total " << c.total << ", games " << c.gamesPlayed;
  }
}

}  // namespace
