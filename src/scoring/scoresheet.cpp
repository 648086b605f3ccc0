#include "scoring/scoresheet.h"

#include <array>
#include <string>
#include <string_view>

#include "console/console.h"
#include "run/run.h"
#include "scoring/evaluate.h"
#include "screen/window.h"

namespace scoring {

using talven::Run;

namespace {

struct SheetLine {
  int row;
  std::array<int, 5> boxes;
};

struct SheetGroup {
  int row;
  std::string_view heading;
  std::array<SheetLine, 5> lines;
  int count;
};

constexpr std::array<SheetGroup, 3> kSheet = {{
    {4,
     "HANDS ACROSS",
     {{{5, {1, 2, 3, 4, 5}},
       {6, {6, 7, 8, 9, 10}},
       {7, {11, 12, 13, 14, 15}},
       {8, {16, 17, 18, 19, 20}},
       {9, {21, 22, 23, 24, 25}}}},
     5},
    {11,
     "HANDS DOWN",
     {{{12, {1, 6, 11, 16, 21}},
       {13, {2, 7, 12, 17, 22}},
       {14, {3, 8, 13, 18, 23}},
       {15, {4, 9, 14, 19, 24}},
       {16, {5, 10, 15, 20, 25}}}},
     5},
    {18, "HANDS DIAGONAL", {{{19, {1, 7, 13, 19, 25}}, {20, {5, 9, 13, 17, 21}}}}, 2},
}};

}  // namespace

void SetPanel(int top, int left, int bottom, int right) {
  Run.PanelTop = static_cast<int16_t>(top);
  Run.PanelLeft = static_cast<int16_t>(left);
  Run.PanelBottom = static_cast<int16_t>(bottom);
  Run.PanelRight = static_cast<int16_t>(right);
}

void OpenPanel() {
  int style = Run.PanelStyle, explode = Run.PanelExplode, shadow = 0;
  std::string title = Run.PanelTitle;
  screen::DrawWindow(Run.PanelTop, Run.PanelLeft, Run.PanelBottom, Run.PanelRight, style,
                     Run.HighlightFg, Run.Background, explode, shadow, Run.HighlightFg, title, 0, 0);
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
      const SheetLine& line = group.lines[i];
      for (int j = 0; j < 5; ++j) Run.Hand[j + 1] = Run.Grid[line.boxes[j]];
      const int16_t handClass = EvaluateHand(Run.Hand);
      console::Locate(line.row, 53);
      console::Print(Run.HandNames[handClass]);
      console::Tab(73);
      console::PrintInteger3(Run.PointTable[handClass]);
      console::PrintLine();
      Run.TotalScore = static_cast<int16_t>(Run.TotalScore + Run.PointTable[handClass]);
    }
  }
  console::PrintAt(22, 50, "TOTAL SCORE");
  console::Tab(73);
  console::PrintInteger3(Run.TotalScore);

  console::PrintAt(24, 27, "Hit any key to continue");
  talven::WaitKey();
  console::PrintAt(24, 27, std::string(25, ' '));
}

void ShowStatistics() {
  Run.NewEntryPosition = 0;
  Run.ReplayDidNotQualify = false;
  int newEntry = 0;
  bool highlighted = false;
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
      if (today[i] < Run.TotalScore) {
        for (int e = talven::kTodayScores; e > i; --e) today[e] = today[e - 1];
        today[i] = Run.TotalScore;
        newEntry = i;
        break;
      }
    }
  }
  for (int i = 1; i <= talven::kTodayScores; ++i) {
    console::Locate(7 + i, L + 10);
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

  if (Run.ReplayMode) {
    console::PrintAt(1, 56, std::string(15, ' '));
    console::PrintAt(19, L + 7, "FIRST TIME =" + console::NumberText(Run.FirstTimeScore));
    console::PrintAt(20, L + 11, "REPLAY =" + console::NumberText(Run.TotalScore));
    talven::UncountHand();
    return;
  }
  if (!highlighted) console::PrintAt(19, L + 7, "LAST SCORE =" + console::NumberText(Run.TotalScore));
  Run.PreviousAverage = Run.AverageScore;
  if (Run.HandCounted) Run.ScoreSum += static_cast<float>(Run.TotalScore);  // the first 32,767 hands
  Run.AverageScore = Run.ScoreSum / static_cast<float>(Run.GamesPlayed);
  console::PrintAt(20, L + 4, "AVERAGE SCORE = ");
  console::PrintReal3_2(Run.AverageScore);
  console::PrintAt(21, L + 4, "GAMES PLAYED  = " + console::NumberText(Run.GamesPlayed));
  console::PrintAt(22, L + 4, "GAMES RESTARTED = " + console::NumberText(Run.GamesRestarted));
}

}  // namespace scoring
