// The state of the run, which every module of the game reads and changes, and
// the few services that the score sheet and the all-time table share with the
// game: the one-key wait, the line editors' erase and their refusal. It sits
// beneath its readers and knows nothing of them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "run/highscore_record.h"
#include "screen/video.h"

namespace talven {

// A card is suit * 100 + rank: rank 1 ace to 13 king, suit 1 clubs, 2 diamonds,
// 3 hearts, 4 spades; 0 is no card.
using Card = int16_t;

inline constexpr int kDeckCards = 52;
inline constexpr int kGridBoxes = 25;  // 5 by 5, numbered row by row
inline constexpr int kGridSide = 5;
inline constexpr int kHandCards = 5;
inline constexpr int kHandClasses = 9;
inline constexpr int kRanks = 13;
inline constexpr int kSuits = 4;
inline constexpr int kTodayScores = 10;

// The refusal of every line editor and of a bad box number.
inline constexpr std::string_view kRefusalBeep = "L20B";

// Arrays are indexed from 1, as the game counts; element 0 is unused.
struct RunState {
  // Tables filled at start-up.
  std::array<std::string, kHandClasses + 1> HandNames;  // by HandClass 1..9
  std::array<std::string, kRanks + 1> RankNames;        // by rank 1..13
  std::array<std::string, kSuits + 1> SuitChars;        // by suit 1..4
  std::array<int16_t, kHandClasses + 1> PointTable{};   // by HandClass 1..9
  std::array<Card, kDeckCards + 1> Deck{};              // positions 1..52
  std::array<Card, kGridBoxes + 1> Grid{};              // boxes 1..25
  std::array<int16_t, kGridBoxes + 1> BoxRow{};
  std::array<int16_t, kGridBoxes + 1> BoxCol{};
  std::array<Card, kHandCards + 1> Hand{};  // the line being scored, 1..5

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
  std::array<int16_t, kTodayScores + 1> TodayScores{};  // positions 1..10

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

// The counters stop at 32,767 rather than wrap: a hand started there is not
// counted, so it is not taken back out either.
void CountHand();
void UncountHand();
// The one-key wait of the whole game: the key, upper-cased, in LastKey.
void WaitKey();
// The line editors' Backspace: erase the last character of EntryText on the
// screen and in the text, or refuse with the beep when there is none.
void EraseLastEntryCharacter();

}  // namespace talven
