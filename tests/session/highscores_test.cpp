// The all-time table and TALVEN.HGH: the question, the file byte for byte, new
// entries and initials, replays, and every kind of bad file or failing disk.
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "highscores/dosfile.h"
#include "highscores/highscores.h"
#include "play.h"
#include "run/highscore_record.h"
#include "session.h"

namespace session {
namespace {

// Plays whole runs of the game through a scripted host, then compares screen captures, tones, file
// bytes and error lines with what each case calls for. A test queues keys, captures and callbacks
// first; Run() then plays them in order, so a callback sees the game as it stands at its place in
// the script and may queue more from there. Cases that need another user or a file-size limit play
// in a forked child, whose captures and error lines come back as files, while the scores file is
// read straight from the shared folder. Loops call NewHost() before queuing each round's script.
constexpr int kHigh = 0x1F;
constexpr int kNormal = 0x1E;
// A relative name: it means the file in dir_, the folder that Names() lists, only while that
// folder is the working directory.
constexpr char kFile[] = "TALVEN.HGH";
// The date expected in entries made by these runs. Its ten characters fill the date field exactly,
// so it compares with Record() without padding.
constexpr char kToday[] = "03-05-2026";

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty vector rather than a failure, so tests that care
// about a missing file ask the file system instead.
Bytes ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Opening this way cuts an existing file to nothing and fills it again: it stays the same file,
// with its owner, mode and links. The temporary stream closes at the end of the statement, so the
// next line already finds the bytes in the file.
void WriteFile(const char* path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// One record in a form easy to write in a test. The texts may be shorter than their fields, as
// Table() pads them, and may hold zero bytes if built with an explicit length.
struct Entry {
  std::string initials;
  std::string date;
  int16_t score;
};

// Builds the expected file image from up to ten entries; further ones are ignored. Entries go to
// indexes 1 to 10 of the table, as positions count from 1. Short texts are filled with blanks and
// long ones cut, so "P0" is stored as "P0 ". Positions without an entry keep what an empty table
// holds.
Bytes Table(const std::vector<Entry>& entries) {
  highscores::HighScoreTable t{};
  for (size_t i = 0; i < entries.size() && i < 10; ++i) {
    for (size_t j = 0; j < 3; ++j)
      t[i + 1].initials[j] = j < entries[i].initials.size() ? static_cast<uint8_t>(entries[i].initials[j]) : ' ';
    for (size_t j = 0; j < 10; ++j)
      t[i + 1].date[j] = j < entries[i].date.size() ? static_cast<uint8_t>(entries[i].date[j]) : ' ';
    t[i + 1].score = entries[i].score;
  }
  const auto b = highscores::ToBytes(t);
  return Bytes(b.begin(), b.end());
}

Bytes BlankTable() { return Table({}); }

// Takes one record out of a file image; position counts from 1 and the image must reach to 15 *
// position bytes. Position 4 starts at byte 45: three bytes of initials, ten of date, then the
// score with its low byte first. Bytes 2C 01 give 0x012C, or 300, and FF FF give 0xFFFF, which the
// signed type turns into -1.
Entry Record(const Bytes& file, int position) {
  const uint8_t* p = file.data() + 15 * (position - 1);
  return {std::string(p, p + 3), std::string(p + 3, p + 13),
          static_cast<int16_t>(static_cast<uint16_t>(p[13] | p[14] << 8))};
}

timespec ModificationTime(const char* path) {
  struct stat st {};
  stat(path, &st);
  return st.st_mtim;
}

// Gives the file a fixed time in the past. A later write would move it to the present, so even a
// rewrite with the very same bytes can be noticed.
void SetOldModificationTime(const char* path) {
  const timespec times[2] = {{946684800, 0}, {946684800, 0}};
  utimensat(AT_FDCWD, path, times, 0);
}

class HighScores : public Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    // The child's captures go to a folder of their own, which every user may
    // write and the test removes with all in it.
    char tmpl[] = "/tmp/talven-child-XXXXXX";
    // mkdtemp replaces the X's in place, which is why the name is a local array and not a pointer
    // to a literal.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    child_dir_ = tmpl;
    // mkdtemp makes a folder for its owner alone, so user 65534 could not leave its captures there
    // without this. chmod, unlike a mode given at creation, is not trimmed by the umask.
    ASSERT_EQ(chmod(tmpl, 0777), 0);
  }
  void TearDown() override {
    std::filesystem::remove_all(child_dir_);
    Session::TearDown();
  }
  std::string ChildFile(const std::string& name) const { return (child_dir_ / name).string(); }

  // The first hand, placed to score at least least, up to its file question.
  void FirstHand(int least) {
    // The search for a placement waits until the script has passed the blank that starts the hand.
    // least is captured by value because the callback runs long after this function has returned.
    host.Type(" ").At([this, least] { TypePlacement(host, FindPlacement([least](int s) { return s >= least; })); });
  }

  // Run the session in a child process, as the unprivileged user nobody
  // (root ignores file permissions) or as root, with an optional file-size
  // limit. The child writes its captures as golden texts and the lines of
  // standard error beside the folder.
  // As nobody, the groups are nobody's other groups (none unless given).
  void RunInChild(bool asNobody, rlim_t sizeLimit = RLIM_INFINITY, mode_t folderMode = 0777,
                  const std::vector<gid_t>& groups = {}) {
    ASSERT_EQ(chmod(dir_.c_str(), folderMode), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (asNobody && (setgroups(groups.size(), groups.data()) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                       setresuid(65534, 65534, 65534) != 0))
        _exit(3);
      // Only the soft limit is lowered, so the child can lift it again to write
      // its captures.
      const rlimit limit{sizeLimit, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &limit);
      const auto result = Run();
      const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &none);
      for (const char* name : {"question", "error", "menu", "closing"})
        if (host.HasCapture(name)) std::ofstream(ChildFile(name)) << host.capture(name).Golden();
      {
        std::ofstream problems(ChildFile("problems"));
        for (const std::string& line : host.disk().Problems()) problems << line << "\n";
      }
      _exit(result.ended_by_program ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the run did not end by itself";
  }
  void RunAsNobody(rlim_t sizeLimit = RLIM_INFINITY, mode_t folderMode = 0777) {
    RunInChild(true, sizeLimit, folderMode);
  }

  // The lines of standard error of the last run: the child's if there was one.
  std::vector<std::string> Problems() {
    // The existence of the child's file decides whose lines are returned. It is removed once read,
    // so a second call after the same child run would give the parent's own list; call this once
    // for each run.
    const std::string path = ChildFile("problems");
    if (!std::filesystem::exists(path)) return host.disk().Problems();
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::filesystem::remove(path);
    return lines;
  }

  // The files in the folder: no temporary file is ever left behind.
  std::vector<std::string> Names() const {
    // The directory iterator gives no fixed order, hence the sort. Links, folders and pipes are
    // listed too, so comparing with a single name shows that nothing else at all was left.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path child_dir_;

  // Reads one capture of the child and removes it, so a later round of the same test cannot
  // mistake it for its own. A missing capture reads as empty, and a search for a text in it then
  // fails as it should.
  std::string ChildCapture(const char* name) {
    const std::string path = ChildFile(name);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(path);
    return text;
  }

  // The error window of the question, as a person reads it.
  static void ExpectErrorWindow(const hosts::Snapshot& s) {
    // Each item gives row, column, text and screen attribute. The frame's corner and title are
    // checked apart from the two lines of the message because they have the brighter attribute.
    ExpectTexts(s, {{8, 14, "╔[", kHigh},
                    {8, 16, "ERROR", kHigh},
                    {10, 22, "COULDN'T OPEN, READ FROM, OR WRITE TO THE", kNormal},
                    {12, 22, "HIGH SCORE TABLE.  HIT ANY KEY TO CONTINUE.", kNormal}});
  }
};

// Searched for as an unbroken run among all the tones of a session, so tones before and after it
// do not matter.
const pc::Tone kErrorMelody[] = {{1760, 87500, true}, {0, 12500, false}, {1976, 87500, false}, {0, 12500, false}};

// Answering no must leave no trace: no file, no file in use, and the menu keeps the window of
// today's scores in the place where the all-time table would stand.
TEST_F(HighScores, NoFileAnswerNoCreatesNothing) {
  FirstHand(1);
  host.Type("k").Type("n").Capture("menu").Type("q");
  Run();
  EXPECT_FALSE(std::filesystem::exists(kFile));
  EXPECT_FALSE(talven::Run.HighScoreFileInUse);
  // Today's window at the left; the score sheet stays at the right.
  ExpectTexts(host.capture("menu"), {{4, 15, "TODAY'S TOP SCORES", kNormal}, {4, 50, "HANDS ACROSS", kNormal}});
}

TEST_F(HighScores, FirstRunYesCreatesTheFileAndKeepsTheNewEntry) {
  Bytes afterQuestion;
  FirstHand(1);
  // The callback sits between the answer and the initials, so it reads the table before any entry
  // has been saved into it.
  host.Type("k").Capture("question").Type("y").At([&] { afterQuestion = ReadFile(kFile); });
  host.Capture("initials").Type("abc\r").Capture("menu").Type("q");
  Run();
  ExpectTexts(host.capture("question"), {{10, 24, "DO YOU WANT TO RECORD HIGH SCORES IN", kNormal}});
  // Created at once: ten blank entries of 13 blanks and a zero score.
  EXPECT_EQ(afterQuestion, BlankTable());

  // talven::Run keeps its values after the run, so the total of the hand can be read here. The
  // screen shows scores right-aligned in three columns: a total of 45 is looked for as " 45".
  const int total = talven::Run.TotalScore;
  char score[8];
  std::snprintf(score, sizeof score, "%3d", total);
  const hosts::Snapshot& init = host.capture("initials");
  ExpectGolden(init, "alltime_initials");
  ExpectTexts(init, {{4, 15, "ALL-TIME HIGH SCORES", kNormal},
                     {6, 8, "INITIALS        DATE        SCORE", kNormal},
                     {8, 10, "   ", kHigh},
                     {8, 21, kToday, kHigh},
                     {8, 37, score, kHigh},
                     {9, 21, "          ", kNormal},
                     {9, 37, "  0", kNormal},
                     {18, 7, "┌[", kHigh},
                     {18, 9, "NEW HIGH SCORE!", kHigh},
                     {20, 13, "ENTER YOUR INITIALS", kNormal},
                     {21, 18, "===> ", kNormal},
                     {4, 54, "TODAY'S TOP SCORES", kNormal}});
  const hosts::Snapshot& menu = host.capture("menu");
  // Once the initials are accepted, the entry stays highlighted and the window that asked for them
  // is blanked; its top and bottom rows, 18 and 22, must be 35 blanks.
  ExpectTexts(menu,
              {{8, 10, "abc", kHigh}, {18, 7, std::string(35, ' '), kHigh}, {22, 7, std::string(35, ' '), kHigh}});

  const Bytes file = ReadFile(kFile);
  ASSERT_EQ(file.size(), 150u);
  const Entry first = Record(file, 1);
  EXPECT_EQ(first.initials, "abc");
  EXPECT_EQ(first.date, kToday);
  EXPECT_EQ(first.score, total);
  const Bytes blank = BlankTable();
  // Skipping the first 15 bytes compares positions 2 to 10, which one new entry in an empty table
  // must leave blank.
  EXPECT_EQ(Bytes(file.begin() + 15, file.end()), Bytes(blank.begin() + 15, blank.end()));

  // The question's tone, then the four rising tones of a new entry.
  const auto tones = Sounds(host.tones());
  ASSERT_GE(tones.size(), 5u);
  // The loop below expects 400, 600, 800 and 1000 Hz, in that order and directly after this tone.
  EXPECT_EQ(tones[0], (pc::Tone{5000, 27473, false}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tones[1 + i], (pc::Tone{static_cast<uint32_t>(400 + 200 * i), 16484, false}));
}

TEST_F(HighScores, ANewTotalGoesBelowEqualScoresAndPushesTheLastOut) {
  FirstHand(20);
  // Before the file is read, fill it around this hand's total: equal to the
  // third entry and above the fourth.
  host.At([&] {
    // The table is built around the actual total, which is known only at this point. With a total
    // of 20 the scores are 40, 30, 20, 19 and so on down to 13. The least total of 20 asked for
    // above keeps all of them positive.
    const int16_t t = talven::Run.TotalScore;
    std::vector<Entry> entries;
    const int16_t scores[] = {static_cast<int16_t>(t + 20), static_cast<int16_t>(t + 10), t,
                              static_cast<int16_t>(t - 1),  static_cast<int16_t>(t - 2),  static_cast<int16_t>(t - 3),
                              static_cast<int16_t>(t - 4),  static_cast<int16_t>(t - 5),  static_cast<int16_t>(t - 6),
                              static_cast<int16_t>(t - 7)};
    for (int i = 0; i < 10; ++i)
      entries.push_back({"P" + std::to_string(i), "01-0" + std::to_string(i) + "-1999", scores[i]});
    WriteFile(kFile, Table(entries));
  });
  host.Type("k").Capture("question").Type("Y").Capture("initials").Type("new\r").Type("q");
  Run();
  ExpectTexts(host.capture("question"), {{10, 24, "DO YOU WANT TO ADD TODAY'S SCORES TO", kNormal}});
  // Position p is on row p + 7. The third entry, equal to the new total, stays on row 10; the new
  // one is on row 11 with its initials still blank, and the former fourth has moved to row 12.
  ExpectTexts(host.capture("initials"), {{10, 10, "P2 ", kNormal}, {11, 10, "   ", kHigh}, {12, 10, "P3 ", kNormal}});
  const Bytes file = ReadFile(kFile);
  ASSERT_EQ(file.size(), 150u);
  for (int p = 1; p <= 3; ++p) EXPECT_EQ(Record(file, p).initials, "P" + std::to_string(p - 1) + " ");
  EXPECT_EQ(Record(file, 4).initials, "new");
  EXPECT_EQ(Record(file, 4).date, kToday);
  EXPECT_EQ(Record(file, 4).score, talven::Run.TotalScore);
  // P3 to P8 have moved down one place, to positions 5 to 10. P9, the lowest, has dropped out.
  for (int p = 5; p <= 10; ++p) EXPECT_EQ(Record(file, p).initials, "P" + std::to_string(p - 2) + " ");
}

// With a total of 12 the table holds 21 down to 12, so the tenth score equals the new one. An
// entry must beat the tenth, not match it, and without an entry there is no reason to write.
TEST_F(HighScores, ATotalEqualToTheTenthDoesNotEnterAndTheFileIsNotRewritten) {
  Bytes before;
  FirstHand(1);
  host.At([&] {
    std::vector<Entry> entries;
    for (int i = 0; i < 10; ++i)
      entries.push_back({"abc", "12-31-1999", static_cast<int16_t>(talven::Run.TotalScore + 9 - i)});
    before = Table(entries);
    WriteFile(kFile, before);
    SetOldModificationTime(kFile);
  });
  host.Type("k").Type("y").Capture("menu").Type("q");
  const timespec old{946684800, 0};
  Run();
  EXPECT_EQ(ReadFile(kFile), before);
  // Equal bytes alone would not show that no write took place; the unchanged old time does.
  const timespec now = ModificationTime(kFile);
  EXPECT_EQ(now.tv_sec, old.tv_sec);
  EXPECT_EQ(talven::Run.NewEntryPosition, 0);
  EXPECT_FALSE(talven::Run.NewHighScoreThisRun);
  ExpectTexts(host.capture("menu"), {{24, 6, "Hit H for HIDDEN mode", kNormal}});
}

TEST_F(HighScores, AReplayThatWouldEnterIsRefusedWithANote) {
  // Both variables are filled in one callback and used in later ones, so they live in the test
  // itself and not inside a lambda that has already ended.
  Placement second{};
  int firstTotal = 0;
  FirstHand(1);
  host.Type("k").Type("y").Type("\r").At([&] { firstTotal = talven::Run.TotalScore; }).Type("n");
  host.At([&] {
    // The second hand has to pass the first by a margin: after a total of 25 it needs more than
    // 28.5, so at least 29. The callback is queued after the one that sets firstTotal, which must
    // be known by then.
    second = FindPlacement([&](int s) { return s > 1.1 * firstTotal + 1; });
    TypePlacement(host, second);
    host.Type("k").Type("\r").Capture("offer").Type("r");
    host.At([&] {
      // The replay uses the same placement that has just entered the table, so only its being a
      // replay can keep it out.
      TypePlacement(host, second);
      host.Type("k").Capture("sorry").Type("q");
    });
  });
  Run();
  ExpectTexts(host.capture("offer"), {{24, 6, "Hit R to replay last hand", 0x9F}});
  const hosts::Snapshot& sorry = host.capture("sorry");
  ExpectGolden(sorry, "alltime_sorry");
  ExpectTexts(sorry,
              {{20, 10, "SORRY!  Replays don't qualify", kNormal}, {21, 12, "for the high score tables.", kNormal}});
  // Rows 8 to 17 are the ten positions, and column 37 is where the score starts; a new entry would
  // have the brighter attribute there.
  for (int row = 8; row <= 17; ++row) EXPECT_EQ(sorry.Attr(row, 37), kNormal) << "no row is highlighted";
  const Bytes file = ReadFile(kFile);
  // The two real hands take positions 1 and 2. The replay's total would beat a blank entry, so a
  // zero here shows it was refused.
  EXPECT_EQ(Record(file, 3).score, 0) << "the replay did not enter";
  EXPECT_TRUE(talven::Run.ReplayDidNotQualify);
}

TEST_F(HighScores, InitialsEditing) {
  FirstHand(1);
  // Hand 1: Enter at once stores three blanks. Hand 2: Backspace on nothing
  // beeps, lower case stays, an arrow key is a character of code 0, a fourth beeps.
  host.Type("k").Type("y").Type("\r").Type("n");
  host.At([&] {
    TypePlacement(host, FindPlacement([](int s) { return s >= 1; }));
    // The x, the code 0 of the arrow key and the y fill the three places, so the z is the fourth
    // character and beeps. With the Backspace that makes two beeps.
    host.Type("k").At(
        [&] { host.Press(NamedKey::kBackspace).Type("x").Press(NamedKey::kUp).Type("yz").Type("\r").Type("q"); });
  });
  Run();
  const Bytes file = ReadFile(kFile);
  ASSERT_EQ(file.size(), 150u);
  std::vector<std::string> initials;
  // Which of the two hands stands higher depends on their totals, so all ten positions are
  // searched.
  for (int p = 1; p <= 10; ++p) initials.push_back(Record(file, p).initials);
  EXPECT_NE(std::find(initials.begin(), initials.end(), "   "), initials.end());
  // The length is given because a plain literal would end at the zero byte and compare as "x".
  EXPECT_NE(std::find(initials.begin(), initials.end(), std::string("x\0y", 3)), initials.end());
  int beeps = 0;
  // A beep is a melody of its own that starts at 1976 Hz. The error melody also contains that
  // frequency, but not as its start.
  for (const pc::Tone& t : host.tones()) beeps += t.freq_hz == 1976 && t.melody_start;
  EXPECT_EQ(beeps, 2);
}

TEST_F(HighScores, FilesOfTheWrongSize) {
  const struct {
    size_t size;
    bool usable;
    const char* length;  // as the problem line says it
  } cases[] = {{0, false, "0 bytes"},     {1, false, "1 byte"},     {2, false, "2 bytes"}, {100, false, "100 bytes"},
               {149, false, "149 bytes"}, {150, true, "150 bytes"}, {200, true, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE("file of " + std::to_string(c.size) + " bytes");
    Bytes content(c.size);
    for (size_t i = 0; i < c.size; ++i) content[i] = i < 150 ? BlankTable()[i] : static_cast<uint8_t>(i);
    WriteFile(kFile, content);
    NewHost();
    FirstHand(1);
    host.Type("k").Type("y").Capture("after");
    host.Type(c.usable ? "abc\r" : " ");
    host.Capture("menu").Type("q");
    Run();
    const Bytes file = ReadFile(kFile);
    if (!c.usable) {
      ExpectErrorWindow(host.capture("after"));
      EXPECT_EQ(Problems(),
                (std::vector<std::string>{"TALVEN.HGH: " + std::string(c.length) +
                                          " long where a table has 150: move it away to start a new table"}));
      EXPECT_EQ(file, content) << "the file is never written";
      EXPECT_FALSE(talven::Run.HighScoreFileInUse);
      ExpectTexts(host.capture("menu"), {{4, 15, "TODAY'S TOP SCORES", kNormal}});
      const auto tones = Sounds(host.tones());
      EXPECT_NE(std::search(tones.begin(), tones.end(), std::begin(kErrorMelody), std::end(kErrorMelody)), tones.end());
    } else {
      ASSERT_EQ(file.size(), c.size);
      EXPECT_EQ(Record(file, 1).initials, "abc");
      EXPECT_EQ(Bytes(file.begin() + 150, file.end()), Bytes(content.begin() + 150, content.end()))
          << "bytes beyond the table are unchanged";
    }
    std::filesystem::remove(kFile);
  }
}

// The file's contents are not checked for sense, just its size, so any bytes can reach the screen
// and the comparison. The table mixes control characters, high bytes and scores at both ends of
// the signed range.
TEST_F(HighScores, GarbageIsShownAsGlyphsAndComparedAsSignedScores) {
  std::vector<Entry> entries = {
      {"\x1b[2", "\x07\x08\t\n\r\x1b]0;x", 32767},
      {std::string("\0\x01\x9b", 3), "\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8\xf7\xf6", 1000},
      {"zz ", "12-31-1999", -1},
  };
  for (int i = 3; i < 10; ++i) entries.push_back({"neg", "01-01-1970", -32768});
  const Bytes before = Table(entries);
  WriteFile(kFile, before);
  FirstHand(1);
  host.Type("k").Type("y").Capture("table").Type("ok\r").Type("q");
  Run();
  const hosts::Snapshot& s = host.capture("table");
  // Bytes land in the cells as they are; only the host turns them into glyphs.
  EXPECT_EQ(s.Char(8, 10), 0x1b);
  EXPECT_EQ(s.Char(8, 21), 0x07);
  EXPECT_EQ(s.Text(8, 10, 12), "←[2");
  // A score too wide for its three columns is printed in full with a percent sign before it, while
  // -1 still fits as " -1".
  EXPECT_EQ(s.Text(8, 37, 42), "%32767");
  EXPECT_EQ(s.Text(9, 37, 41), "%1000");
  EXPECT_EQ(s.Text(11, 37, 39), " -1");
  // The total is above -1 and below 1000: it enters at position 3, and -1 moves down.
  EXPECT_EQ(talven::Run.NewEntryPosition, 3);
  const Bytes file = ReadFile(kFile);
  // Two records of 15 bytes each: the odd bytes above the new entry must be saved exactly as they
  // were read.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 30), Bytes(before.begin(), before.begin() + 30));
  EXPECT_EQ(Record(file, 3).initials, "ok ");
  // Taken as unsigned, -1 would be 65535 and stand above the new total. Signed, it is lower and
  // moves down to position 4.
  EXPECT_EQ(Record(file, 4).score, -1);
  EXPECT_EQ(Record(file, 10).score, -32768);
}

TEST_F(HighScores, ASecondCopyHoldingTheFileGetsTheErrorAndLosesNothing) {
  const Bytes before = Table({{"one", "01-01-2026", 300}});
  WriteFile(kFile, before);
  hosts::PosixDisk other;  // the other copy of the game, holding the file
  int16_t handle = 0;
  // Both disks live in this process, so the test relies on a hold counting between two handles of
  // one process as well as between two programs. It is let go after Run(), or the game could open
  // the file.
  ASSERT_EQ(other.Open(kFile, 0x02, handle), 0);
  FirstHand(1);
  host.Type("k").Type("y").Capture("after").Type(" ").Capture("menu").Type("q");
  Run();
  other.Close(handle);
  ExpectErrorWindow(host.capture("after"));
  ExpectTexts(host.capture("menu"), {{24, 6, "Hit H for HIDDEN mode", kNormal}});
  EXPECT_EQ(ReadFile(kFile), before);
  EXPECT_EQ(Problems(), (std::vector<std::string>{"TALVEN.HGH: in use by another copy of talven"}));
}

TEST_F(HighScores, AReadOnlyFileIsOfferedButGivesTheErrorWindow) {
  const Bytes before = Table({{"one", "01-01-2026", 5}});
  WriteFile(kFile, before);
  ASSERT_EQ(chmod(kFile, 0444), 0);
  // Read-only for every user: root, who may write anything, too.
  for (const bool as_nobody : {false, true}) {
    SCOPED_TRACE(as_nobody ? "as nobody" : "as root");
    NewHost();
    FirstHand(1);
    host.Type("k").Capture("question").Type("y").Capture("error").Type(" ").Capture("menu").Type("q");
    // After a child run just the captured texts can be checked; the flag in talven::Run and the
    // colours are looked at in the run made in this process.
    if (as_nobody) {
      RunAsNobody();
      EXPECT_NE(ChildCapture("question").find("DO YOU WANT TO ADD TODAY'S SCORES TO"), std::string::npos);
      EXPECT_NE(ChildCapture("error").find("COULDN'T OPEN, READ FROM, OR WRITE TO THE"), std::string::npos);
    } else {
      Run();
      ExpectTexts(host.capture("question"), {{10, 24, "DO YOU WANT TO ADD TODAY'S SCORES TO", kNormal}});
      ExpectErrorWindow(host.capture("error"));
      EXPECT_FALSE(talven::Run.HighScoreFileInUse);
      ExpectTexts(host.capture("menu"), {{4, 15, "TODAY'S TOP SCORES", kNormal}});
    }
    EXPECT_EQ(ReadFile(kFile), before);
    EXPECT_EQ(Problems(), (std::vector<std::string>{"TALVEN.HGH: access denied (read-only, or no permission)"}));
  }
}

TEST_F(HighScores, AFolderWithoutWritePermissionGivesTheErrorWindow) {
  FirstHand(1);
  host.Type("k").Type("y").Capture("error").Type(" ").Capture("menu").Type("q");
  RunAsNobody(RLIM_INFINITY, 0755);  // root's folder: nobody may enter it but not write
  EXPECT_NE(ChildCapture("error").find("COULDN'T OPEN, READ FROM, OR WRITE TO THE"), std::string::npos);
  EXPECT_NE(ChildCapture("menu").find("Hit H for HIDDEN mode"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(kFile));
  EXPECT_EQ(Problems(), (std::vector<std::string>{"TALVEN.HGH: the folder is not writable, no table was made"}));
}

// A scores file the player may write in a folder the player may not (a shared
// folder, a read-only tree): every entry is kept, and nothing is said.
TEST_F(HighScores, AFileThePlayerMayWriteInAFolderThePlayerMayNotKeepsEveryEntry) {
  WriteFile(kFile, Table({{"one", "01-01-2026", 1}}));
  // The game refuses a file owned by somebody else, so the file has to belong to the user the
  // child becomes.
  ASSERT_EQ(chown(kFile, 65534, 65534), 0);
  FirstHand(2);
  host.Type("k").Type("y").Type("abc\r").Capture("menu").Type("q");
  RunAsNobody(RLIM_INFINITY, 0755);  // root's folder: nobody may enter it but not write
  EXPECT_NE(ChildCapture("menu").find("abc"), std::string::npos);
  // The player cannot make a temporary file in this folder, so the entry can have reached the disk
  // only by a write into the existing file.
  const Bytes file = ReadFile(kFile);
  EXPECT_EQ(Record(file, 1).initials, "abc");
  EXPECT_EQ(Record(file, 2).initials, "one");
  EXPECT_TRUE(Problems().empty());
  EXPECT_EQ(Names(), (std::vector<std::string>{kFile}));
}

// A second name of the table (a backup link) stays the same file: both names
// have every entry.
TEST_F(HighScores, ASecondNameOfTheTableKeepsEveryEntry) {
  WriteFile(kFile, Table({{"one", "01-01-2026", 1}}));
  // A hard link: one file with two names. If a save put a new file in place of the table,
  // BACKUP.HGH would keep the old entries and the link count would fall to 1.
  ASSERT_EQ(link(kFile, "BACKUP.HGH"), 0);
  FirstHand(2);
  host.Type("k").Type("y").Type("abc\r").Type("q");
  Run();
  EXPECT_EQ(Record(ReadFile(kFile), 1).initials, "abc");
  EXPECT_EQ(ReadFile("BACKUP.HGH"), ReadFile(kFile));
  struct stat info {};
  ASSERT_EQ(stat(kFile, &info), 0);
  EXPECT_EQ(info.st_nlink, 2u);
  EXPECT_TRUE(Problems().empty());
}

// Under a file-size limit, or on a full disk, the new file is never short: it
// gets its name only once it is whole. As root and as nobody.
TEST_F(HighScores, AFileSizeLimitThatStopsTheNewFileLeavesNoFile) {
  for (const bool asNobody : {false, true}) {
    SCOPED_TRACE(asNobody ? "as nobody" : "as root");
    NewHost();
    FirstHand(1);
    host.Type("k").Type("y").Capture("error").Type(" ").Type("q");
    RunInChild(asNobody, 100);  // room for 100 of the 150 bytes
    EXPECT_NE(ChildCapture("error").find("COULDN'T OPEN, READ FROM, OR WRITE TO THE"), std::string::npos);
    EXPECT_EQ(Problems(),
              (std::vector<std::string>{"TALVEN.HGH: over the file-size limit (ulimit -f), no table was made"}));
    EXPECT_TRUE(Names().empty()) << "neither a short file nor a temporary one";
  }
  // The next run asks as on a first run, and makes the file.
  NewHost();
  FirstHand(1);
  host.Type("k").Capture("question").Type("y").Type("abc\r").Type("q");
  Run();
  ExpectTexts(host.capture("question"), {{10, 24, "DO YOU WANT TO RECORD HIGH SCORES IN", kNormal}});
  EXPECT_EQ(Record(ReadFile(kFile), 1).initials, "abc");
}

// A save that cannot be made leaves the old table whole and says why, once:
// under a file-size limit short of the table, for a file of the table alone
// and for one with bytes past it.
TEST_F(HighScores, AFailedSaveKeepsTheOldTableAndSaysWhy) {
  // Root comes first for a reason: WriteFile() keeps the owner of an existing file, so once the
  // table has been given to 65534, a round as root would be refused as another user's.
  for (const bool asNobody : {false, true}) {
    // 149 is one byte short of a table. A plain write over the old one would change the first 149
    // bytes and stop before the last, so the comparison with before also catches a half-made save.
    for (const rlim_t limit : {rlim_t{100}, rlim_t{149}}) {
      for (const size_t tail : {size_t{0}, size_t{20}}) {
        SCOPED_TRACE(std::string(asNobody ? "as nobody" : "as root") + ", limit " + std::to_string(limit) + ", tail " +
                     std::to_string(tail));
        Bytes before = Table({{"one", "01-01-2026", 1}});
        // With a tail of 20 the file is 170 bytes, already above both limits; with 0 the resize
        // changes nothing.
        before.resize(150 + tail, 7);
        WriteFile(kFile, before);
        if (asNobody) {
          ASSERT_EQ(chown(kFile, 65534, 65534), 0);
        }
        NewHost();
        FirstHand(2);
        host.Type("k").Type("y").Type("abc\r").Capture("menu").Type("q");
        RunInChild(asNobody, limit);  // and the run ends by itself
        // The failure does not take the entry off the screen: the child's menu still shows it, and
        // the reason goes to the problem lines.
        EXPECT_NE(ChildCapture("menu").find("abc"), std::string::npos) << "the entry is shown as made";
        EXPECT_EQ(ReadFile(kFile), before);
        EXPECT_EQ(
            Problems(),
            (std::vector<std::string>{"TALVEN.HGH: over the file-size limit (ulimit -f), the table was not saved"}));
        EXPECT_EQ(Names(), (std::vector<std::string>{kFile}));
      }
    }
  }
}

TEST_F(HighScores, TheEntryIsOnTheDiskAsSoonAsItsInitialsAreTyped) {
  const Bytes before = Table({{"one", "01-01-2026", 1}});
  Bytes extra = before;
  for (int i = 0; i < 30; ++i) extra.push_back(static_cast<uint8_t>(i));
  WriteFile(kFile, extra);
  ASSERT_EQ(chmod(kFile, 0640), 0);
  Bytes atOnce;
  // A value that is no error code used here, so a callback that did not run cannot pass for a
  // successful or a refused open.
  int16_t elsewhere = -99;
  FirstHand(2);
  // Looks at the file while the game still runs, directly after Enter: the bytes must be there
  // already, and a second disk must still be kept out with error 32. ReadFile() gets through, as
  // the hold stops other game disks and not plain reading.
  host.Type("k").Type("y").Type("abc\r").At([&] {
    atOnce = ReadFile(kFile);
    hosts::PosixDisk other;
    int16_t handle = 0;
    elsewhere = other.Open(kFile, 0x02, handle);
  });
  host.Type("q");
  Run();
  ASSERT_EQ(atOnce.size(), 180u);
  EXPECT_EQ(Record(atOnce, 1).initials, "abc");
  EXPECT_EQ(Record(atOnce, 2).initials, "one");
  EXPECT_EQ(Bytes(atOnce.begin() + 150, atOnce.end()), Bytes(extra.begin() + 150, extra.end()));
  EXPECT_EQ(elsewhere, 32) << "the new file is held as the old one was";
  EXPECT_EQ(ReadFile(kFile), atOnce);
  struct stat info {};
  ASSERT_EQ(stat(kFile, &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(Names(), (std::vector<std::string>{kFile}));
  EXPECT_TRUE(Problems().empty());
}

TEST_F(HighScores, EndingTheRunFromOutsideKeepsANewEntry) {
  FirstHand(1);
  host.Type("k").Type("y").Type("sig\r");  // the script ends at the menu, as a signal would
  const auto result = Run();
  EXPECT_FALSE(result.ended_by_program);
  EXPECT_EQ(Record(ReadFile(kFile), 1).initials, "sig") << "saved as soon as typed";
  // Ends the run from outside, as the script did not. The entry was saved when Enter was typed, so
  // the file must read the same after this call.
  talven::EndRunNow();
  EXPECT_EQ(Record(ReadFile(kFile), 1).initials, "sig");
  talven::EndRunNow();  // a second call writes nothing more and uses no closed handle
  EXPECT_EQ(Record(ReadFile(kFile), 1).initials, "sig");
  EXPECT_TRUE(Problems().empty());
}

TEST_F(HighScores, ARunEndedWhileTheInitialsAreTypedKeepsTheLettersSoFar) {
  FirstHand(1);
  host.Type("k").Type("y").Type("si");  // the script ends in the middle of the initials
  Run();
  // Until the run is ended the file holds the blank table made by the answer y. EndRunNow() then
  // stores the two letters typed, padded to "si ", with today's date.
  EXPECT_EQ(Record(ReadFile(kFile), 1).initials, "   ");
  talven::EndRunNow();
  EXPECT_EQ(Record(ReadFile(kFile), 1).initials, "si ");
  EXPECT_EQ(Record(ReadFile(kFile), 1).date, kToday);
}

// Two copies in a folder without the file, both at the question: the one that
// answers second finds the first one's file.
TEST_F(HighScores, TheFileMadeByAnotherCopyMeanwhileIsReadNotEmptied) {
  const Bytes theirs = Table({{"one", "01-01-2026", 300}});
  hosts::PosixDisk other;  // the other copy
  int16_t handle = -1;
  const struct {
    const char* what;
    bool stillRunning;
  } cases[] = {{"it has quit", false}, {"it still runs", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewHost();
    FirstHand(1);
    host.Type("k").Capture("question").At([&] {
      std::string name;
      // Plays the other copy at the moment this one waits for its answer: the table is written
      // under a temporary name and then renamed. The hold belongs to the open file, so it stays in
      // force under the new name until the handle is closed.
      ASSERT_EQ(other.CreateTemporary("", 0, handle, name), 0);
      uint16_t moved = 0;
      ASSERT_EQ(other.Write(handle, theirs.data(), 150, moved), 0);
      ASSERT_EQ(other.Rename(name.c_str(), kFile), 0);
      if (!c.stillRunning) other.Close(handle);
    });
    // With the file still held, one key closes the error window; otherwise the same place in the
    // script takes the initials.
    host.Type("y").Capture("after").Type(c.stillRunning ? " " : "two\r").Type("q");
    Run();
    if (c.stillRunning) other.Close(handle);
    ExpectTexts(host.capture("question"), {{10, 24, "DO YOU WANT TO RECORD HIGH SCORES IN", kNormal}});
    const Bytes file = ReadFile(kFile);
    if (c.stillRunning) {
      ExpectErrorWindow(host.capture("after"));
      EXPECT_EQ(file, theirs);
      EXPECT_EQ(Problems(), (std::vector<std::string>{"TALVEN.HGH: in use by another copy of talven"}));
    } else {
      // The other copy's 300 is above this hand's total, so it stays first, and the new entry
      // waits for its initials on row 9, position 2.
      ExpectTexts(host.capture("after"), {{8, 10, "one", kNormal}, {9, 10, "   ", kHigh}});
      EXPECT_EQ(Record(file, 1).initials, "one");
      EXPECT_EQ(Record(file, 2).initials, "two");
      EXPECT_TRUE(Problems().empty());
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{kFile}));
    std::filesystem::remove(kFile);
  }
}

// What the table's name may stand for besides a file of the player's own: the
// game neither shows it as a table nor writes to it, and says why.
TEST_F(HighScores, OnlyARegularFileIsUsedAndNoOneElsesSecondName) {
  const Bytes program(300, 0x90);  // someone's program: its "scores" are negative
  const struct {
    const char* what;
    std::function<void()> make;
    bool exists;
    const char* problem;
  } cases[] = {
      {"a link to another file",
       [&] {
         WriteFile("program", program);
         ASSERT_EQ(symlink("program", kFile), 0);
       },
       true, "TALVEN.HGH: a symbolic link, which the game does not follow"},
      {"a dangling link", [&] { ASSERT_EQ(symlink("elsewhere", kFile), 0); }, false,
       "TALVEN.HGH: a symbolic link, which the game does not follow"},
      {"a folder",
       [&] {
         ASSERT_EQ(mkdir(kFile, 0777), 0);
         ASSERT_EQ(chmod(kFile, 0777), 0);
       },
       true, "TALVEN.HGH: not a regular file"},
      {"a pipe",
       [&] {
         ASSERT_EQ(mkfifo(kFile, 0666), 0);
         ASSERT_EQ(chmod(kFile, 0666), 0);
       },
       true, "TALVEN.HGH: not a regular file"},
      {"another user's file with a second name",
       [&] {
         WriteFile("program", program);
         ASSERT_EQ(chmod("program", 0666), 0);
         ASSERT_EQ(chown("program", 65534, 65534), 0);
         ASSERT_EQ(link("program", kFile), 0);
       },
       true, "TALVEN.HGH: another user's file with a second name, which the game does not write"},
  };
  for (const bool asNobody : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (asNobody ? ", as nobody" : ", as root"));
      if (asNobody && std::string(c.what) == "another user's file with a second name") continue;  // nobody's own
      c.make();
      NewHost();
      FirstHand(1);
      host.Type("k").Capture("question").Type("y").Capture("error").Type(" ").Type("q");
      RunInChild(asNobody);
      const std::string question = ChildCapture("question");
      EXPECT_NE(
          question.find(c.exists ? "DO YOU WANT TO ADD TODAY'S SCORES TO" : "DO YOU WANT TO RECORD HIGH SCORES IN"),
          std::string::npos);
      EXPECT_NE(ChildCapture("error").find("COULDN'T OPEN, READ FROM, OR WRITE TO THE"), std::string::npos);
      EXPECT_EQ(Problems(), (std::vector<std::string>{c.problem}));
      if (std::filesystem::exists("program")) {
        EXPECT_EQ(ReadFile("program"), program);
      }
      EXPECT_FALSE(std::filesystem::exists("elsewhere"));
      std::filesystem::remove_all(kFile);
      std::filesystem::remove("program");
      EXPECT_TRUE(Names().empty());
    }
  }
}

// A table the player may read and write is used whoever owns it, and a save
// leaves it its owner's, of its group and mode: root's open to all in a folder
// open to all, or a group's in the group's folder, played by a member.
TEST_F(HighScores, ASharedTableIsUsedAndStaysItsOwners) {
  const struct group* found = getgrnam("games");
  ASSERT_NE(found, nullptr) << "the group games";
  const gid_t games = found->gr_gid;
  const struct {
    const char* what;
    mode_t folder;
    gid_t group;
    mode_t table;
    std::vector<gid_t> groups;  // nobody's
    const char* problem;        // none when the entry is saved
  } cases[] = {
      {"root's table open to all, a folder open to all", 01777, 0, 0666, {}, nullptr},
      {"the group's table, a member of the group", 02775, games, 0664, {games}, nullptr},
      {"the group's table, a member of another group too", 02775, games, 0664, {100, games}, nullptr},
      {"the group's table, no member",
       02775,
       games,
       0664,
       {},
       "TALVEN.HGH: access denied (read-only, or no permission)"},
      {"root's table others may only read",
       01777,
       0,
       0644,
       {},
       "TALVEN.HGH: access denied (read-only, or no permission)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(kFile, Table({{"one", "01-01-2026", 1}}));
    ASSERT_EQ(chown(kFile, 0, c.group), 0);
    ASSERT_EQ(chmod(kFile, c.table), 0);
    ASSERT_EQ(chown(dir_.c_str(), 0, c.group), 0);
    struct stat before {};
    ASSERT_EQ(stat(kFile, &before), 0);
    NewHost();
    FirstHand(2);
    if (c.problem == nullptr) host.Type("k").Type("y").Type("abc\r").Type("q");
    else host.Type("k").Type("y").Capture("error").Type(" ").Type("q");
    RunInChild(true, RLIM_INFINITY, c.folder, c.groups);
    const Bytes file = ReadFile(kFile);
    if (c.problem == nullptr) {
      EXPECT_EQ(Record(file, 1).initials, "abc");
      EXPECT_EQ(Record(file, 2).initials, "one");
      EXPECT_TRUE(Problems().empty());
    } else {
      EXPECT_NE(ChildCapture("error").find("COULDN'T OPEN, READ FROM, OR WRITE TO THE"), std::string::npos);
      EXPECT_EQ(Record(file, 1).initials, "one");
      EXPECT_EQ(Problems(), (std::vector<std::string>{c.problem}));
    }
    struct stat after {};
    ASSERT_EQ(stat(kFile, &after), 0);
    EXPECT_EQ(after.st_uid, 0u) << "the owner kept";
    EXPECT_EQ(after.st_gid, c.group) << "the group kept";
    EXPECT_EQ(after.st_mode & 07777, c.table) << "the mode kept";
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file: saved in place";
    EXPECT_EQ(Names(), (std::vector<std::string>{kFile}));
    ASSERT_EQ(chown(dir_.c_str(), 0, 0), 0);
    std::filesystem::remove(kFile);
  }
}

TEST_F(HighScores, APlayersFileNamedAsALeftoverStays) {
  const Bytes precious{'p', 'r', 'e', 'c', 'i', 'o', 'u', 's', '\n'};
  for (const bool asNobody : {false, true}) {
    SCOPED_TRACE(asNobody ? "as nobody" : "as root");
    WriteFile(kFile, Table({{"one", "01-01-2026", 1}}));
    WriteFile("DEADBEEF.TMP", precious);
    if (asNobody) {
      ASSERT_EQ(chown(kFile, 65534, 65534), 0);
      ASSERT_EQ(chown("DEADBEEF.TMP", 65534, 65534), 0);
    }
    NewHost();
    FirstHand(2);
    host.Type("k").Type("y").Type("abc\r").Type("q");
    RunInChild(asNobody);
    EXPECT_EQ(Record(ReadFile(kFile), 1).initials, "abc");
    EXPECT_EQ(ReadFile("DEADBEEF.TMP"), precious);
    EXPECT_EQ(Names(), (std::vector<std::string>{"DEADBEEF.TMP", kFile}));
    EXPECT_TRUE(Problems().empty());
    std::filesystem::remove("DEADBEEF.TMP");
  }
}

TEST_F(HighScores, TheFileDeletedOrReplacedWhileTheGameRuns) {
  const Bytes replacement = Table({{"new", "02-02-2026", 999}});
  const struct {
    const char* what;
    std::function<void()> meanwhile;
    bool saved;
  } cases[] = {
      {"deleted", [] { std::filesystem::remove(kFile); }, true},
      {"replaced",
       [&] {
         // The rename puts a different file under the name. Writing to kFile directly would only
         // have changed the contents of the same file.
         WriteFile("other", replacement);
         std::filesystem::rename("other", kFile);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(kFile, Table({{"one", "01-01-2026", 1}}));
    NewHost();
    FirstHand(2);
    // The change comes after the table has been read and before the entry is saved.
    host.Type("k").Type("y").At(c.meanwhile).Type("abc\r").Type("q");
    Run();
    const Bytes file = ReadFile(kFile);
    if (c.saved) {
      EXPECT_EQ(Record(file, 1).initials, "abc");
      EXPECT_EQ(Record(file, 2).initials, "one");
      EXPECT_TRUE(Problems().empty());
    } else {
      EXPECT_EQ(file, replacement) << "left alone";
      EXPECT_EQ(Problems(), (std::vector<std::string>{
                                "TALVEN.HGH: replaced by another file while the game ran, the table was not saved"}));
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{kFile}));
  }
}

// The folder removed while the game runs: the save says the folder is gone,
// with the table in it or before a table was made, and the run ends as always.
TEST_F(HighScores, TheFolderRemovedWhileTheGameRunsIsSaidToBeGone) {
  const struct {
    const char* what;
    bool table;  // a table in the folder before
    const char* problem;
  } cases[] = {
      {"after the question", true, "TALVEN.HGH: the folder is gone, the table was not saved"},
      {"before the question", false, "TALVEN.HGH: the folder is gone, no table was made"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.table) WriteFile(kFile, Table({{"one", "01-01-2026", 1}}));
    NewHost();
    FirstHand(2);
    const auto remove = [this] { std::filesystem::remove_all(dir_); };
    if (c.table) host.Type("k").Type("y").At(remove).Type("abc\r").Type("q");
    else host.Type("k").At(remove).Type("y").Type(" ").Type("q");
    const auto result = Run();
    EXPECT_TRUE(result.ended_by_program);
    EXPECT_EQ(Problems(), (std::vector<std::string>{c.problem}));
    EXPECT_FALSE(std::filesystem::exists(dir_));
    ASSERT_TRUE(std::filesystem::create_directory(dir_));
    std::filesystem::current_path(dir_);
  }
}

// The counters stop at 32,767, the statistics with them, and the question is
// asked once a run whatever they show.
TEST_F(HighScores, CountersStopAt32767AndTheQuestionComesOnce) {
  struct Seen {
    int16_t played, restarted;
    float average;
  };
  std::vector<Seen> seen;
  // Run five times: after the counters are set, after the hand that reaches 32767, after one more
  // hand, after the restart, and after the hand that follows the counter's return to 0. seen[0] to
  // seen[4] are in that order.
  const auto note = [&] {
    seen.push_back({talven::Run.GamesPlayed, talven::Run.GamesRestarted, talven::Run.AverageScore});
  };
  const auto hand = [&] { TypePlacement(host, FindPlacement([](int s) { return s >= 0; })); };
  FirstHand(1);
  host.Type("k").Type("n").At([&] {
    talven::Run.GamesPlayed = 32766;
    talven::Run.GamesRestarted = 32767;
    // Matches the counter with a sum that makes the average 10, so the next hand, the last one
    // counted, is averaged over 32767 games.
    talven::Run.ScoreSum = 32766.0f * 10.0f;
    note();
    host.Type(" ").At([&] {
      hand();
      host.Type("k").Capture("statistics").At(note).Type(" ").At([&] {
        hand();
        host.Type("k").At(note).Type(" ").Type("x").At(note).At([&] {
          // As if the counter had gone round to 0: the hand that follows ends at 1.
          talven::Run.GamesPlayed = 0;
          hand();
          // Were the question asked again, the y would accept it and a file would be made. The
          // missing file at the end is a second sign, besides the screen, that it was not.
          host.Type("k").Capture("second question?").Type("y").Capture("after").At(note).Type("q");
        });
      });
    });
  });
  Run();
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[1].played, 32767);
  EXPECT_EQ(seen[2].played, 32767) << "stops";
  EXPECT_EQ(seen[2].average, seen[1].average) << "a hand not counted does not move the average";
  EXPECT_EQ(seen[3].played, 32767) << "a restart at the limit takes nothing back";
  EXPECT_EQ(seen[3].restarted, 32767);
  EXPECT_EQ(seen[4].played, 1);
  ExpectTexts(host.capture("statistics"),
              {{21, 14, "GAMES PLAYED  =  32767", kNormal}, {22, 14, "GAMES RESTARTED =  32767", kNormal}});
  EXPECT_EQ(host.capture("second question?").Text().find("HIT Y OR N"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(kFile));
}

TEST(FileProblem, SaysWhyInWords) {
  const struct {
    int16_t err;
    const char* text;
  } cases[] = {
      {2, "not found"},
      {3, "the folder is not there"},
      {4, "too many open files"},
      {5, "access denied (read-only, or no permission)"},
      {6, "invalid handle"},
      {21, "the disk is not ready"},
      {31, "input/output error"},
      {32, "in use by another copy of talven"},
      {39, "disk full"},
      {80, "a file of that name is there already"},
      {100, "a symbolic link, which the game does not follow"},
      {101, "not a regular file"},
      {102, "another user's file with a second name, which the game does not write"},
      {103, "replaced by another file while the game ran"},
      {104, "the folder is not writable"},
      {105, "over the file-size limit (ulimit -f)"},
      {106, "the folder is gone"},
      {12, "error 12"},
      {-1, "error -1"},
  };
  for (const auto& c : cases) EXPECT_EQ(highscores::FileProblem(c.err), c.text) << c.err;
}

}  // namespace
}  // namespace session
