// TALVEN, the main module: the state of the run, start-up, the shuffle, the
// one-key wait, the loop of hands with its menu, the quit path and the closing
// screen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "highscores/record.h"
#include "screen/video.h"

namespace talven {

// A card is suit * 100 + rank: rank 1 ace to 13 king, suit 1 clubs, 2 diamonds,
// 3 hearts, 4 spades; 0 is no card.
using Card = int16_t;

// The refusal of every line editor and of a bad box number.
inline constexpr std::string_view kRefusalBeep = "L20B";

// Arrays are indexed from 1, as the game counts; element 0 is unused.
struct RunState {
  // Tables filled at start-up.
  std::array<std::string, 10> HandNames;   // by HandClass 1..9
  std::array<std::string, 14> RankNames;   // by rank 1..13
  std::array<std::string, 5> SuitChars;    // by suit 1..4
  std::array<int16_t, 10> PointTable{};    // by HandClass 1..9
  std::array<Card, 53> Deck{};             // positions 1..52
  std::array<Card, 26> Grid{};             // boxes 1..25
  std::array<int16_t, 26> BoxRow{};
  std::array<int16_t, 26> BoxCol{};
  std::array<Card, 6> Hand{};              // the line being scored, 1..5

  // Colours of the run.
  int16_t Background = 0;
  int16_t HighlightFg = 15;
  int16_t NormalFg = 7;
  int16_t HighlightAttr = 0;
  int16_t NormalAttr = 0;
  bool ColourDisplay = false;

  // Flags.
  bool ReplayMode = false;
  bool HiddenMode = false;
  bool QuitRequested = false;
  bool NewGameRequested = false;
  std::string LastKey;
  std::string EntryText;

  // Hand total and statistics of the run.
  int16_t TotalScore = 0;
  int16_t FirstTimeScore = 0;
  int16_t GamesPlayed = 0;
  int16_t GamesRestarted = 0;
  bool HandCounted = false;  // the hand being dealt counts in GamesPlayed
  float ScoreSum = 0.0f;
  float AverageScore = 0.0f;
  float PreviousAverage = 0.0f;
  std::array<int16_t, 11> TodayScores{};  // positions 1..10

  // The all-time table and its file.
  highscores::HighScoreTable HighScoreTable{};
  bool HighScoreFileInUse = false;
  bool NewHighScoreThisRun = false;
  int16_t HighScoreFileHandle = 0;
  bool HighScoreFileOpen = false;  // a handle is held and must be closed at the end
  int16_t NewEntryPosition = 0;
  bool ReplayDidNotQualify = false;
  bool HighScoreQuestionAsked = false;
  bool EnteringInitials = false;  // EntryText holds the initials being typed

  // Panel parameters read by OpenPanel.
  int16_t PanelTop = 0;
  int16_t PanelLeft = 0;
  int16_t PanelBottom = 0;
  int16_t PanelRight = 0;
  int16_t PanelStyle = 1;
  int16_t PanelExplode = 0;
  std::string PanelTitle;

  // Screen buffers.
  screen::ScreenBuffer BoardScreen{};
  screen::ScreenBuffer RulesPage1{};
  screen::ScreenBuffer RulesPage2{};
  screen::ScreenBuffer SaveBuffer{};

  // Reading position in the text data (index of the next text, from 0).
  int TextDataPosition = 0;
};

// The one state of the run; the main program sets it to its start values.
extern RunState Run;

// A hand played to the end, as an observer set up by the host sees it.
struct FinishedHand {
  std::array<Card, 26> Dealt{};   // 1..25: the cards in dealt order
  std::array<int16_t, 26> Box{};  // 1..25: the box each dealt card went to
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
// The counters stop at 32,767 rather than wrap: a hand started there is not
// counted, so it is not taken back out either.
void CountHand();
void UncountHand();
// Whether the end-of-hand menu offers to replay the hand just scored.
bool ReplayOffered();
void ShuffleDeck();
void WaitKey();
// The line editors' Backspace: erase the last character of EntryText on the
// screen and in the text, or refuse with the beep when there is none.
void EraseLastEntryCharacter();

}  // namespace talven
