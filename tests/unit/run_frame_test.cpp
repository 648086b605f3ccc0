// The run's frame, the same for every host: the exit status and the closing
// screen for each way a run ends, the program's end kept exactly once and
// only for an end from outside, the problems handed over only when there are
// some, and a host's PowerOff taken as the end it says.
#include "hosts/common/run_frame.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/headless/headless.h"

namespace {

using hosts::Ending;
using hosts::RunEnd;

TEST(RunFrame, EachEndHasItsStatusAndClosingScreen) {
  const struct {
    RunEnd end;
    int status;
    bool closing_screen;
  } cases[] = {
      {{Ending::kQuit, 0}, 0, false},  // the program drew it
      {{Ending::kWindowClosed, 0}, 0, true},
      {{Ending::kInputEnded, 0}, 1, true},
      {{Ending::kDisplayLost, 0}, 1, false},
      {{Ending::kPageGone, 0}, 0, false},
      {{Ending::kSignal, SIGINT}, 130, true},
      {{Ending::kSignal, SIGTERM}, 143, true},
      {{Ending::kSignal, SIGRTMAX}, 128 + SIGRTMAX, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.end.how));
    EXPECT_EQ(hosts::ExitStatus(c.end), c.status);
    EXPECT_EQ(hosts::DrawsClosingScreen(c.end.how), c.closing_screen);
  }
  EXPECT_EQ(hosts::EndOf(pc::PowerOff{0}), (RunEnd{Ending::kInputEnded, 0}));
  EXPECT_EQ(hosts::EndOf(pc::PowerOff{SIGHUP}), (RunEnd{Ending::kSignal, SIGHUP}));
}

// A program that notes what the frame made of it.
struct Notes {
  std::vector<std::string> steps;
  hosts::Program Program(std::function<void()> main) {
    return {std::move(main), [this] { steps.push_back("end run now"); }, [this] { steps.push_back("closing"); }};
  }
};

TEST(RunFrame, AQuitIsTheProgramsOwnEnd) {
  Notes notes;
  hosts::HeadlessHost host;
  hosts::RunFrame frame(notes.Program([&] { notes.steps.push_back("main"); }));
  const RunEnd end = hosts::RunProgram(frame, host, pc::AdapterKind::kVga);
  EXPECT_EQ(end, (RunEnd{Ending::kQuit, 0}));
  EXPECT_EQ(notes.steps, (std::vector<std::string>{"main"}));
  // Anything later does not count: the run is over.
  frame.End({Ending::kSignal, SIGTERM});
  EXPECT_EQ(frame.end(), (RunEnd{Ending::kQuit, 0}));
  EXPECT_EQ(notes.steps, (std::vector<std::string>{"main"}));
}

TEST(RunFrame, AnEndFromOutsideKeepsWhatAQuitKeepsOnceAndDrawsTheClosingScreenWhereThereIsAScreen) {
  const struct {
    RunEnd end;
    std::vector<std::string> steps;
  } cases[] = {
      {{Ending::kSignal, SIGUSR1}, {"main", "end run now", "closing"}},
      {{Ending::kInputEnded, 0}, {"main", "end run now", "closing"}},
      {{Ending::kWindowClosed, 0}, {"main", "end run now", "closing"}},
      {{Ending::kDisplayLost, 0}, {"main", "end run now"}},
      {{Ending::kPageGone, 0}, {"main", "end run now"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.end.how));
    Notes notes;
    hosts::HeadlessHost host;
    hosts::RunFrame frame(notes.Program([&] {
      notes.steps.push_back("main");
      throw pc::PowerOff{c.end.signal};
    }));
    const RunEnd end = hosts::RunProgram(frame, host, pc::AdapterKind::kVga, [&](const pc::PowerOff& off) {
      EXPECT_EQ(off.signal, c.end.signal);
      return c.end;
    });
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(notes.steps, c.steps);
    // A second end, a signal after the page went away say, does nothing.
    frame.End({Ending::kSignal, SIGTERM});
    EXPECT_EQ(frame.end(), c.end);
    EXPECT_EQ(notes.steps, c.steps);
  }
}

TEST(RunFrame, AnEndInsideAWaitComesFirstAndTheProgramsReturnIsNoQuit) {
  // As the page does when it goes away while the program waits: the frame
  // is ended from the wait, and what the program does after it is no quit.
  Notes notes;
  hosts::HeadlessHost host;
  hosts::RunFrame* running = nullptr;
  hosts::RunFrame frame(notes.Program([&] {
    running->End({Ending::kPageGone, 0});
    notes.steps.push_back("main returns");
  }));
  running = &frame;
  frame.PowerOn(host, pc::AdapterKind::kVga);
  frame.Enter();
  frame.PowerOff();
  EXPECT_EQ(frame.end(), (RunEnd{Ending::kPageGone, 0}));
  EXPECT_EQ(notes.steps, (std::vector<std::string>{"end run now", "main returns"}));
  EXPECT_EQ(pc::machine().host, nullptr);
  EXPECT_EQ(pc::machine().dos, nullptr);
}

TEST(RunFrame, TheProblemsAreHandedOverOnlyWhenThereAreSome) {
  for (const std::vector<std::string>& lines :
       {std::vector<std::string>{}, std::vector<std::string>{"TALVEN.HGH: in use by another copy of talven"}}) {
    hosts::HeadlessHost host;
    hosts::RunFrame frame({[] {}, {}, {}}, [&] { return lines; });
    hosts::RunProgram(frame, host, pc::AdapterKind::kVga);
    int shown = 0;
    frame.Report([&](const std::vector<std::string>& got, const RunEnd& end) {
      ++shown;
      EXPECT_EQ(got, lines);
      EXPECT_EQ(end.how, Ending::kQuit);
    });
    EXPECT_EQ(shown, lines.empty() ? 0 : 1);
  }
}

TEST(RunFrame, TheWorkBesideTheProgramIsToldAfterTheDisk) {
  using Lines = std::vector<std::string>;
  const std::string disk = "TALVEN.HGH: in use by another copy of talven";
  const std::string record = "talven: 1 finished hand not recorded in x: No such file or directory";
  const struct {
    Lines disk, more, told;
  } cases[] = {
      {{}, {}, {}},
      {{}, {record}, {record}},
      {{disk}, {record}, {disk, record}},
      {{disk}, {}, {disk}},
  };
  for (const auto& c : cases) {
    hosts::HeadlessHost host;
    hosts::RunFrame frame({[] {}, {}, {}, [&] { return c.more; }}, [&] { return c.disk; });
    hosts::RunProgram(frame, host, pc::AdapterKind::kVga);
    Lines told;
    frame.Report([&](const Lines& got, const RunEnd&) { told = got; });
    EXPECT_EQ(told, c.told);
  }
}

TEST(RunFrame, AGuardedStepThatThrowsGivesTheScreenBackFirst) {
  const struct {
    const char* name;
    std::function<void()> step;
    bool throws;
  } cases[] = {
      {"returns", [] {}, false},
      {"a host's failure", [] { throw std::runtime_error("lost"); }, true},
      {"anything at all", [] { throw 7; }, true},
  };
  for (const auto& c : cases) {
    hosts::HeadlessHost host;
    hosts::RunFrame frame({[] {}, {}, {}});
    std::vector<std::string> steps;
    bool thrown = false;
    try {
      frame.Guard(
          [&] {
            frame.PowerOn(host, pc::AdapterKind::kVga);
            c.step();
          },
          [&] { steps.push_back(pc::machine().host != nullptr ? "closed, powered" : "closed, off"); });
    } catch (...) {
      thrown = true;
      steps.push_back(pc::machine().host != nullptr ? "thrown, powered" : "thrown, off");
    }
    EXPECT_EQ(thrown, c.throws) << c.name;
    const std::vector<std::string> want = c.throws ? std::vector<std::string>{"closed, powered", "thrown, off"}
                                                   : std::vector<std::string>{};
    EXPECT_EQ(steps, want) << c.name;
    frame.PowerOff();
  }
}

TEST(RunFrame, AWaitThatGivesUpInTheProgramsEndDoesNotEscape) {
  // The host is ending: a key wait in the program's end gives up at once,
  // and the run still ends as the host said.
  hosts::HeadlessHost host;  // its script is empty: every wait powers off
  bool closing_drawn = false;
  hosts::RunFrame frame({[] { pc::ReadKeyEnhanced(); }, [] { pc::ReadKeyEnhanced(); }, [&] { closing_drawn = true; }});
  const RunEnd end = hosts::RunProgram(frame, host, pc::AdapterKind::kVga);
  EXPECT_EQ(end, (RunEnd{Ending::kInputEnded, 0}));
  EXPECT_FALSE(closing_drawn);
}

}  // namespace
