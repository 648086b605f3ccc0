// Recording finished hands (talven --record): a scripted session with an
// ordinary hand, a hidden one, its replay, a restarted hand and the quit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <vector>

#include "hosts/record/record.h"
#include "play.h"
#include "session.h"

namespace session {
namespace {

// Returns an empty vector when the file can't be opened. The newlines are dropped, so a last line
// cut off before its newline looks the same as a whole one.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Spells the JSON line out by hand instead of calling hosts::RecordLine, so the recorder's format
// is checked against an independent copy. The date is the fixture's fixed clock, and index 0 of
// both arrays is skipped.
std::string Expected(const std::array<int16_t, 53>& deck, const Placement& boxes, int total, bool replay, bool hidden) {
  std::string s = "{\"date\":\"03-05-2026\",\"cards\":[";
  for (int n = 1; n <= 25; ++n) s += (n > 1 ? "," : "") + std::to_string(deck[n]);
  s += "],\"boxes\":[";
  for (int n = 1; n <= 25; ++n) s += (n > 1 ? "," : "") + std::to_string(boxes[n]);
  s += "],\"total\":" + std::to_string(total) + ",\"replay\":" + (replay ? "true" : "false") +
       ",\"hidden\":" + (hidden ? "true" : "false") + "}";
  return s;
}

TEST_F(Session, EveryFinishedHandIsRecordedWithItsModeAndNoOther) {
  const std::string path = (dir_ / "hands.jsonl").string();
  hosts::HandRecorder recorder(path);
  std::array<int16_t, 53> deck1{}, deck2{}, deck3{};
  Placement hidden{};
  // Starting all at -1 makes the later total2 > total1 check fail if neither total was ever read.
  int total1 = -1, total2 = -1, total3 = -1;

  host.Type(" ");
  host.At([&] { deck1 = talven::Run.Deck; });
  PlaceInOrder();
  host.Type("k").Type("n").At([&] { total1 = talven::Run.TotalScore; }).Type("h");
  // Hidden hand, placed to earn the replay offer; then its replay, in order.
  host.At([&] {
    // The second deck exists only once the run has dealt it, so its placement is planned, and the
    // remaining keys are scripted, from inside the run.
    deck2 = talven::Run.Deck;
    const int least = total1;
    // The comparison is strict and uses the float 1.1 widened to double, slightly above 1.1: after
    // a first total of 10 the bound is about 11.0000002, so 11 is refused and 12 accepted.
    hidden = FindPlacement([&](int s) { return static_cast<double>(s) > static_cast<double>(1.1f) * least; });
    TypePlacement(host, hidden);
    host.Type("k").At([&] { total2 = talven::Run.TotalScore; }).Type("r");
    host.At([&] { deck3 = talven::Run.Deck; });
    PlaceInOrder();
    host.Type("k").At([&] { total3 = talven::Run.TotalScore; }).Type("z");
    // A restarted hand and a quit are no finished hands.
    host.Type("7\r").Type("x").Type("99\r");
  });
  Run();

  ASSERT_GT(total2, total1);
  EXPECT_EQ(deck3, deck2);
  const std::vector<std::string> want = {
      Expected(deck1, InOrder(), total1, false, false),
      Expected(deck2, hidden, total2, false, true),
      Expected(deck2, InOrder(), total3, true, false),
  };
  EXPECT_EQ(Lines(path), want);
  EXPECT_EQ(recorder.failure(), "");
}

TEST_F(Session, AFailingRecordIsKeptForTheEndAndNeverShown) {
  const std::string path = (dir_ / "no such folder" / "hands.jsonl").string();
  hosts::HandRecorder recorder(path);
  host.Type(" ");
  PlaceInOrder();
  host.Type("k").Type("n").Capture("statistics").Type("z");
  PlaceInOrder();
  host.Type("k").Type("q");
  Run();

  // Both hands fail, yet the text holds the path and reason once; the number of lost hands appears
  // only in FailureLine.
  EXPECT_EQ(recorder.failure(), path + ": No such file or directory");
  // The screen is the game's own, whatever happened to the record.
  EXPECT_EQ(host.capture("statistics").Text().find("record"), std::string::npos);
  EXPECT_EQ(recorder.FailureLine(), "talven: 2 finished hands not recorded in " + path + ": No such file or directory");
}

// Makes a full hand without running the game. Card 1 is 100 + 1 + 1 + 100 = 202 and goes to box
// 25; the remainders by 13 and by 4 together keep all 25 cards different.
talven::FinishedHand SomeHand(int16_t total) {
  talven::FinishedHand hand;
  for (int n = 1; n <= 25; ++n) {
    hand.Dealt[n] = static_cast<talven::Card>(100 + n % 13 + 1 + 100 * (n % 4));
    hand.Box[n] = static_cast<int16_t>(26 - n);
  }
  hand.TotalScore = total;
  hand.Date = "03-05-2026";
  return hand;
}

TEST_F(Session, ARecordThatIsNoRegularFileIsNeitherWrittenNorWaitedFor) {
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const struct {
    const char* what;
    std::string path;
    std::string why;
    bool reader;  // a process reads the FIFO meanwhile
  } cases[] = {
      {"a FIFO nobody reads", fifo, "not a regular file", false},
      {"a FIFO somebody reads", fifo, "not a regular file", true},
      {"a folder", dir_.string(), "Is a directory", false},
      {"a device", "/dev/null", "not a regular file", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // O_NONBLOCK lets this open return although nobody writes yet. With a reader present, opening
    // the FIFO for writing could succeed, so the refusal has to come from the file's type.
    const int reader = c.reader ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    {
      hosts::HandRecorder recorder(c.path);
      recorder.Record(SomeHand(10));  // returns: a FIFO's open never waits
      recorder.Record(SomeHand(20));
      EXPECT_EQ(recorder.failure(), c.path + ": " + c.why);
    }
    if (reader >= 0) {
      char byte;
      // Zero means an empty FIFO with no writer left. A written byte would give 1, and a
      // descriptor still open for writing would give -1.
      EXPECT_EQ(::read(reader, &byte, 1), 0) << "the FIFO was written to";
      ::close(reader);
    }
  }
}

TEST_F(Session, UnderAFileSizeLimitEachLineIsWholeOrNotThereAndTheRunGoesOn) {
  const std::string path = (dir_ / "hands.jsonl").string();
  const std::string line = hosts::RecordLine(SomeHand(10));
  // Room for one line and a half: the second line is cut by the limit and
  // taken back, the third finds no room at all.
  const rlim_t limit = line.size() + line.size() / 2;
  int told[2];
  ASSERT_EQ(pipe(told), 0);
  // The size limit and the signal setting belong to the whole process, so a child takes them and
  // reports back through the pipe.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_DFL);  // a signal not caught would end the process here
    const rlimit fsize{limit, RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &fsize) != 0) _exit(3);
    std::string failure;
    {
      hosts::HandRecorder recorder(path);
      // The totals all have two digits, so the three lines are equally long and the limit falls in
      // the middle of the second.
      for (int total : {10, 20, 30}) recorder.Record(SomeHand(static_cast<int16_t>(total)));
      failure = recorder.failure();
    }
    // Asked after the recorder is destroyed, with no new action given, so this only reads which
    // handler was left behind.
    struct sigaction after {};
    sigaction(SIGXFSZ, nullptr, &after);
    if (after.sa_handler != SIG_DFL) failure += " (SIGXFSZ left caught)";
    [[maybe_unused]] const ssize_t n = ::write(told[1], failure.data(), failure.size());
    // Leaves without returning into the test, whose TearDown would otherwise also run in the child
    // and delete the folder the parent still reads.
    _exit(0);
  }
  ::close(told[1]);
  char buffer[512] = {};
  // The parent's own write end is closed by now, so a child that dies early gives end of file here
  // and not an endless wait.
  const ssize_t n = ::read(told[0], buffer, sizeof buffer);
  ::close(told[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), path + ": File too large");
  // The expected line loses its newline because Lines strips it. A leftover piece of the second
  // record would show up as an extra entry.
  EXPECT_EQ(Lines(path), std::vector<std::string>{line.substr(0, line.size() - 1)});
}

TEST_F(Session, WithoutARecorderTheGameHasNoObserver) {
  { hosts::HandRecorder none(""); }
  // The observer is global: a recorder with a path sets it for its own lifetime, and one with an
  // empty path leaves it unset.
  EXPECT_FALSE(talven::HandFinished);
  {
    hosts::HandRecorder some((dir_ / "x").string());
    EXPECT_TRUE(talven::HandFinished);
  }
  EXPECT_FALSE(talven::HandFinished);
}

}  // namespace
}  // namespace session
