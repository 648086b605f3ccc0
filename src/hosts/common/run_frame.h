// One run of a program, the same for every host: the machine powered on with
// the host plugged in, the program's entry, its end however it comes, the
// machine powered off, and the problems the program told on the disk's
// standard-error device handed to the host to show.
//
// A run ends as the program ends it (a quit: the program saved its table and
// drew its closing screen), or from outside: a terminating signal, the end of
// the terminal's input, a closed window, a lost display, a page going away.
// Ended from outside, the run keeps what a quit would keep (end_run_now), and
// where there is still a screen to show it on the program's closing screen is
// drawn, as a quit leaves it.
//
// The steps are explicit, so that a host whose waits cannot unwind the
// program (the browser's build has no exceptions) takes them one by one; a
// host whose waits throw pc::PowerOff takes them through RunProgram.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace hosts {

// The program a host runs.
struct Program {
  // Its entry: returns when the program has ended by itself.
  std::function<void()> main;
  // Keeps what a quit keeps; safe at any point of the run. May be empty.
  std::function<void()> end_run_now;
  // Draws what a quit leaves on the screen. May be empty.
  std::function<void()> closing_screen;
  // What the work beside the program could not do (a record not written),
  // told with the problems, after the disk's. May be empty.
  std::function<std::vector<std::string>()> more_problems = {};
};

// How a run ended.
enum class Ending {
  kNone,          // it has not
  kQuit,          // the program ended it
  kSignal,        // a terminating signal
  kInputEnded,    // the keys ran out: the terminal's input ended, a script ran out
  kWindowClosed,  // the player closed the window: as a quit
  kDisplayLost,   // the display went away, or the window was destroyed from outside
  kPageGone,      // the browser's page is going away
};

struct RunEnd {
  Ending how = Ending::kNone;
  int signal = 0;  // for kSignal
  friend bool operator==(const RunEnd&, const RunEnd&) = default;
};

// The exit statuses the README names.
inline constexpr int kStatusEnded = 0;         // a quit, a closed window
inline constexpr int kStatusLost = 1;          // the terminal's input or the window's display went away
inline constexpr int kStatusCannotRun = 2;     // no terminal, no window (the hosts' own)
inline constexpr int kStatusSignalBase = 128;  // + the signal's number

int ExitStatus(const RunEnd& end);
// Whether a run ended so still has a screen for the closing screen: not after
// a quit (the program drew it), nor when the display or the page is gone.
bool DrawsClosingScreen(Ending how);
// The run's end for a pc::PowerOff that no host explained: a signal's, or
// the end of the keys.
RunEnd EndOf(const pc::PowerOff& off);

class RunFrame {
 public:
  using Problems = std::function<std::vector<std::string>()>;
  using ShowProblems = std::function<void(const std::vector<std::string>& lines, const RunEnd& end)>;

  // problems reads what the program wrote on the standard-error device of the
  // host's disk (PosixDisk::Problems); empty for a host without one.
  explicit RunFrame(Program program, Problems problems = {});
  RunFrame(const RunFrame&) = delete;
  RunFrame& operator=(const RunFrame&) = delete;

  // The machine on with its display adapter, host plugged in.
  void PowerOn(pc::Host& host, pc::AdapterKind adapter);
  // The program's entry. When it returns the run has ended as a quit, unless
  // it was ended from outside meanwhile.
  void Enter();
  // The run is ended from outside: keeps what a quit keeps and, where the
  // screen is still there, draws the closing screen. Only the first end of a
  // run counts; later ones do nothing. Safe at any point of the run, inside
  // one of the program's waits too. The host must already be ending (its
  // waits end at once, its frames neither draw nor sleep).
  void End(const RunEnd& end);
  // The machine off: the host unplugged.
  void PowerOff();
  // Hands the problem lines, if there are any, to show.
  void Report(const ShowProblems& show) const;
  // Runs step (a host's run, and what it shows after it): whatever step
  // throws goes on after close (the host's terminal or window given back)
  // and PowerOff, so that no host leaves its screen behind.
  void Guard(const std::function<void()>& step, const std::function<void()>& close);

  bool ended() const { return end_.how != Ending::kNone; }
  const RunEnd& end() const { return end_; }
  std::vector<std::string> problems() const;

 private:
  Program program_;
  Problems problems_;
  RunEnd end_;
};

// For a host whose waits throw pc::PowerOff when it ends the run from
// outside: power on, the program's entry and, when a wait threw, the frame's
// End with what ended_by says of the PowerOff. Returns the run's end; the
// machine stays on for the host to show what it shows.
RunEnd RunProgram(RunFrame& frame, pc::Host& host, pc::AdapterKind adapter,
                  const std::function<RunEnd(const pc::PowerOff&)>& ended_by = EndOf);

// The problem lines on stream, one a line, as the program wrote them.
void PrintProblems(const std::vector<std::string>& lines, std::FILE* stream);

}  // namespace hosts
