/*
 * Carries a run through its steps, with end_ as the shared state: PowerOn clears it, the first end
 * fills it, and later ends leave it alone. RunProgram chains power-on, entry and, after a
 * pc::PowerOff, End; it leaves the machine on. Guard powers it off when a step throws.
 */
#include "hosts/common/run_frame.h"

#include <utility>

namespace hosts {

int ExitStatus(const RunEnd& end) {
  switch (end.how) {
    // Signal 15 gives 128 + 15 = 143.
    case Ending::kSignal: return kStatusSignalBase + end.signal;
    case Ending::kInputEnded:
    case Ending::kDisplayLost: return kStatusLost;
    case Ending::kNone:
    case Ending::kQuit:
    case Ending::kWindowClosed:
    case Ending::kPageGone: break;
  }
  return kStatusEnded;
}

bool DrawsClosingScreen(Ending how) {
  return how == Ending::kSignal || how == Ending::kInputEnded || how == Ending::kWindowClosed;
}

RunEnd EndOf(const pc::PowerOff& off) {
  // Signal 0 means no signal came, so the end is put down to the keys running out.
  if (off.signal != 0) return {Ending::kSignal, off.signal};
  return {Ending::kInputEnded, 0};
}

RunFrame::RunFrame(Program program, Problems problems) : program_(std::move(program)), problems_(std::move(problems)) {}

void RunFrame::PowerOn(pc::Host& host, pc::AdapterKind adapter) {
  end_ = {};
  pc::PowerOn(&host, adapter);
}

void RunFrame::Enter() {
  if (program_.main) program_.main();
  // main can also return after End was called inside one of its waits; that earlier end stands.
  if (!ended()) end_ = {Ending::kQuit, 0};
}

void RunFrame::End(const RunEnd& end) {
  if (ended() || end.how == Ending::kNone) return;
  // Recorded before the callbacks run, so an End reached from inside them returns at once.
  end_ = end;
  if (program_.end_run_now) program_.end_run_now();
  if (DrawsClosingScreen(end.how) && program_.closing_screen) program_.closing_screen();
}

void RunFrame::PowerOff() {
  pc::Machine& m = pc::machine();
  m.host = nullptr;
  m.dos = nullptr;
}

std::vector<std::string> RunFrame::problems() const {
  std::vector<std::string> lines = problems_ ? problems_() : std::vector<std::string>{};
  if (program_.more_problems) {
    for (std::string& line : program_.more_problems()) lines.push_back(std::move(line));
  }
  return lines;
}

void RunFrame::Report(const ShowProblems& show) const {
  const std::vector<std::string> lines = problems();
  if (!lines.empty() && show) show(lines, end_);
}

void RunFrame::Guard(const std::function<void()>& step, const std::function<void()>& close) {
  try {
    step();
  } catch (...) {
    if (close) close();
    PowerOff();
    throw;
  }
}

RunEnd RunProgram(RunFrame& frame, pc::Host& host, pc::AdapterKind adapter,
                  const std::function<RunEnd(const pc::PowerOff&)>& ended_by) {
  frame.PowerOn(host, adapter);
  try {
    frame.Enter();
  } catch (const pc::PowerOff& off) {
    // end_ is already set when the program's callbacks throw, so swallowing this PowerOff cuts
    // short only their work, and the returned end is still right.
    try {
      frame.End(ended_by ? ended_by(off) : EndOf(off));
    } catch (const pc::PowerOff&) {
      // The host is ending: a wait in the program's end gives up at once.
    }
  }
  return frame.end();
}

void PrintProblems(const std::vector<std::string>& lines, std::FILE* stream) {
  for (const std::string& line : lines) std::fprintf(stream, "%s\n", line.c_str());
  std::fflush(stream);
}

}  // namespace hosts
