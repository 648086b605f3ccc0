// The all-time table and TALVEN.HGH: the question, the file byte for byte, new
// entries and initials, replays, and every kind of bad file or failing disk.
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "highscores/dosfile.h"
#include "highscores/record.h"
#include "play.h"
#include "session.h"

namespace session {
namespace {

constexpr int kHigh = 0x1F;
constexpr int kNormal = 0x1E;
constexpr char kFile[] = "TALVEN.HGH";
constexpr char kToday[] = "03-05-2026";

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const char* path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

struct Entry {
  std::string initials;
  std::string date;
  int16_t score;
};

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

void SetOldModificationTime(const char* path) {
  const timespec times[2] = {{946684800, 0}, {946684800, 0}};
  utimensat(AT_FDCWD, path, times, 0);
}

class HighScores : public Session {
 protected:
  // The first hand, placed to score at least least, up to its file question.
  void FirstHand(int least) {
    host.Type(" ").At([this, least] {
      TypePlacement(host, FindPlacement([least](int s) { return s >= least; }));
    });
  }

  // Run the session in a child process as the unprivileged user nobody (root
  // ignores file permissions), with an optional file-size limit. The child
  // writes its captures as golden texts into the folder.
  void RunAsNobody(rlim_t sizeLimit = RLIM_INFINITY, mode_t folderMode = 0777) {
    ASSERT_EQ(chmod(dir_.c_str(), folderMode), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
          setresuid(65534, 65534, 65534) != 0)
        _exit(3);
      // Only the soft limit is lowered, so the child can lift it again to write
      // its captures.
      const rlimit limit{sizeLimit, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &limit);
      const auto result = Run();
      const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &none);
      for (const char* name : {"question", "error", "menu", "closing"})
        if (host.HasCapture(name))
          std::ofstream(std::string("/tmp/") + dir_.filename().string() + "." + name) << host.capture(name).Golden();
      _exit(result.ended_by_program ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the run did not end by itself";
  }

  std::string ChildCapture(const char* name) {
    const std::string path = std::string("/tmp/") + dir_.filename().string() + "." + name;
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(path);
    return text;
  }

  // The error window of the question, as a person reads it.
  static void ExpectErrorWindow(const hosts::Snapshot& s) {
    ExpectTexts(s, {{8, 14, "╔[", kHigh},
                    {8, 16, "ERROR", kHigh},
                    {10, 22, "COULDN'T OPEN, READ FROM, OR WRITE TO THE", kNormal},
                    {12, 22, "HIGH SCORE TABLE.  HIT ANY KEY TO CONTINUE.", kNormal}});
  }
};

const pc::Tone kErrorMelody[] = {{1760, 87500, true}, {0, 12500, false}, {1976, 87500, false}, {0, 12500, false}};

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
  host.Type("k").Capture("question").Type("y").At([&] { afterQuestion = ReadFile(kFile); });
  host.Capture("initials").Type("abc\r").Capture("menu").Type("q");
  Run();
  ExpectTexts(host.capture("question"), {{10, 24, "DO YOU WANT TO RECORD HIGH SCORES IN", kNormal}});
  // Created at once: ten blank entries of 13 blanks and a zero score.
  EXPECT_EQ(afterQuestion, BlankTable());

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
  ExpectTexts(menu, {{8, 10, "abc", kHigh}, {18, 7, std::string(35, ' '), kHigh}, {22, 7, std::string(35, ' '), kHigh}});

  const Bytes file = ReadFile(kFile);
  ASSERT_EQ(file.size(), 150u);
  const Entry first = Record(file, 1);
  EXPECT_EQ(first.initials, "abc");
  EXPECT_EQ(first.date, kToday);
  EXPECT_EQ(first.score, total);
  const Bytes blank = BlankTable();
  EXPECT_EQ(Bytes(file.begin() + 15, file.end()), Bytes(blank.begin() + 15, blank.end()));

  // The question's tone, then the four rising tones of a new entry.
  const auto tones = Sounds(host.tones());
  ASSERT_GE(tones.size(), 5u);
  EXPECT_EQ(tones[0], (pc::Tone{5000, 27473, false}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tones[1 + i], (pc::Tone{static_cast<uint32_t>(400 + 200 * i), 16484, false}));
}

TEST_F(HighScores, ANewTotalGoesBelowEqualScoresAndPushesTheLastOut) {
  FirstHand(20);
  // Before the file is read, fill it around this hand's total: equal to the
  // third entry and above the fourth.
  host.At([&] {
    const int16_t t = talven::Run.TotalScore;
    std::vector<Entry> entries;
    const int16_t scores[] = {static_cast<int16_t>(t + 20), static_cast<int16_t>(t + 10), t,
                              static_cast<int16_t>(t - 1), static_cast<int16_t>(t - 2), static_cast<int16_t>(t - 3),
                              static_cast<int16_t>(t - 4), static_cast<int16_t>(t - 5), static_cast<int16_t>(t - 6),
                              static_cast<int16_t>(t - 7)};
    for (int i = 0; i < 10; ++i) entries.push_back({"P" + std::to_string(i), "01-0" + std::to_string(i) + "-1999", scores[i]});
    WriteFile(kFile, Table(entries));
  });
  host.Type("k").Capture("question").Type("Y").Capture("initials").Type("new\r").Type("q");
  Run();
  ExpectTexts(host.capture("question"), {{10, 24, "DO YOU WANT TO ADD TODAY'S SCORES TO", kNormal}});
  ExpectTexts(host.capture("initials"), {{10, 10, "P2 ", kNormal}, {11, 10, "   ", kHigh}, {12, 10, "P3 ", kNormal}});
  const Bytes file = ReadFile(kFile);
  ASSERT_EQ(file.size(), 150u);
  for (int p = 1; p <= 3; ++p) EXPECT_EQ(Record(file, p).initials, "P" + std::to_string(p - 1) + " ");
  EXPECT_EQ(Record(file, 4).initials, "new");
  EXPECT_EQ(Record(file, 4).date, kToday);
  EXPECT_EQ(Record(file, 4).score, talven::Run.TotalScore);
  for (int p = 5; p <= 10; ++p) EXPECT_EQ(Record(file, p).initials, "P" + std::to_string(p - 2) + " ");
}

TEST_F(HighScores, ATotalEqualToTheTenthDoesNotEnterAndTheFileIsNotRewritten) {
  Bytes before;
  FirstHand(1);
  host.At([&] {
    std::vector<Entry> entries;
    for (int i = 0; i < 10; ++i) entries.push_back({"abc", "12-31-1999", static_cast<int16_t>(talven::Run.TotalScore + 9 - i)});
    before = Table(entries);
    WriteFile(kFile, before);
    SetOldModificationTime(kFile);
  });
  host.Type("k").Type("y").Capture("menu").Type("q");
  const timespec old{946684800, 0};
  Run();
  EXPECT_EQ(ReadFile(kFile), before);
  const timespec now = ModificationTime(kFile);
  EXPECT_EQ(now.tv_sec, old.tv_sec);
  EXPECT_EQ(talven::Run.NewEntryPosition, 0);
  EXPECT_FALSE(talven::Run.NewHighScoreThisRun);
  ExpectTexts(host.capture("menu"), {{24, 6, "Hit H for HIDDEN mode", kNormal}});
}

TEST_F(HighScores, AReplayThatWouldEnterIsRefusedWithANote) {
  Placement second{};
  int firstTotal = 0;
  FirstHand(1);
  host.Type("k").Type("y").Type("\r").At([&] { firstTotal = talven::Run.TotalScore; }).Type("n");
  host.At([&] {
    second = FindPlacement([&](int s) { return s > 1.1 * firstTotal + 1; });
    TypePlacement(host, second);
    host.Type("k").Type("\r").Capture("offer").Type("r");
    host.At([&] {
      TypePlacement(host, second);
      host.Type("k").Capture("sorry").Type("q");
    });
  });
  Run();
  ExpectTexts(host.capture("offer"), {{24, 6, "Hit R to replay last hand", 0x9F}});
  const hosts::Snapshot& sorry = host.capture("sorry");
  ExpectGolden(sorry, "alltime_sorry");
  ExpectTexts(sorry, {{20, 10, "SORRY!  Replays don't qualify", kNormal}, {21, 12, "for the high score tables.", kNormal}});
  for (int row = 8; row <= 17; ++row) EXPECT_EQ(sorry.Attr(row, 37), kNormal) << "no row is highlighted";
  const Bytes file = ReadFile(kFile);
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
    host.Type("k").At([&] { host.Press(NamedKey::kBackspace).Type("x").Press(NamedKey::kUp).Type("yz").Type("\r").Type("q"); });
  });
  Run();
  const Bytes file = ReadFile(kFile);
  ASSERT_EQ(file.size(), 150u);
  std::vector<std::string> initials;
  for (int p = 1; p <= 10; ++p) initials.push_back(Record(file, p).initials);
  EXPECT_NE(std::find(initials.begin(), initials.end(), "   "), initials.end());
  EXPECT_NE(std::find(initials.begin(), initials.end(), std::string("x\0y", 3)), initials.end());
  int beeps = 0;
  for (const pc::Tone& t : host.tones()) beeps += t.freq_hz == 1976 && t.melody_start;
  EXPECT_EQ(beeps, 2);
}

TEST_F(HighScores, FilesOfTheWrongSize) {
  const struct {
    size_t size;
    bool usable;
  } cases[] = {{0, false}, {100, false}, {149, false}, {150, true}, {200, true}};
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
  EXPECT_EQ(s.Text(8, 37, 42), "%32767");
  EXPECT_EQ(s.Text(9, 37, 41), "%1000");
  EXPECT_EQ(s.Text(11, 37, 39), " -1");
  // The total is above -1 and below 1000: it enters at position 3, and -1 moves down.
  EXPECT_EQ(talven::Run.NewEntryPosition, 3);
  const Bytes file = ReadFile(kFile);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 30), Bytes(before.begin(), before.begin() + 30));
  EXPECT_EQ(Record(file, 3).initials, "ok ");
  EXPECT_EQ(Record(file, 4).score, -1);
  EXPECT_EQ(Record(file, 10).score, -32768);
}

TEST_F(HighScores, ASecondCopyHoldingTheFileGetsTheErrorAndLosesNothing) {
  const Bytes before = Table({{"one", "01-01-2026", 300}});
  WriteFile(kFile, before);
  hosts::PosixDisk other;  // the other copy of the game, holding the file
  int16_t handle = 0;
  ASSERT_EQ(other.Open(kFile, 0x02, handle), 0);
  FirstHand(1);
  host.Type("k").Type("y").Capture("after").Type(" ").Capture("menu").Type("q");
  Run();
  other.Close(handle);
  ExpectErrorWindow(host.capture("after"));
  ExpectTexts(host.capture("menu"), {{24, 6, "Hit H for HIDDEN mode", kNormal}});
  EXPECT_EQ(ReadFile(kFile), before);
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
  }
}

TEST_F(HighScores, AFolderWithoutWritePermissionGivesTheErrorWindow) {
  FirstHand(1);
  host.Type("k").Type("y").Capture("error").Type(" ").Capture("menu").Type("q");
  RunAsNobody(RLIM_INFINITY, 0755);  // root's folder: nobody may enter it but not write
  EXPECT_NE(ChildCapture("error").find("COULDN'T OPEN, READ FROM, OR WRITE TO THE"), std::string::npos);
  EXPECT_NE(ChildCapture("menu").find("Hit H for HIDDEN mode"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(kFile));
}

TEST_F(HighScores, AFileSizeLimitThatStopsTheNewFileGivesTheErrorWindow) {
  FirstHand(1);
  host.Type("k").Type("y").Capture("error").Type(" ").Type("q");
  RunAsNobody(100);  // room for 100 of the 150 bytes
  EXPECT_NE(ChildCapture("error").find("COULDN'T OPEN, READ FROM, OR WRITE TO THE"), std::string::npos);
  // The short file stays, and the next run reports it too (a short read).
  ASSERT_TRUE(std::filesystem::exists(kFile));
  EXPECT_LT(std::filesystem::file_size(kFile), 150u);
  NewHost();
  FirstHand(1);
  host.Type("k").Type("y").Capture("again").Type(" ").Type("q");
  Run();
  ExpectErrorWindow(host.capture("again"));
}

TEST_F(HighScores, AFullDiskAtTheEndIsNotReportedAndTheGameEnds) {
  ASSERT_EQ(symlink("/dev/full", kFile), 0);
  FirstHand(1);
  host.Type("k").Type("y").Type("abc\r").Type("q");
  const auto result = Run();
  EXPECT_TRUE(result.ended_by_program);
  EXPECT_EQ(host.Screen().Text(5, 12, 33), "Thank you for playing.");
}

TEST_F(HighScores, EndingTheRunFromOutsideKeepsANewEntry) {
  FirstHand(1);
  host.Type("k").Type("y").Type("sig\r");  // the script ends at the menu, as a signal would
  const auto result = Run();
  EXPECT_FALSE(result.ended_by_program);
  EXPECT_EQ(Record(ReadFile(kFile), 1).initials, "   ") << "written only at the end of the run";
  talven::EndRunNow();
  EXPECT_EQ(Record(ReadFile(kFile), 1).initials, "sig");
  talven::EndRunNow();  // a second call writes nothing more and uses no closed handle
  EXPECT_EQ(Record(ReadFile(kFile), 1).initials, "sig");
}

}  // namespace
}  // namespace session
