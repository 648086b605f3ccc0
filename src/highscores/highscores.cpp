#include "highscores/highscores.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "game/talven.h"
#include "highscores/dosfile.h"
#include "scoring/scoresheet.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "screen/window.h"

namespace highscores {

using talven::Run;

namespace {

void QuestionWindow(std::string title) {
  int style = 2, explode = -1, shadow = 0;
  screen::DrawWindow(9, 15, 13, 69, style, Run.HighlightFg, Run.Background, explode, shadow,
                     Run.HighlightFg, title, 0, 0);
}

HighScoreTable BlankTable() { return HighScoreTable{}; }

void SetDate(HighScoreRecord& record) {
  const std::string date = console::DateText();
  for (size_t i = 0; i < record.date.size(); ++i)
    record.date[i] = i < date.size() ? static_cast<uint8_t>(date[i]) : ' ';
}

std::string_view Bytes(const auto& field) {
  return {reinterpret_cast<const char*>(field.data()), field.size()};
}

}  // namespace

void AskHighScoreFile() {
  Run.HighScoreFileInUse = false;
  const bool exists = FileExists(kHighScoreFileName) != 0;
  screen::SaveRegion(Run.SaveBuffer, 8, 14, 14, 70, 0, 0);
  console::Tone(5000, 0.5f);
  QuestionWindow("HIT Y OR N");
  console::Colour(Run.NormalFg, Run.Background);
  console::PrintAt(10, 24,
          exists ? "DO YOU WANT TO ADD TODAY'S SCORES TO" : "DO YOU WANT TO RECORD HIGH SCORES IN");
  console::PrintAt(12, 22, "AN ALL-TIME HIGH SCORE FILE ON THE DISK?");
  std::string answer = " ";
  screen::WaitForKeyIn("YN", answer);

  if (answer == "Y") {
    Run.HighScoreFileInUse = true;
    int16_t err = 0;
    int16_t handle = Run.HighScoreFileHandle;
    uint16_t done = 0;
    TableBytes bytes{};
    if (exists) {
      FileOpen(kHighScoreFileName, 2, 0, handle, err);
      if (err == 0) {
        Run.HighScoreFileOpen = true;
        FileRead(handle, bytes, kTableBytes, done, err);
      }
      Run.HighScoreTable = FromBytes(bytes);
    } else {
      FileCreate(kHighScoreFileName, 0, handle, err);
      Run.HighScoreTable = BlankTable();
      if (err == 0) {
        Run.HighScoreFileOpen = true;
        bytes = ToBytes(Run.HighScoreTable);
        FileWrite(handle, bytes, kTableBytes, done, err);
      }
    }
    Run.HighScoreFileHandle = handle;

    if (err != 0) {
      QuestionWindow("ERROR");
      console::Colour(Run.NormalFg, Run.Background);
      console::PrintAt(10, 22, "COULDN'T OPEN, READ FROM, OR WRITE TO THE");
      console::PrintAt(12, 22,
              "HIGH SCORE TABLE.  " + console::UpperCase("Hit any key to continue") + ".");
      console::Play("L20AB");
      Run.HighScoreFileInUse = false;
      talven::WaitKey();
    }
  }
  screen::RestoreRegion(Run.SaveBuffer, 8, 14, 14, 70, 0, 0);
}

void UpdateAllTimeScores() {
  if (!Run.HighScoreFileInUse) return;
  HighScoreTable& table = Run.HighScoreTable;

  for (int p = 1; p <= kTableRecords; ++p) {
    if (table[p].score < Run.TotalScore) {
      if (Run.ReplayMode) {
        Run.ReplayDidNotQualify = true;
      } else {
        for (int e = kTableRecords; e > p; --e) table[e] = table[e - 1];
        table[p].score = Run.TotalScore;
        SetDate(table[p]);
        Run.NewEntryPosition = static_cast<int16_t>(p);
      }
      break;
    }
  }

  scoring::SetPanel(3, 5, 22, 43);
  Run.PanelExplode = -1;
  scoring::OpenPanel();
  console::Locate(4, 15);
  console::PrintLine("ALL-TIME HIGH SCORES");
  console::Locate(6, 8);
  console::PrintLine("INITIALS        DATE        SCORE");

  for (int i = 1; i <= kTableRecords; ++i) {
    if (i == Run.NewEntryPosition) {
      table[i].initials = {' ', ' ', ' '};
      SetDate(table[i]);
      console::Colour(Run.HighlightFg);
    }
    console::Locate(i + 7, 10);
    console::Print(Bytes(table[i].initials));
    console::Tab(21);
    console::Print(Bytes(table[i].date));
    console::Tab(37);
    console::PrintInteger3(table[i].score);
    console::PrintLine();
    console::Colour(Run.NormalFg);
  }

  if (Run.NewEntryPosition > 0) {
    Run.NewHighScoreThisRun = true;
    for (int freq : {400, 600, 800, 1000}) console::Tone(freq, 0.3f);
    scoring::SetPanel(19, 8, 21, 40);
    Run.PanelExplode = -1;
    Run.PanelTitle = "NEW HIGH SCORE!";
    scoring::OpenPanel();
    console::Locate(20, 13);
    console::PrintLine("ENTER YOUR INITIALS");
    console::PrintAt(21, 18, "===> ");
    EnterInitials();
    const int p = Run.NewEntryPosition;
    for (size_t i = 0; i < 3; ++i)
      table[p].initials[i] = i < Run.EntryText.size() ? static_cast<uint8_t>(Run.EntryText[i]) : ' ';
    console::Colour(Run.HighlightFg);
    console::Locate(p + 7, 10);
    console::PrintLine(Run.EntryText);
    console::Colour(Run.NormalFg);
    scoring::SetPanel(19, 8, 21, 40);
    Run.PanelStyle = 0;
    scoring::OpenPanel();
  } else if (Run.ReplayDidNotQualify) {
    scoring::SetPanel(20, 8, 21, 40);
    Run.PanelExplode = -1;
    scoring::OpenPanel();
    console::PrintAt(20, 10, "SORRY!  Replays don't qualify");
    console::PrintAt(21, 12, "for the high score tables.");
  }
}

void EnterInitials() {
  Run.EntryText.clear();
  for (;;) {
    int character = 0, scan = 0, presses = 0;
    screen::ReadKey(0, character, scan, presses, presses);
    if (character == 13) return;
    if (character == 8) {
      talven::EraseLastEntryCharacter();
      continue;
    }
    if (Run.EntryText.size() >= 3) {
      console::Play(talven::kRefusalBeep);
      continue;
    }
    const std::string typed(1, static_cast<char>(character));
    console::Print(typed);
    Run.EntryText += typed;
  }
}

void SaveHighScoreFile() {
  // Only an open file is written: the write-back happens once, and a handle
  // that was closed (or never opened) is never used.
  if (!(Run.NewHighScoreThisRun && Run.HighScoreFileInUse && Run.HighScoreFileOpen)) return;
  const TableBytes bytes = ToBytes(Run.HighScoreTable);
  uint16_t done = 0;
  int16_t err = 0;
  FileSeek(Run.HighScoreFileHandle, 1);
  FileWrite(Run.HighScoreFileHandle, bytes, kTableBytes, done, err);
  FileClose(Run.HighScoreFileHandle);
  Run.HighScoreFileOpen = false;
}

void CloseHighScoreFile() {
  if (!Run.HighScoreFileOpen) return;
  FileClose(Run.HighScoreFileHandle);
  Run.HighScoreFileOpen = false;
}

}  // namespace highscores
