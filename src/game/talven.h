// TALVEN, the main module: start-up, the shuffle, the loop of hands with its
// menu, the quit path and the closing screen, over the state of the run
// (run/run.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "run/run.h"

namespace talven {

// A hand played to the end, as an observer set up by the host sees it.
struct FinishedHand {
  std::array<Card, kGridBoxes + 1> Dealt{};   // 1..25: the cards in dealt order
  std::array<int16_t, kGridBoxes + 1> Box{};  // 1..25: the box each dealt card went to
  int16_t TotalScore = 0;
  bool ReplayMode = false;
  bool HiddenMode = false;
  std::string Date;  // "mm-dd-yyyy"
};

// Called once for every hand played to the end, after its score sheet. Set by a
// host before Main; the game never sets it, and there is none by default.
extern std::function<void(const FinishedHand&)> HandFinished;

// The main program: start-up, opening, the hand loop, the quit path, the
// closing screen.
void Main();
// The run is being ended from outside (a terminating signal): keep the data a
// quit would keep, and the initials typed so far. Safe to call at any point of
// the run.
void EndRunNow();
// The closing screen as the quit path leaves it; after EndRunNow, for a run
// ended from outside whose screen is still there.
void ShowClosingScreen();

void InitRun();
// Whether the end-of-hand menu offers to replay the hand just scored.
bool ReplayOffered();
void ShuffleDeck();

}  // namespace talven
