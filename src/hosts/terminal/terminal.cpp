#include "hosts/terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "hosts/common/adapter_choice.h"
#include "hosts/common/blink.h"
#include "hosts/common/clock.h"
#include "hosts/common/pacing.h"
#include "hosts/common/posix_disk.h"
#include "hosts/common/speaker.h"
#include "hosts/terminal/input.h"
#include "hosts/terminal/modes.h"
#include "hosts/terminal/screen.h"
#include "hosts/terminal/terminfo.h"
#include "hosts/terminal/undo_stack.h"
#include "pc/machine.h"


namespace hosts::terminal {

namespace {

// --- What the signal handlers may touch --------------------------------------

volatile sig_atomic_t g_ending_signal = 0;  // the first terminating signal
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_stop_requested = 0;
volatile sig_atomic_t g_continued = 0;
int g_wake_fd = -1;  // write end of the self-pipe

// For a crash: the terminal's modes before the program, and the bytes that
// put its screen back, prepared in advance so the handler only writes.
volatile sig_atomic_t g_crash_restore_armed = 0;
struct termios g_shell_termios;
char g_reset_bytes[256];
size_t g_reset_length = 0;

// Every signal whose default action ends the process, but for SIGKILL and
// SIGSTOP, which cannot be caught, and the faults below: each ends the run as
// a quit would, the table saved. The real-time signals too (EndingSignals).
constexpr int kEndingSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGVTALRM,
    SIGPROF, SIGXCPU, SIGXFSZ,   SIGSYS,  SIGTRAP, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// A fault of the program's own: the terminal is put back and the process ends
// by the signal. Sent from another process, they are ending signals too.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

std::vector<int> EndingSignals() {
  std::vector<int> signals(std::begin(kEndingSignals), std::end(kEndingSignals));
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
  return signals;
}

void OnSignal(int sig) {
  const int saved_errno = errno;
  switch (sig) {
    case SIGWINCH: g_resized = 1; break;
    case SIGTSTP: g_stop_requested = 1; break;
    case SIGCONT: g_continued = 1; break;
    default:
      if (g_ending_signal == 0) g_ending_signal = sig;
      break;
  }
  if (g_wake_fd >= 0) {
    const char byte = 0;
    [[maybe_unused]] ssize_t n = write(g_wake_fd, &byte, 1);
  }
  errno = saved_errno;
}

// A fault: the terminal is put back with what a signal handler may do, the
// default disposition restored, and the raise at the end ends the process as
// the signal would have. The same signal sent by another process (kill) is no
// fault: it ends the run like any ending signal.
void OnCrash(int sig, siginfo_t* info, void*) {
  if (info != nullptr && (info->si_code == SI_USER || info->si_code == SI_QUEUE) && info->si_pid != getpid()) {
    OnSignal(sig);
    return;
  }
  if (g_crash_restore_armed) {
    [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, g_reset_bytes, g_reset_length);
    tcsetattr(STDIN_FILENO, TCSANOW, &g_shell_termios);
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(sig, &fallback, nullptr);
  raise(sig);
}

bool Utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

bool NoColorWanted() {
  const char* v = std::getenv("NO_COLOR");
  return v != nullptr && v[0] != '\0';
}

// --- The host -----------------------------------------------------------------

class TerminalHost final : public pc::Host {
 public:
  // Sets the terminal up; false with a message when it cannot be used.
  bool Open(std::string* error);
  // Everything Open did, undone in reverse. The one way back.
  void Close() { undo_.Unwind(); }

  bool monochrome() const { return screen_->depth() == ColourDepth::kMono; }
  std::string Closing() const { return screen_->Closing(pc::machine()); }
  // Where tones go: the speaker, opened at volume at the first tone, the
  // bell, or nowhere.
  void UseSound(SoundChoice sound, Speaker* speaker, int volume) {
    sound_ = sound;
    speaker_ = speaker;
    volume_ = volume;
  }
  // The run is over: waits end at once, frames no longer sleep.
  void BeginEnding(int sig) {
    ending_ = true;
    ending_signal_ = sig;
  }

  // pc::Host
  void Present() override;
  void WaitForKey() override;
  void Frame() override;
  void Sound(const pc::Tone& tone) override;
  pc::DateTime Now() override;
  pc::Dos* Disk() override { return &disk_; }
  const PosixDisk& disk() const { return disk_; }

 private:
  void InstallSignals();
  void Pump(int64_t until_ns, bool until_key);
  void HandleSignals();
  void ReadInput(int64_t now_ns);
  void Deliver(const std::vector<pc::Key>& keys);
  void FollowSize();
  void Suspend();
  void Resume();
  [[noreturn]] void End(int sig) {
    BeginEnding(sig);
    throw pc::PowerOff{sig};
  }

  UndoStack undo_;
  int wake_read_fd_ = -1;
  termios program_modes_{};
  std::unique_ptr<Screen> screen_;
  InputParser parser_;
  Pacer pacer_;
  std::vector<char> altstack_;
  bool ending_ = false;
  int ending_signal_ = 0;
  SoundChoice sound_ = SoundChoice::kBell;
  Speaker* speaker_ = nullptr;
  int volume_ = 0;
  PosixDisk disk_;
};

void TerminalHost::InstallSignals() {
  // The self-pipe: a signal's handler writes a byte, the wait wakes.
  int fds[2];
  if (pipe(fds) == 0) {
    for (int fd : fds) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    wake_read_fd_ = fds[0];
    g_wake_fd = fds[1];
    undo_.Push([this, fds] {
      g_wake_fd = -1;
      close(fds[0]);
      close(fds[1]);
      wake_read_fd_ = -1;
    });
  }

  g_ending_signal = 0;
  g_resized = 0;
  g_stop_requested = 0;
  g_continued = 0;
  std::vector<int> ordinary = EndingSignals();
  ordinary.insert(ordinary.end(), {SIGWINCH, SIGTSTP, SIGCONT});
  for (int sig : ordinary) {
    struct sigaction action {}, previous{};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, &previous);
    undo_.Push([sig, previous] { sigaction(sig, &previous, nullptr); });
  }

  // Crash signals run on a stack of their own, so that the terminal is put
  // back after a stack overflow too.
  altstack_.resize(64 * 1024);
  stack_t stack{}, previous_stack{};
  stack.ss_sp = altstack_.data();
  stack.ss_size = altstack_.size();
  if (sigaltstack(&stack, &previous_stack) == 0)
    undo_.Push([previous_stack] { sigaltstack(&previous_stack, nullptr); });
  for (int sig : kCrashSignals) {
    struct sigaction action {}, previous{};
    action.sa_sigaction = OnCrash;
    action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, &previous);
    undo_.Push([sig, previous] { sigaction(sig, &previous, nullptr); });
  }
}

bool TerminalHost::Open(std::string* error) {
  if (tcgetattr(STDIN_FILENO, &g_shell_termios) != 0) {
    *error = "standard input and output must be a terminal";
    return false;
  }
  // The last line of defence: whatever happened, the modes the shell had.
  undo_.Push([] { tcsetattr(STDIN_FILENO, TCSADRAIN, &g_shell_termios); });

  if (!TerminalUsable(error)) {
    Close();
    return false;
  }
  undo_.Push([] { ReleaseTerminal(); });
  InstallSignals();

  program_modes_ = ProgramModes(g_shell_termios);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &program_modes_);

  // What a crash writes: plain renditions, the cursor on, the normal screen.
  const std::string reset = TerminfoString("sgr0") + TerminfoString("cnorm") + TerminfoString("rmcup") + "\r\n";
  g_reset_length = std::min(reset.size(), sizeof g_reset_bytes);
  std::memcpy(g_reset_bytes, reset.data(), g_reset_length);
  g_crash_restore_armed = 1;
  undo_.Push([] { g_crash_restore_armed = 0; });

  const bool utf8 = Utf8Locale();
  const Capabilities caps = ReadCapabilities();
  const int lines = TerminfoNumber("lines"), cols = TerminfoNumber("cols");
  screen_ = std::make_unique<Screen>(caps, Screen::ChooseDepth(caps, NoColorWanted()), utf8, lines > 0 ? lines : 24,
                                     cols > 0 ? cols : 80, STDOUT_FILENO);
  screen_->Enter();
  undo_.Push([this] { screen_->Leave(); });
  parser_ = InputParser(utf8);
  FollowSize();
  pacer_.Anchor(MonotonicNs(), 0);
  return true;
}

void TerminalHost::FollowSize() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    screen_->Resize(ws.ws_row, ws.ws_col);
  screen_->Invalidate();
}

void TerminalHost::Present() {
  if (!ending_) screen_->Present(pc::machine(), hosts::BlinkOn(pc::machine()));
}

void TerminalHost::WaitForKey() {
  if (ending_) throw pc::PowerOff{ending_signal_};
  // From here the machine's clock runs in step with real time.
  pacer_.Anchor(MonotonicNs(), pc::ScanLines());
  Pump(-1, true);
  pacer_.Anchor(MonotonicNs(), pc::ScanLines());
}

void TerminalHost::Frame() {
  if (ending_) return;
  Present();
  const pc::Machine& m = pc::machine();
  Pump(pacer_.FrameDue(MonotonicNs(), m.scan_lines, m.adapter.scan_lines_per_second), false);
}

void TerminalHost::Sound(const pc::Tone& note) {
  switch (sound_) {
    case SoundChoice::kSpeaker:
      // The device opens at the first tone, so that a run without one never
      // loads the sound library. Without an audio device (a server, a remote
      // session) the tones become the bell's, as --help says.
      if (!speaker_->is_open() && !speaker_->Open(volume_)) {
        sound_ = SoundChoice::kBell;
        Sound(note);
        return;
      }
      speaker_->Play(note, pc::ClockUs());
      break;
    case SoundChoice::kBell:
      // The bell has one sound: a melody rings it once, a single tone not at all.
      if (note.melody_start && !ending_) screen_->Bell();
      break;
    case SoundChoice::kOff:
      break;
  }
}

pc::DateTime TerminalHost::Now() { return LocalNow(); }

// Waits until until_ns (-1: no limit) or, with until_key, until a key is
// queued; meanwhile reads input, follows signals and keeps blinking. While a
// key is awaited the machine's clock follows real time.
void TerminalHost::Pump(int64_t until_ns, bool until_key) {
  const pc::Machine& m = pc::machine();
  const auto follow_clock = [&](int64_t now_ns) {
    if (until_key) pc::AdvanceClockTo(pacer_.LinesAt(now_ns, m.adapter.scan_lines_per_second));
  };
  for (;;) {
    HandleSignals();
    if (until_key && pc::KeyWaiting()) return;
    const int64_t now = MonotonicNs();
    if (until_ns >= 0 && now >= until_ns) return;

    // The next moment anything is due: the deadline, a pending Esc, a blink.
    int64_t next = until_ns;
    auto sooner = [&next](int64_t t) {
      if (t >= 0 && (next < 0 || t < next)) next = t;
    };
    if (const int64_t esc_ms = parser_.Deadline(); esc_ms >= 0) sooner(esc_ms * 1'000'000);
    if (until_key && screen_->blinking())
      sooner(pacer_.TimeOfLines(hosts::NextBlinkChange(m), m.adapter.scan_lines_per_second));

    timespec timeout{};
    timespec* wait = nullptr;  // nothing due: sleep until something happens
    if (next >= 0) {
      const int64_t ns = next > now ? next - now : 0;
      timeout.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
      timeout.tv_nsec = static_cast<long>(ns % 1'000'000'000);
      wait = &timeout;
    }
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_read_fd_, POLLIN, 0}};
    const int ready = ppoll(fds, wake_read_fd_ >= 0 ? 2 : 1, wait, nullptr);
    if (ready > 0 && (fds[1].revents & POLLIN)) {
      char drain[64];
      while (read(wake_read_fd_, drain, sizeof drain) > 0) {
      }
    }
    const int64_t after = MonotonicNs();
    follow_clock(after);
    if (ready > 0 && fds[0].revents) ReadInput(after);
    std::vector<pc::Key> keys;
    parser_.Tick(after / 1'000'000, keys);
    Deliver(keys);
    if (screen_->blinking() && hosts::BlinkOn(m) != screen_->blink_on()) Present();
  }
}

void TerminalHost::ReadInput(int64_t now_ns) {
  char bytes[4096];
  const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    // The terminal is gone. A hangup that comes with it names the cause.
    HandleSignals();
    End(0);
  }
  std::vector<pc::Key> keys;
  parser_.Feed(std::string_view(bytes, static_cast<size_t>(n)), now_ns / 1'000'000, keys);
  Deliver(keys);
}

void TerminalHost::Deliver(const std::vector<pc::Key>& keys) {
  // While the screen cannot be shown, the game stays where it is: keys typed
  // blind are dropped.
  if (screen_->too_small()) return;
  for (const pc::Key& k : keys) pc::PushKey(k);
}

void TerminalHost::HandleSignals() {
  if (g_ending_signal != 0) End(g_ending_signal);
  if (g_stop_requested) {
    g_stop_requested = 0;
    Suspend();
  }
  if (g_continued) {
    g_continued = 0;
    Resume();
  }
  if (g_resized) {
    g_resized = 0;
    FollowSize();
    Present();
  }
}

// Ctrl-Z: the shell gets its terminal back while the program is stopped.
void TerminalHost::Suspend() {
  screen_->Leave();
  tcsetattr(STDIN_FILENO, TCSADRAIN, &g_shell_termios);
  raise(SIGSTOP);
  // Continued: SIGCONT has been caught by now, and Resume follows.
}

void TerminalHost::Resume() {
  // Whoever had the terminal meanwhile may have changed its modes and screen.
  tcsetattr(STDIN_FILENO, TCSADRAIN, &program_modes_);
  screen_->Enter();
  FollowSize();
  Present();
}

}  // namespace

int RunInTerminal(const std::function<void()>& entry, const std::function<void()>& end_run_now,
                  const Options& options) {
  std::setlocale(LC_ALL, "");
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("talven: standard input and output must be a terminal\n", stderr);
    return kStatusNotATerminal;
  }

  Speaker speaker;
  TerminalHost host;
  host.UseSound(options.sound, &speaker, options.volume);
  std::string error;
  if (!host.Open(&error)) {
    std::fprintf(stderr, "talven: %s\n", error.c_str());
    return kStatusNotATerminal;
  }

  int status = 0;
  bool quit = false;  // the game ended as it does: the last tones may finish
  std::string closing;
  try {
    pc::PowerOn(&host, TerminalAdapter(host.monochrome()));
    try {
      entry();
      closing = host.Closing();
      quit = true;
    } catch (const pc::PowerOff& off) {
      host.BeginEnding(off.signal);
      status = off.signal != 0 ? 128 + off.signal : kStatusInputEnded;
      try {
        if (end_run_now) end_run_now();
      } catch (const pc::PowerOff&) {
        // The run was already ending.
      }
    }
  } catch (...) {
    host.Close();
    pc::machine().host = nullptr;
    throw;
  }
  host.Close();
  pc::machine().host = nullptr;
  // The closing screen stays on the terminal, with what follows below it:
  // first the problems the program had with its files, a line each.
  for (size_t done = 0; done < closing.size();) {
    const ssize_t n = write(STDOUT_FILENO, closing.data() + done, closing.size() - done);
    if (n <= 0 && errno != EINTR) break;
    if (n > 0) done += static_cast<size_t>(n);
  }
  for (const std::string& line : host.disk().Problems()) std::fprintf(stderr, "%s\n", line.c_str());
  if (quit) speaker.Drain();
  speaker.Close();
  return status;
}

}  // namespace hosts::terminal
