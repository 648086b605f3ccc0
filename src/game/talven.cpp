/*
 * Runs the program from a fresh state to the closing screen. Main fills the shared Run record
 * through InitRun, has the screens composed, then hands control to HandLoop, which deals and
 * scores hands until the player quits, and QuitPath saves the scores. The modes chosen in
 * EndOfHandMenu travel to the next pass of the loop as flags in Run. EndRunNow does the saving
 * part of the quit path for a run stopped midway.
 */
#include "game/talven.h"

#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "console/runtime.h"
#include "game/placement.h"
#include "game/screens.h"
#include "game/textdata.h"
#include "highscores/highscores.h"
#include "scoring/rules.h"
#include "scoring/scoresheet.h"
#include "screen/video.h"

namespace talven {

// Kept outside Run, so the reset in Main does not drop a host's observer. HandLoop tests it before
// the call, because calling an empty std::function throws.
std::function<void(const FinishedHand&)> HandFinished;

namespace {

// The hand just scored: the dealt cards, where each went, the total and the mode.
FinishedHand HandJustScored() {
  FinishedHand hand;
  // Deck and grid count from 1, so entry 0 stays unused. Each dealt card is looked up in the grid
  // by value, which gives one box because no card occurs twice in the deck; a card not found would
  // leave box 0.
  for (int n = 1; n <= kGridBoxes; ++n) {
    hand.Dealt[n] = Run.Deck[n];
    for (int k = 1; k <= kGridBoxes; ++k)
      if (Run.Grid[k] == Run.Deck[n]) hand.Box[n] = static_cast<int16_t>(k);
  }
  hand.TotalScore = Run.TotalScore;
  hand.ReplayMode = Run.ReplayMode;
  hand.HiddenMode = Run.HiddenMode;
  hand.Date = console::DateText();
  return hand;
}

struct ClosingLine {
  int row;
  int column;
  bool highlight;
  std::string_view text;
};

// Each line centred on about column 41.
constexpr ClosingLine kClosingScreen[] = {
    {5, 12, false, "Thank you for playing. Did you beat your best score today?"},
    {7, 15, true, "The ten best scores of all time are kept in the file:"},
    {8, 18, true, "TALVEN.HGH in the folder you started Talven in."},
    {10, 11, false, "Run talven again from that same folder to play on with them."},
    {12, 19, true, "README.md tells how to play and where to send"},
    {13, 21, true, "word to the developers: the Talven project"},
};

// The banner of the hand's mode at row 1, column 57, blinking.
void ShowModeBanner() {
  // Adding 16 to a foreground colour makes it blink: 15 becomes 31, the number EndOfHandMenu uses
  // directly. The menu sets at most one of the two modes, so the texts do not run together.
  console::Colour(Run.HighlightFg + 16);
  console::Locate(1, 57);
  if (Run.ReplayMode) console::Print("INSTANT REPLAY");
  if (Run.HiddenMode) console::Print(" HIDDEN MODE");
}

// Drops the hand in progress: its count is taken back, and with ReplayMode off HandLoop shuffles
// before dealing again.
void Restart() {
  Run.NewGameRequested = false;
  UncountHand();
  // Stops at the 16-bit maximum instead of overflowing.
  if (Run.GamesRestarted < INT16_MAX) ++Run.GamesRestarted;
  console::Colour(Run.NormalFg, Run.Background);
  console::PrintAt(1, 57, std::string(20, ' '));
  Run.HiddenMode = false;
  Run.ReplayMode = false;
}

// The end-of-hand menu: false when the player quits.
bool EndOfHandMenu() {
  Run.LastKey = " ";
  // Hidden mode lasts one hand and has to be chosen again. HandLoop has already passed the old
  // flag to the observer.
  Run.HiddenMode = false;
  if (ReplayOffered()) {
    console::Locate(24, 6);
    console::Colour(31);
    console::Print("Hit R to replay last hand");
    console::Colour(Run.NormalFg);
    console::Print(" ... Q to quit ... Any other key for next hand");
    WaitKey();
    if (Run.LastKey == "Q") return false;
    if (Run.LastKey == "R") Run.ReplayMode = true;
    return true;
  }
  // A replayed hand ends up here too, since ReplayOffered refuses while ReplayMode is set; so a
  // replay cannot be replayed, and the next hand is shuffled.
  Run.ReplayMode = false;
  console::Locate(24, 6);
  console::Colour(Run.NormalFg);
  console::Print("Hit H for HIDDEN mode ..... Q to quit ..... ");
  console::Print("Any other key for a new hand");
  WaitKey();
  if (Run.LastKey == "H") Run.HiddenMode = true;
  return Run.LastKey != "Q";
}

void HandLoop() {
  for (;;) {
    if (Run.ReplayMode) {
      // The first score must be saved before TotalScore is zeroed below. The deck is left
      // unshuffled, so the same cards come in the same order.
      Run.FirstTimeScore = Run.TotalScore;
    } else {
      ShuffleDeck();
    }
    console::ClearScreen();
    Run.Grid.fill(0);
    Run.TotalScore = 0;
    CountHand();
    screen::RestoreScreen(Run.BoardScreen, 0, 0);
    ShowModeBanner();

    DealHand();
    console::Colour(Run.NormalFg);
    if (Run.QuitRequested) return;
    if (Run.NewGameRequested) {
      Restart();
      continue;
    }
    // A hidden hand is drawn again from Run.Grid once it is over, before the score sheet.
    if (Run.HiddenMode)
      for (int k = 1; k <= kGridBoxes; ++k) DrawCardBox(Run.BoxCol[k], Run.BoxRow[k], Run.Grid[k], false);

    scoring::ShowScoreSheet();
    if (HandFinished) HandFinished(HandJustScored());
    // Once a run, whatever the counter does later.
    if (Run.GamesPlayed == 1 && !Run.HighScoreQuestionAsked) highscores::AskHighScoreFile();
    scoring::ShowStatistics();
    if (Run.HighScoreFileInUse) highscores::UpdateAllTimeScores();
    if (!EndOfHandMenu()) return;
  }
}

// The save closes the file itself when it writes; the close after it covers a file that was open
// with no new high score.
void QuitPath() {
  highscores::SaveHighScoreFile();
  highscores::CloseHighScoreFile();
  ShowClosingScreen();
}

}  // namespace

void ShowClosingScreen() {
  console::Colour(Run.NormalFg, Run.Background);
  console::ClearScreen();
  scoring::SetPanel(4, 3, 14, 78);
  Run.PanelExplode = -1;
  scoring::OpenPanel();
  for (const ClosingLine& line : kClosingScreen) {
    console::Colour(line.highlight ? Run.HighlightFg : Run.NormalFg);
    console::Locate(line.row, line.column);
    console::PrintLine(line.text);
  }
  console::Locate(18, 1);
}

void InitRun() {
  // ReadText hands out texts in list order, so hand names must be read before rank names, and both
  // before anything further down the list.
  for (int c = 1; c <= kHandClasses; ++c) Run.HandNames[c] = ReadText();
  for (int r = 1; r <= kRanks; ++r) Run.RankNames[r] = ReadText();
  Run.SuitChars = {"", "\x05", "\x04", "\x03", "\x06"};

  console::SeedRandom(console::SecondsSinceMidnight());

  // A card is suit times 100 plus rank: suit 2, rank 12 is 212 and starts at deck place 25.
  int n = 0;
  for (int suit = 1; suit <= kSuits; ++suit)
    for (int rank = 1; rank <= kRanks; ++rank) Run.Deck[++n] = static_cast<Card>(suit * 100 + rank);

  for (int k = 1; k <= kGridBoxes; ++k) {
    // Boxes are numbered row by row. Box 7 gives r = 2 and c = 2, so screen row 8 and column 15;
    // box 25 gives row 20 and column 39.
    const int r = (k - 1) / kGridSide + 1;
    const int c = (k - 1) % kGridSide + 1;
    Run.BoxRow[k] = static_cast<int16_t>(4 + 4 * (r - 1));
    Run.BoxCol[k] = static_cast<int16_t>(7 + 8 * (c - 1));
  }

  Run.PointTable = scoring::kPointTable;

  Run.ReplayMode = false;
  Run.HiddenMode = false;
  Run.NewGameRequested = false;

  Run.HighlightFg = 15;
  Run.NormalFg = 7;
  int colour = 0;
  screen::IsColourDisplay(colour);
  Run.ColourDisplay = colour != 0;
  Run.Background = 0;
  // Settled before the clear and the attributes below, which both use these colours.
  if (Run.ColourDisplay) {
    Run.Background = 1;
    Run.NormalFg = 14;
  }

  console::Colour(Run.NormalFg, Run.Background);
  console::ClearScreen();

  Run.HighlightAttr = static_cast<int16_t>(screen::MakeAttribute(Run.HighlightFg, Run.Background));
  Run.NormalAttr = static_cast<int16_t>(screen::MakeAttribute(Run.NormalFg, Run.Background));
}

// With an average of 200 the threshold is about 220.000005, so a score of 220 gets no offer and
// 225 does. The first hand of a run never gets one.
bool ReplayOffered() {
  // 1.1 in single precision, times the single-precision average, formed exactly.
  const double threshold = static_cast<double>(1.1f) * static_cast<double>(Run.PreviousAverage);
  return !Run.ReplayMode && static_cast<double>(Run.TotalScore) > threshold && Run.GamesPlayed > 1;
}

// Works by swaps alone, so the deck keeps every card exactly once, starting from whatever order
// the last hand left. A random 0.5 gives place 27.
void ShuffleDeck() {
  for (int i = 1; i <= kDeckCards; ++i) {
    const float x = console::Random();
    int j = static_cast<int>(std::floor(x * static_cast<float>(kDeckCards))) + 1;
    if (j > kDeckCards) j = kDeckCards;  // a generator returning 1.0 would reach past the deck
    std::swap(Run.Deck[i], Run.Deck[j]);
  }
}

// The order matters: InitRun needs the cleared state, and HandLoop restores the board picture
// composed at the opening.
void Main() {
  // The program's state starts afresh: the run's and its support routines'.
  Run = RunState{};
  console::ResetRuntime();
  Run.PanelExplode = 0;
  Run.PanelStyle = 1;
  Run.NewHighScoreThisRun = false;
  InitRun();
  ShowOpening();
  HandLoop();
  QuitPath();
}

void EndRunNow() {
  // Run.EntryText holds what was typed so far; it must reach the table before the save writes it.
  if (Run.EnteringInitials) {
    highscores::StoreInitials();
    Run.EnteringInitials = false;
  }
  highscores::SaveHighScoreFile();
  highscores::CloseHighScoreFile();
}

}  // namespace talven
