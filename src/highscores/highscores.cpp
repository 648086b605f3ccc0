/*
 * Keeps the all-time high score table in Run.HighScoreTable and in its file on the disk.
 * AskHighScoreFile comes first: on a yes it makes or opens the file, loads the table and sets the
 * in-use and open flags that later steps test. UpdateAllTimeScores then places a hand's score,
 * shows the table, takes the initials and writes the table at once. SaveHighScoreFile or
 * CloseHighScoreFile ends the use of the handle. Disk failures arrive as error numbers, which
 * FileProblem words for the standard error device.
 */
#include "highscores/highscores.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "highscores/dosfile.h"
#include "pc/dos.h"
#include "run/highscore_record.h"
#include "run/run.h"
#include "scoring/scoresheet.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "screen/window.h"

namespace highscores {

using talven::Run;

namespace {

namespace e = pc::dos_error;

void QuestionWindow(std::string title) {
  int style = 2, explode = -1, shadow = 0;
  screen::DrawWindow(9, 15, 13, 69, style, Run.HighlightFg, Run.Background, explode, shadow, Run.HighlightFg, title, 0,
                     0);
}

HighScoreTable BlankTable() { return HighScoreTable{}; }

// The field has a fixed size and no terminator: a shorter date is padded with spaces, a longer one
// is cut.
void SetDate(HighScoreRecord& record) {
  const std::string date = console::DateText();
  for (size_t i = 0; i < record.date.size(); ++i)
    record.date[i] = i < date.size() ? static_cast<uint8_t>(date[i]) : ' ';
}

// A view into the record itself, not a copy: use it before the record changes.
std::string_view Bytes(const auto& field) { return {reinterpret_cast<const char*>(field.data()), field.size()}; }

// One line on the standard error device: the file's name and what happened.
void Report(const std::string& what) {
  const std::string line = std::string(kHighScoreFileName) + ": " + what + "\r\n";
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(line.data()), line.size());
  uint16_t done = 0;
  int16_t err = 0;
  FileWrite(pc::kStandardError, bytes, static_cast<uint16_t>(bytes.size()), done, err);
}

// The new file of a question that did not make the table is removed.
void Discard(int16_t handle, const std::string& name) {
  // An err of its own, so that the failure that led here stays in the caller's.
  int16_t err = 0;
  FileDelete(name, err);
  FileClose(handle);
}

// The new file of the question: blank, written and committed while no other
// program sees it, and given the table's name only once it is whole, so that
// no run leaves a short file, and only if no file has taken the name since it
// was looked for (then 80).
void CreateTableFile(int16_t& handle, int16_t& err) {
  std::string name;
  int16_t created = handle;
  FileCreateTemporary("", 0, created, name, err);
  if (err != 0) return;
  uint16_t done = 0;
  FileWrite(created, ToBytes(BlankTable()), kTableBytes, done, err);
  if (err == -1) err = e::kDiskFull;  // fewer bytes went than were written: no room for them
  // Each step runs only if those before it worked, so the name is given last, and only to
  // committed bytes.
  if (err == 0) FileCommit(created, err);
  if (err == 0) FileRename(name, kHighScoreFileName, err);
  if (err != 0) {
    Discard(created, name);
    return;
  }
  // Set on success alone: when no file could be made, the caller keeps the handle it passed in.
  handle = created;
}

// The table over the one in the file in use, whole or not at all; the bytes
// after it stay as they were. A failure is told and leaves the file as it was.
void SaveTable() {
  int16_t err = 0;
  // FileRewrite takes at most 512 bytes, so kTableBytes must stay within that.
  FileRewrite(Run.HighScoreFileHandle, ToBytes(Run.HighScoreTable), kTableBytes, err);
  if (err != 0) Report(FileProblem(err) + ", the table was not saved");
}

}  // namespace

// The texts are fragments: Report puts the file's name before them, and callers add endings such
// as ", no table was made". A number without a case is given as it is, -1 as "error -1".
std::string FileProblem(int16_t err) {
  switch (err) {
    case e::kFileNotFound: return "not found";
    case e::kPathNotFound: return "the folder is not there";
    case e::kTooManyOpenFiles: return "too many open files";
    case e::kAccessDenied: return "access denied (read-only, or no permission)";
    case e::kInvalidHandle: return "invalid handle";
    case e::kDriveNotReady: return "the disk is not ready";
    case e::kGeneralFailure: return "input/output error";
    case e::kSharingViolation: return "in use by another copy of talven";
    case e::kDiskFull: return "disk full";
    case e::kFileExists: return "a file of that name is there already";
    case e::kSymbolicLink: return "a symbolic link, which the game does not follow";
    case e::kNotARegularFile: return "not a regular file";
    case e::kOthersSecondName: return "another user's file with a second name, which the game does not write";
    case e::kReplaced: return "replaced by another file while the game ran";
    case e::kFolderNotWritable: return "the folder is not writable";
    case e::kOverSizeLimit: return "over the file-size limit (ulimit -f)";
    case e::kFolderGone: return "the folder is gone";
    default: return "error " + std::to_string(err);
  }
}

void AskHighScoreFile() {
  Run.HighScoreQuestionAsked = true;
  Run.HighScoreFileInUse = false;
  // Looked up before the question, whose wording depends on it. The file may still appear while
  // the player decides; CreateTableFile then fails with kFileExists.
  bool exists = FileExists(kHighScoreFileName) != 0;
  // One cell more on each side than the question window's 9, 15 to 13, 69, so that the frame is
  // saved too. The error window has the same bounds, so the one restore at the end removes both.
  screen::SaveRegion(Run.SaveBuffer, 8, 14, 14, 70, 0, 0);
  console::Tone(5000, 0.5f);
  QuestionWindow("HIT Y OR N");
  console::Colour(Run.NormalFg, Run.Background);
  console::PrintAt(10, 24, exists ? "DO YOU WANT TO ADD TODAY'S SCORES TO" : "DO YOU WANT TO RECORD HIGH SCORES IN");
  console::PrintAt(12, 22, "AN ALL-TIME HIGH SCORE FILE ON THE DISK?");
  std::string answer = " ";
  screen::WaitForKeyIn("YN", answer);

  if (answer == "Y") {
    Run.HighScoreFileInUse = true;
    int16_t err = 0;
    int16_t handle = Run.HighScoreFileHandle;
    uint16_t done = 0;
    // Zeros to begin with, so that after a failed open or a short read FromBytes still gets
    // defined bytes.
    TableBytes bytes{};
    if (!exists) {
      CreateTableFile(handle, err);
      if (err == e::kFileExists) {
        exists = true;  // made by another copy meanwhile: read as it is
      } else {
        Run.HighScoreTable = BlankTable();
        if (err == 0) Run.HighScoreFileOpen = true;
        else Report(FileProblem(err) + ", no table was made");
      }
    }
    // Not an else: a file that turned up during the creation is read here too, and FileOpen
    // replaces the kFileExists in err.
    if (exists) {
      // Access 2 is reading and writing, as SaveTable later writes through this same handle.
      FileOpen(kHighScoreFileName, 2, 0, handle, err);
      if (err == 0) {
        Run.HighScoreFileOpen = true;
        FileRead(handle, bytes, kTableBytes, done, err);
        // A short file, such as an empty one with done at 0, is reported by its length. A longer
        // one passes: its first kTableBytes are the table.
        if (err == -1)
          Report(std::to_string(done) + (done == 1 ? " byte" : " bytes") + " long where a table has " +
                 std::to_string(kTableBytes) + ": move it away to start a new table");
        else if (err != 0) Report(FileProblem(err));
      } else {
        Report(FileProblem(err));
      }
      Run.HighScoreTable = FromBytes(bytes);
    }
    Run.HighScoreFileHandle = handle;

    if (err != 0) {
      QuestionWindow("ERROR");
      console::Colour(Run.NormalFg, Run.Background);
      console::PrintAt(10, 22, "COULDN'T OPEN, READ FROM, OR WRITE TO THE");
      console::PrintAt(12, 22, "HIGH SCORE TABLE.  " + console::UpperCase("Hit any key to continue") + ".");
      console::Play("L20AB");
      // After any failure the table is out of use, but a file that opened and could not be read is
      // still open, with its flag set, until CloseHighScoreFile.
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
    // Strictly less, so an equal score already in the table stays ahead: 80 against 90, 80, 70
    // goes in third. The first lower record ends the search, for a replay too.
    if (table[p].score < Run.TotalScore) {
      if (Run.ReplayMode) {
        Run.ReplayDidNotQualify = true;
      } else {
        // From the bottom up, so that each record is copied before it is overwritten; the last one
        // drops out.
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
      // After the shift this place still has the initials of the record that moved down, so they
      // are blanked until the player's are typed.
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
    // While this is set, the typed letters are in Run.EntryText and not yet in the table.
    Run.EnteringInitials = true;
    EnterInitials();
    Run.EnteringInitials = false;
    StoreInitials();
    // On the disk at once: a run that ends any way from here keeps the entry.
    if (Run.HighScoreFileOpen) SaveTable();
    const int p = Run.NewEntryPosition;
    console::Colour(Run.HighlightFg);
    // Record p was listed on row p + 7, so the initials land in their blank place.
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
    if (character == screen::kEnterKey) return;
    // Tested before the length, so that a full entry of three can still be corrected.
    if (character == screen::kBackspaceKey) {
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

void StoreInitials() {
  const int p = Run.NewEntryPosition;
  // A position outside the table, such as 0 for no new entry, stores nothing. Short initials are
  // padded below: "AB" becomes A, B and a space.
  if (p < 1 || p > kTableRecords) return;
  for (size_t i = 0; i < 3; ++i)
    Run.HighScoreTable[p].initials[i] = i < Run.EntryText.size() ? static_cast<uint8_t>(Run.EntryText[i]) : ' ';
}

void SaveHighScoreFile() {
  // Only an open file is written: the write-back happens once, and a handle
  // that was closed (or never opened) is never used.
  if (!(Run.NewHighScoreThisRun && Run.HighScoreFileInUse && Run.HighScoreFileOpen)) return;
  SaveTable();
  FileClose(Run.HighScoreFileHandle);
  // Lowered with the close, so that a CloseHighScoreFile after this does nothing.
  Run.HighScoreFileOpen = false;
}

// Closes without writing, for a run with no new high score or one whose file opened but could not
// be read.
void CloseHighScoreFile() {
  if (!Run.HighScoreFileOpen) return;
  FileClose(Run.HighScoreFileHandle);
  Run.HighScoreFileOpen = false;
}

}  // namespace highscores
