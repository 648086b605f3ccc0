/*
 * Scores the finished grid line by line and then shows how the total compares with earlier hands.
 * Both displays set the panel fields in Run, open the window with OpenPanel and print over it.
 * ShowScoreSheet adds each line's points to Run.TotalScore, and ShowStatistics reads that total
 * for today's list and the average, so the sheet has to come first.
 */
#include "scoring/scoresheet.h"

#include <array>
#include <string>
#include <string_view>

#include "console/console.h"
#include "run/run.h"
#include "scoring/evaluate.h"
#include "scoring/rules.h"
#include "screen/window.h"

namespace scoring {

using talven::Run;

namespace {

// The lines under each heading, one a row below it.
struct SheetGroup {
  int row;
  std::string_view heading;
  int first_line;  // in kLines
  int count;
};

constexpr std::array<SheetGroup, 3> kSheet = {{
    {4, "HANDS ACROSS", kFirstRow, 5},
    {11, "HANDS DOWN", kFirstColumn, 5},
    {18, "HANDS DIAGONAL", kFirstDiagonal, 2},
}};

}  // namespace

void SetPanel(int top, int left, int bottom, int right) {
  Run.PanelTop = static_cast<int16_t>(top);
  Run.PanelLeft = static_cast<int16_t>(left);
  Run.PanelBottom = static_cast<int16_t>(bottom);
  Run.PanelRight = static_cast<int16_t>(right);
}

// Draws the window from the panel fields, then puts style, explode and title back to 1, 0 and
// empty. A caller that wants other values must therefore set them again before each call, as both
// displays here do with PanelExplode.
void OpenPanel() {
  int style = Run.PanelStyle, explode = Run.PanelExplode, shadow = 0;
  std::string title = Run.PanelTitle;
  screen::DrawWindow(Run.PanelTop, Run.PanelLeft, Run.PanelBottom, Run.PanelRight, style, Run.HighlightFg,
                     Run.Background, explode, shadow, Run.HighlightFg, title, 0, 0);
  Run.PanelStyle = 1;
  Run.PanelExplode = 0;
  Run.PanelTitle.clear();
}

void ShowScoreSheet() {
  SetPanel(3, 49, 22, 77);
  Run.PanelExplode = -1;
  OpenPanel();
  for (const SheetGroup& group : kSheet) {
    console::Locate(group.row, 50);
    console::PrintLine(group.heading);
    for (int i = 0; i < group.count; ++i) {
      const LineOfBoxes& boxes = kLines[group.first_line + i];
      // A line's boxes are indexed from 0 but a hand from 1, hence j + 1. For the first diagonal,
      // boxes 1, 7, 13, 19 and 25 go to positions 1 to 5.
      for (int j = 0; j < kLineBoxes; ++j) Run.Hand[j + 1] = Run.Grid[boxes[j]];
      const int16_t handClass = EvaluateHand(Run.Hand);
      // The lines start one row below their heading: the third line under the heading in row 11
      // has i = 2 and lands in row 14.
      console::Locate(group.row + 1 + i, 53);
      console::Print(Run.HandNames[handClass]);
      console::Tab(73);
      console::PrintInteger3(Run.PointTable[handClass]);
      console::PrintLine();
      // The points are added to whatever the total holds on entry; nothing here sets it to zero
      // first.
      Run.TotalScore = static_cast<int16_t>(Run.TotalScore + Run.PointTable[handClass]);
    }
  }
  console::PrintAt(22, 50, "TOTAL SCORE");
  console::Tab(73);
  console::PrintInteger3(Run.TotalScore);

  console::PrintAt(24, 27, "Hit any key to continue");
  talven::WaitKey();
  // Twenty-five blanks are enough to wipe the 23 characters of the prompt.
  console::PrintAt(24, 27, std::string(25, ' '));
}

void ShowStatistics() {
  Run.NewEntryPosition = 0;
  Run.ReplayDidNotQualify = false;
  int newEntry = 0;
  bool highlighted = false;
  // Base column for the text below; it moves with the panel, which opens on the right when the
  // high score file is in use and on the left otherwise.
  int L = 10;
  if (Run.HighScoreFileInUse) {
    SetPanel(3, 49, 22, 77);
    L = 49;
  } else {
    SetPanel(3, 5, 22, 43);
  }
  Run.PanelExplode = -1;
  OpenPanel();
  console::Locate(4, L + 5);
  console::PrintLine("TODAY'S TOP SCORES");
  console::Locate(6, L + 9);
  console::PrintLine(console::DateText());

  auto& today = Run.TodayScores;
  if (!Run.ReplayMode) {
    for (int i = 1; i <= talven::kTodayScores; ++i) {
      // The comparison is strict, so an equal score keeps its place and the new one goes beneath
      // it: 70 entering 90, 70, 50 becomes third and pushes 50 to fourth.
      if (today[i] < Run.TotalScore) {
        // Moves from the bottom up so that each score is copied before it is overwritten; the last
        // one drops out.
        for (int e = talven::kTodayScores; e > i; --e) today[e] = today[e - 1];
        today[i] = Run.TotalScore;
        newEntry = i;
        break;
      }
    }
  }
  for (int i = 1; i <= talven::kTodayScores; ++i) {
    console::Locate(7 + i, L + 10);
    // newEntry stays 0 in a replay or when the score is too low, and then no row is highlighted.
    if (i == newEntry) {
      console::Colour(Run.HighlightFg);
      highlighted = true;
    }
    console::Print(console::NumberText(static_cast<int16_t>(i)) + ".");
    console::Tab(L + 15);
    console::PrintInteger3(today[i]);
    console::PrintLine();
    console::Colour(Run.NormalFg);
  }

  // A replay ends here, before the sum and the average are touched, just as it skipped the
  // insertion above.
  if (Run.ReplayMode) {
    console::PrintAt(1, 56, std::string(15, ' '));
    console::PrintAt(19, L + 7, "FIRST TIME =" + console::NumberText(Run.FirstTimeScore));
    console::PrintAt(20, L + 11, "REPLAY =" + console::NumberText(Run.TotalScore));
    talven::UncountHand();
    return;
  }
  if (!highlighted) console::PrintAt(19, L + 7, "LAST SCORE =" + console::NumberText(Run.TotalScore));
  // Must be saved before the average is recalculated below, or the old value is lost.
  Run.PreviousAverage = Run.AverageScore;
  if (Run.HandCounted) Run.ScoreSum += static_cast<float>(Run.TotalScore);  // the first 32,767 hands
  Run.AverageScore = Run.ScoreSum / static_cast<float>(Run.GamesPlayed);
  console::PrintAt(20, L + 4, "AVERAGE SCORE = ");
  console::PrintReal3_2(Run.AverageScore);
  console::PrintAt(21, L + 4, "GAMES PLAYED  = " + console::NumberText(Run.GamesPlayed));
  console::PrintAt(22, L + 4, "GAMES RESTARTED = " + console::NumberText(Run.GamesRestarted));
}

}  // namespace scoring
