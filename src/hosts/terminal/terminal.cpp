#include "hosts/terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "hosts/common/adapter_choice.h"
#include "hosts/common/blink.h"
#include "hosts/common/clock.h"
#include "hosts/common/posix_disk.h"
#include "hosts/common/real_time_host.h"
#include "hosts/common/run_frame.h"
#include "hosts/common/signals.h"
#include "hosts/common/speaker.h"
#include "hosts/terminal/fit.h"
#include "hosts/terminal/input.h"
#include "hosts/terminal/keys.h"
#include "hosts/terminal/modes.h"
#include "hosts/terminal/screen.h"
#include "hosts/terminal/terminfo.h"
#include "hosts/terminal/undo_stack.h"
#include "pc/machine.h"

namespace hosts::terminal {

namespace {

// --- What the signal handlers may touch --------------------------------------

// The terminal's own signals; the ending ones are the trap's (SignalTrap).
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_stop_requested = 0;
volatile sig_atomic_t g_continued = 0;

// For a crash: the terminal's modes before the program, and the bytes that
// put its screen back, prepared in advance so the handler only writes.
volatile sig_atomic_t g_crash_restore_armed = 0;
struct termios g_shell_termios;
char g_reset_bytes[256];
size_t g_reset_length = 0;

void OnOwnSignal(int sig) {
  switch (sig) {
    case SIGWINCH: g_resized = 1; break;
    case SIGTSTP: g_stop_requested = 1; break;
    case SIGCONT: g_continued = 1; break;
    default: break;
  }
  SignalTrap::Wake();
}

// A fault of the program's own: the terminal put back with what a signal
// handler may do, before the process ends by the signal.
void RestoreAfterCrash() {
  if (!g_crash_restore_armed) return;
  [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, g_reset_bytes, g_reset_length);
  tcsetattr(STDIN_FILENO, TCSANOW, &g_shell_termios);
}

bool Utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// How long a terminal asked to grow has to do it: a window manager's round
// trip; a terminal that ignores the request costs the player this once.
constexpr int64_t kGrowWaitNs = 500'000'000;

void WriteAll(const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n <= 0 && errno != EINTR) return;
    if (n > 0) done += static_cast<size_t>(n);
  }
}

TextSize SizeNow() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return {};
  return {ws.ws_row, ws.ws_col};
}

bool NoColorWanted() {
  const char* v = std::getenv("NO_COLOR");
  return v != nullptr && v[0] != '\0';
}

// --- The host -----------------------------------------------------------------

class TerminalHost final : public RealTimeHost {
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

  // pc::Host
  void Present() override;
  void Sound(const pc::Tone& tone) override;
  pc::DateTime Now() override;
  pc::Dos* Disk() override { return &disk_; }
  const PosixDisk& disk() const { return disk_; }

 private:
  // RealTimeHost
  void Sleep(int64_t deadline_ns) override;
  void Woke(bool awaiting_key) override;
  bool TextBlinks() const override { return screen_->blinking(); }
  int64_t OwnDeadline() const override;
  void Follow() override;

  void InstallSignals();
  // What a crash writes to give the terminal back, made ready in advance.
  void ArmCrashRestore();
  // Asks a terminal short of 80 x 25 to grow where it may (PlanGrow), and
  // waits a moment for its new size.
  void Grow();
  // Its size of before, unless the player has chosen another since.
  void GiveSizeBack();
  void ReadInput(int64_t now_ns);
  void Deliver(const std::vector<pc::Key>& keys);
  void FollowSize();
  void Suspend();
  void Resume();

  UndoStack undo_;
  Emulator emulator_ = Emulator::kUnknown;
  TextSize before_, grown_;
  termios program_modes_{};
  std::unique_ptr<Screen> screen_;
  InputParser parser_;
  SoundChoice sound_ = SoundChoice::kBell;
  Speaker* speaker_ = nullptr;
  int volume_ = 0;
  PosixDisk disk_;
};

void TerminalHost::InstallSignals() {
  // The ending signals and the faults, with the wake-up pipe that ends a
  // sleep in ppoll (without it, a signal still interrupts the sleep).
  SignalTrap::Install(RestoreAfterCrash);
  undo_.Push([] { SignalTrap::Remove(); });

  g_resized = 0;
  g_stop_requested = 0;
  g_continued = 0;
  for (int sig : {SIGWINCH, SIGTSTP, SIGCONT}) {
    struct sigaction action {
    }, previous{};
    action.sa_handler = OnOwnSignal;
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

  emulator_ = EmulatorOf([](const char* name) -> const char* { return std::getenv(name); });
  Grow();
  // After the screen is left (below), the shell's screen gets its old size.
  undo_.Push([this] { GiveSizeBack(); });
  ArmCrashRestore();
  undo_.Push([] { g_crash_restore_armed = 0; });

  const bool utf8 = Utf8Locale();
  const Capabilities caps = ReadCapabilities();
  // The size now: the entry's was read before the terminal grew.
  const TextSize now = SizeNow();
  const int lines = now.rows > 0 ? now.rows : TerminfoNumber("lines");
  const int cols = now.cols > 0 ? now.cols : TerminfoNumber("cols");
  screen_ = std::make_unique<Screen>(caps, Screen::ChooseDepth(caps, NoColorWanted(), std::getenv("COLORTERM")), utf8,
                                     lines > 0 ? lines : 24, cols > 0 ? cols : 80, STDOUT_FILENO);
  screen_->set_advice(Advice(emulator_));
  screen_->Enter();
  undo_.Push([this] { screen_->Leave(); });
  parser_ = InputParser(utf8, KeySequencesOf([](const char* name) { return TerminfoString(name); }));
  FollowSize();
  StartClock();
  return true;
}

void TerminalHost::ArmCrashRestore() {
  // The usual characters, plain renditions, the cursor on, the keypad as it
  // was, the normal screen, the size of before.
  std::string reset = TerminfoString("rmacs") + TerminfoString("sgr0") + TerminfoString("cnorm") +
                      TerminfoString("rmkx") + TerminfoString("rmcup") + "\r\n";
  if (!(grown_ == before_)) reset += ResizeRequest(before_);
  g_crash_restore_armed = 0;
  g_reset_length = std::min(reset.size(), sizeof g_reset_bytes);
  std::memcpy(g_reset_bytes, reset.data(), g_reset_length);
  g_crash_restore_armed = 1;
}

void TerminalHost::Grow() {
  before_ = grown_ = SizeNow();
  const GrowPlan plan = PlanGrow(emulator_, before_);
  if (!plan.ask) return;
  WriteAll(ResizeRequest(plan.want));
  // The new size comes with SIGWINCH, which wakes the wait; a terminal that
  // ignores the request sends none, and the wait runs out.
  const int64_t end = MonotonicNs() + kGrowWaitNs;
  for (;;) {
    const TextSize now = SizeNow();
    const int64_t left = end - MonotonicNs();
    if ((now.rows >= plan.want.rows && now.cols >= plan.want.cols) || left <= 0 || SignalTrap::Caught()) break;
    const timespec timeout{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
    pollfd wake{SignalTrap::WakeFd(), POLLIN, 0};
    if (ppoll(&wake, wake.fd >= 0 ? 1 : 0, &timeout, nullptr) > 0) SignalTrap::Drain();
  }
  grown_ = SizeNow();
}

void TerminalHost::GiveSizeBack() {
  if (GiveBack(before_, grown_, SizeNow())) WriteAll(ResizeRequest(before_));
  grown_ = before_;
}

void TerminalHost::FollowSize() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    screen_->Resize(ws.ws_row, ws.ws_col);
  screen_->Invalidate();
}

void TerminalHost::Present() {
  if (!ending()) screen_->Present(pc::machine(), hosts::BlinkOn(pc::machine()));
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
      if (note.melody_start && !ending()) screen_->Bell();
      break;
    case SoundChoice::kOff: break;
  }
}

pc::DateTime TerminalHost::Now() { return LocalNow(); }

// Sleeps in ppoll until the deadline, input, or a signal's wake-up; then
// reads what came and hands the keys that are complete to the machine.
void TerminalHost::Sleep(int64_t deadline_ns) {
  timespec timeout{};
  timespec* wait = nullptr;  // nothing due: sleep until something happens
  if (deadline_ns >= 0) {
    const int64_t now = MonotonicNs();
    const int64_t ns = deadline_ns > now ? deadline_ns - now : 0;
    timeout.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    timeout.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    wait = &timeout;
  }
  const int wake_fd = SignalTrap::WakeFd();
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_fd, POLLIN, 0}};
  const int ready = ppoll(fds, wake_fd >= 0 ? 2 : 1, wait, nullptr);
  if (ready > 0 && (fds[1].revents & POLLIN)) SignalTrap::Drain();
  const int64_t after = MonotonicNs();
  if (ready > 0 && fds[0].revents) ReadInput(after);
  std::vector<pc::Key> keys;
  parser_.Tick(after / 1'000'000, keys);
  Deliver(keys);
}

void TerminalHost::Woke(bool) {
  if (screen_->blinking() && hosts::BlinkOn(pc::machine()) != screen_->blink_on()) Present();
}

int64_t TerminalHost::OwnDeadline() const {
  const int64_t esc_ms = parser_.Deadline();
  return esc_ms >= 0 ? esc_ms * 1'000'000 : -1;
}

void TerminalHost::ReadInput(int64_t now_ns) {
  char bytes[4096];
  const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    // The terminal is gone. A hangup that comes with it names the cause.
    if (const int sig = SignalTrap::Caught()) End({Ending::kSignal, sig});
    End({Ending::kInputEnded, 0});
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

void TerminalHost::Follow() {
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
  GiveSizeBack();
  ArmCrashRestore();
  tcsetattr(STDIN_FILENO, TCSADRAIN, &g_shell_termios);
  raise(SIGSTOP);
  // Continued: SIGCONT has been caught by now, and Resume follows.
}

void TerminalHost::Resume() {
  // Whoever had the terminal meanwhile may have changed its modes and screen.
  tcsetattr(STDIN_FILENO, TCSADRAIN, &program_modes_);
  Grow();
  ArmCrashRestore();
  screen_->Enter();
  FollowSize();
  Present();
}

}  // namespace

int RunInTerminal(const Program& program, const Options& options) {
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

  pc::SetReducedMotion(options.reduced_motion);
  RunFrame frame(program, [&host] { return host.disk().Problems(); });
  RunEnd end;
  frame.Guard(
      [&] {
        end = RunProgram(frame, host, TerminalAdapter(host.monochrome()),
                         [&host](const pc::PowerOff& off) { return host.EndedBy(off); });
      },
      [&host] { host.Close(); });
  // The closing screen stays on the terminal, however the run ended, with
  // what follows below it: first the problems the program had with its
  // files, a line each.
  const std::string closing = host.Closing();
  host.Close();
  frame.PowerOff();
  WriteAll(closing);
  frame.Report([](const std::vector<std::string>& lines, const RunEnd&) { PrintProblems(lines, stderr); });
  // A quit lets the last tones finish; any other end cuts them.
  if (end.how == Ending::kQuit) speaker.Drain();
  speaker.Close();
  return ExitStatus(end);
}

}  // namespace hosts::terminal
