// Fitting the terminal to 80 x 25: which terminal program it is, whether it
// is asked to grow and to what, when it gets its old size back, what the
// player is told.
#include "hosts/terminal/fit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using hosts::terminal::Advice;
using hosts::terminal::Emulator;
using hosts::terminal::EmulatorOf;
using hosts::terminal::GiveBack;
using hosts::terminal::GrowPlan;
using hosts::terminal::PlanGrow;
using hosts::terminal::ResizeRequest;
using hosts::terminal::TextSize;

// Runs EmulatorOf on a made-up environment through a lookup that behaves like getenv: nullptr for
// a name that is not there, "" for one that is set but empty. The pointers it returns point into
// env's own strings, so they are good only as long as env is.
Emulator Of(const std::map<std::string, std::string>& env) {
  return EmulatorOf([&env](const char* name) -> const char* {
    const auto at = env.find(name);
    return at != env.end() ? at->second.c_str() : nullptr;
  });
}

// Several rows share TERM=xterm-256color and differ only in a second variable, so TERM alone
// cannot settle the answer.
TEST(TerminalFit, WhichTerminalProgram) {
  struct Row {
    std::map<std::string, std::string> env;
    Emulator emulator;
  };
  // A variable of the program's own outranks a general TERM: "xterm" with MLTERM set is mlterm.
  // TMUX outranks XTERM_VERSION, because the pane and not the window around it is what the host
  // talks to. An empty TMUX counts as not set and leaves kUnknown.
  const std::vector<Row> rows = {
      // environment                                                      program
      {{{"TERM", "xterm-256color"}, {"XTERM_VERSION", "XTerm(379)"}}, Emulator::kXterm},
      {{{"TERM", "rxvt-unicode-256color"}}, Emulator::kRxvt},
      {{{"TERM", "rxvt-unicode"}, {"COLORTERM", "rxvt-xpm"}}, Emulator::kRxvt},
      {{{"TERM", "mlterm"}}, Emulator::kMlterm},
      {{{"TERM", "xterm"}, {"MLTERM", "3.9.3"}}, Emulator::kMlterm},
      {{{"TERM", "st-256color"}}, Emulator::kSt},
      {{{"TERM", "xterm-kitty"}, {"KITTY_WINDOW_ID", "1"}}, Emulator::kKitty},
      {{{"TERM", "xterm-256color"}, {"KITTY_WINDOW_ID", "1"}}, Emulator::kKitty},
      {{{"TERM", "alacritty"}}, Emulator::kAlacritty},
      {{{"TERM", "xterm-256color"}, {"ALACRITTY_WINDOW_ID", "94"}}, Emulator::kAlacritty},
      {{{"TERM", "xterm-256color"}, {"VTE_VERSION", "7006"}}, Emulator::kVte},
      {{{"TERM", "linux"}}, Emulator::kLinuxConsole},
      {{{"TERM", "screen.xterm-256color"}, {"STY", "12.pts-0.host"}}, Emulator::kScreen},
      {{{"TERM", "screen-256color"}}, Emulator::kScreen},
      // A multiplexer's pane, whatever shows it (tmux inside urxvt, tmux in tmux).
      {{{"TERM", "tmux-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}, Emulator::kTmux},
      {{{"TERM", "screen"}, {"TMUX", "/tmp/x,2,0"}, {"XTERM_VERSION", "XTerm(379)"}}, Emulator::kTmux},
      {{{"TERM", "xterm-256color"}, {"TMUX", ""}}, Emulator::kUnknown},
      {{{"TERM", "xterm-256color"}}, Emulator::kUnknown},
      {{}, Emulator::kUnknown},
  };
  for (const Row& r : rows) {
    // The last row has no TERM, and at() would throw for it.
    const auto term = r.env.count("TERM") ? r.env.at("TERM") : "(none)";
    EXPECT_EQ(Of(r.env), r.emulator) << term << " with " << r.env.size() - 1 << " more";
  }
}

// Rows and columns are judged apart, and each one asked for is the larger of the present size and
// 25 or 80. So 30 x 70 asks for 30 x 80, and 24 x 132 for 25 x 132: growing one way never shrinks
// the other.
TEST(TerminalFit, AskedToGrowWhereItMay) {
  struct Row {
    Emulator emulator;
    // Rows first, then columns, in every TextSize here.
    TextSize now;
    GrowPlan plan;
  };
  // The 0 x 0 row matters because an unknown size is smaller than 25 x 80 too; taken as a real one
  // it would lead to a request.
  const std::vector<Row> rows = {
      // program                size now    ask   to
      {Emulator::kXterm, {24, 80}, {true, {25, 80}}},    // xterm with allowWindowOps
      {Emulator::kRxvt, {24, 80}, {true, {25, 80}}},     //
      {Emulator::kMlterm, {24, 80}, {true, {25, 80}}},   //
      {Emulator::kUnknown, {24, 80}, {true, {25, 80}}},  //
      {Emulator::kRxvt, {20, 70}, {true, {25, 80}}},     //
      {Emulator::kRxvt, {30, 70}, {true, {30, 80}}},     // only what is short grows
      {Emulator::kRxvt, {24, 132}, {true, {25, 132}}},   //
      {Emulator::kRxvt, {25, 80}, {false, {}}},          // large enough
      {Emulator::kRxvt, {50, 200}, {false, {}}},         //
      {Emulator::kRxvt, {0, 0}, {false, {}}},            // size not known
      {Emulator::kSt, {24, 80}, {false, {}}},            // known to ignore it
      {Emulator::kKitty, {24, 80}, {false, {}}},         //
      {Emulator::kAlacritty, {24, 80}, {false, {}}},     //
      {Emulator::kVte, {24, 80}, {false, {}}},           //
      {Emulator::kTmux, {24, 80}, {false, {}}},          // a pane, not a window
      {Emulator::kScreen, {24, 80}, {false, {}}},        //
      {Emulator::kLinuxConsole, {24, 80}, {false, {}}},  //
  };
  for (const Row& r : rows)
    EXPECT_EQ(PlanGrow(r.emulator, r.now), r.plan)
        << static_cast<int>(r.emulator) << " at " << r.now.rows << " x " << r.now.cols;
}

// xterm's window operation 8 takes rows before columns, the reverse of the 80x25 in the programs'
// options below. The second size is smaller than 25 rows: the function writes whatever size it is
// given, which giving an old size back relies on.
TEST(TerminalFit, TheRequest) {
  EXPECT_EQ(ResizeRequest({25, 80}), "\x1b[8;25;80t");
  EXPECT_EQ(ResizeRequest({24, 132}), "\x1b[8;24;132t");
}

// The old size goes back only if growing changed something and the window still has the size it
// grew to. 24 x 80 grown to 25 x 80 and still there is given back; found at 40 x 100, it is the
// player's choice and is left alone.
TEST(TerminalFit, OldSizeGivenBackUnlessThePlayerChoseAnother) {
  struct Row {
    // The size before the request, the size the terminal took after it, and the size found on
    // leaving.
    TextSize before, grown, now;
    bool give_back;
  };
  // In the last two rows before and grown are the same, so now equals grown as well; the
  // comparison with before is what keeps the answer false.
  const Row rows[] = {
      // before      grown       now         give back
      {{24, 80}, {25, 80}, {25, 80}, true},  {{24, 80}, {25, 80}, {40, 100}, false},  // made larger by the player
      {{24, 80}, {25, 80}, {24, 80}, false},                                          // already back
      {{24, 80}, {24, 80}, {24, 80}, false},                                          // did not grow
      {{25, 80}, {25, 80}, {25, 80}, false},                                          // was never asked
  };
  for (const Row& r : rows)
    EXPECT_EQ(GiveBack(r.before, r.grown, r.now), r.give_back)
        << r.before.rows << " " << r.grown.rows << " " << r.now.rows << "x" << r.now.cols;
}

// One row for each program the detection table above can yield, so none is left without advice.
TEST(TerminalFit, AdviceNamesTheProgramsOwnSetting) {
  struct Row {
    Emulator emulator;
    // A part of the message, not all of it: the wording around it may change without touching this
    // table.
    const char* says;
  };
  const Row rows[] = {
      {Emulator::kXterm, "xterm -geometry 80x25"},
      {Emulator::kRxvt, "urxvt -geometry 80x25"},
      {Emulator::kMlterm, "mlterm -g 80x25"},
      {Emulator::kSt, "st -g 80x25"},
      {Emulator::kKitty, "initial_window_height=25c"},
      {Emulator::kAlacritty, "window.dimensions.lines=25"},
      {Emulator::kVte, "initial size to 80 x 25"},
      {Emulator::kTmux, "tmux pane larger"},
      {Emulator::kScreen, "region larger"},
      {Emulator::kLinuxConsole, "setfont"},
      {Emulator::kUnknown, "the terminal's own size"},
  };
  for (const Row& r : rows) {
    const std::string advice = Advice(r.emulator);
    EXPECT_NE(advice.find(r.says), std::string::npos) << advice;
    // size() counts bytes, which are columns only as long as the advice is plain ASCII.
    EXPECT_LE(advice.size(), 79U) << advice;  // one line of the 80 columns, no wrap
  }
}

}  // namespace
