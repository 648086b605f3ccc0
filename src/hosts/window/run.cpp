#include <SDL_messagebox.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/common/run_frame.h"
#include "hosts/window/host.h"
#include "hosts/window/window.h"

namespace hosts::window {

namespace {

// The run in progress, for the last word of a broken connection.
struct Live {
  RunFrame* frame = nullptr;
  WindowHost* host = nullptr;
  pthread_t thread{};
  bool reported = false;  // the problems are on standard error
};
Live g_live;

// For tests: TALVEN_WINDOW_LOG names a file that gets what a person saw last
// (the screen as last shown, the message box's title and text).
void Log(const std::string& heading, const std::string& text) {
  const char* path = std::getenv("TALVEN_WINDOW_LOG");
  if (path == nullptr || *path == '\0') return;
  if (std::FILE* log = std::fopen(path, "a")) {
    std::fprintf(log, "--- %s\n%s", heading.c_str(), text.c_str());
    if (!text.empty() && text.back() != '\n') std::fputc('\n', log);
    std::fclose(log);
  }
}

void PrintLines(const std::vector<std::string>& lines) {
  PrintProblems(lines, stderr);
  g_live.reported = true;
}

// The connection to the display broke, inside Xlib: the run ends as a quit
// does, if it had not ended yet, and the process with it.
[[noreturn]] void LastWord() {
  Live& live = g_live;
  // Only the program's thread talks to the display, and it stands at a wait,
  // a frame or a screen update: the program's end may run here.
  if (live.frame != nullptr && pthread_equal(pthread_self(), live.thread)) {
    live.host->BeginEnding({Ending::kDisplayLost, 0});
    live.frame->End({Ending::kDisplayLost, 0});
  }
  std::fputs("talven: the display went away\n", stderr);
  if (live.frame != nullptr && !live.reported) PrintLines(live.frame->problems());
  std::fflush(stderr);
  // A run a signal ended keeps its status; any other ended with the display.
  const bool by_signal = live.frame != nullptr && live.frame->end().how == Ending::kSignal;
  _exit(by_signal ? ExitStatus(live.frame->end()) : kStatusLost);
}

// The problems in a message box of the desktop too, for a player who started
// the game from a menu and has no standard error to read; only when the
// player ended the run (a box would hold a process told to end).
void ShowBox(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  Log(std::string("message box: ") + kWindowTitle, text);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, kWindowTitle, text.c_str(), nullptr);
}

bool PlayerEnded(const RunEnd& end) { return end.how == Ending::kQuit || end.how == Ending::kWindowClosed; }

}  // namespace

bool WindowBuilt() { return true; }

int RunInWindow(const Program& program, const Options& options) {
  WindowHost host(options);
  std::string error;
  if (!host.Open(&error, LastWord)) {
    std::fprintf(stderr, "talven: %s\n", error.c_str());
    return kStatusNoWindow;
  }

  RunFrame frame(program, [&host] { return host.disk().Problems(); });
  g_live = {&frame, &host, pthread_self(), false};
  const auto ended_by = [&host](const pc::PowerOff& off) { return host.EndedBy(off); };
  RunEnd last;  // what ended the window: the run, or the wait after it
  frame.Guard(
      [&] {
        last = RunProgram(frame, host, host.adapter(), ended_by);
        if (last.how == Ending::kQuit) {
          try {
            host.HoldClosingScreen();
            host.DrainSound();
          } catch (const pc::PowerOff& off) {
            // Closed, the window ends as the quit did; a signal or a lost
            // display end it their way.
            const RunEnd held = ended_by(off);
            if (held.how != Ending::kWindowClosed) last = held;
          }
        } else if (DrawsClosingScreen(last.how)) {
          host.ShowLast();  // the closing screen drawn after the run's end
        }
      },
      [&host] {
        host.Close();
        g_live = {};
      });
  Log("screen", host.ShownText());
  host.Close();
  frame.PowerOff();
  if (last.how == Ending::kDisplayLost) std::fprintf(stderr, "talven: %s\n", DisplayWatch::What());
  frame.Report([&last](const std::vector<std::string>& lines, const RunEnd&) {
    PrintLines(lines);
    if (PlayerEnded(last)) ShowBox(lines);
  });
  g_live = {};
  return ExitStatus(last);
}

}  // namespace hosts::window
