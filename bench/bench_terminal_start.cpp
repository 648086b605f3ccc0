// The terminal game's start against the least ncurses program that shows a
// screen (reference_curses.c), measured side by side in one run: the time
// from exec to the first byte on the terminal, and the peak memory once the
// first screen is up (the game's title with its animation finished). Each
// starts on a pseudo-terminal of 80 x 25, TERM=xterm-256color, in turn, 41
// times: the median, and the least time (the one a busy machine disturbed
// least).
//
//   build/release/bench/bench_terminal_start
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Start {
  double first_byte_ms = 0;
  double peak_kb = 0;
};

// The process's peak resident memory so far, in kB.
double PeakKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6);
  return 0;
}

// Reads whatever is there until nothing more has come for quiet_ms.
void DrainUntilQuiet(int fd, int quiet_ms) {
  char buf[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, quiet_ms) <= 0) return;
    if (read(fd, buf, sizeof buf) <= 0) return;
  }
}

Start Run(const std::vector<std::string>& argv) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  const Clock::time_point t0 = Clock::now();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) std::abort();
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  Start s;
  pollfd p{master, POLLIN, 0};
  if (poll(&p, 1, 10'000) == 1) s.first_byte_ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  DrainUntilQuiet(master, 500);
  s.peak_kb = PeakKb(pid);
  kill(pid, SIGTERM);
  DrainUntilQuiet(master, 100);
  waitpid(pid, nullptr, 0);
  close(master);
  return s;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main() {
  const struct {
    const char* name;
    std::vector<std::string> argv;
  } programs[] = {
      {"reference (ncurses)", {TALVEN_REFERENCE_PROGRAM}},
      {"talven --sound=off", {TALVEN_PROGRAM, "--sound=off"}},
      {"talven", {TALVEN_PROGRAM}},
  };
  constexpr int kRuns = 41;
  std::vector<std::vector<double>> first(std::size(programs)), peak(std::size(programs));
  for (int run = 0; run < kRuns; ++run)
    for (size_t i = 0; i < std::size(programs); ++i) {
      const Start s = Run(programs[i].argv);
      first[i].push_back(s.first_byte_ms);
      peak[i].push_back(s.peak_kb);
    }
  const double ref_first = Median(first[0]), ref_least = *std::min_element(first[0].begin(), first[0].end());
  const double ref_peak = Median(peak[0]);
  std::printf("%-22s %14s %7s %11s %7s %12s %7s\n", "program", "first byte", "ratio", "least", "ratio", "peak memory",
              "ratio");
  for (size_t i = 0; i < std::size(programs); ++i) {
    const double f = Median(first[i]), least = *std::min_element(first[i].begin(), first[i].end());
    const double m = Median(peak[i]);
    std::printf("%-22s %11.2f ms %7.2f %8.2f ms %7.2f %9.0f kB %7.2f\n", programs[i].name, f, f / ref_first, least,
                least / ref_least, m, m / ref_peak);
  }
  return 0;
}
