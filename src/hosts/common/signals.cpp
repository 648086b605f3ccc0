#include "hosts/common/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <mutex>

namespace hosts {

namespace {

// The signals whose default action ends the process, but for SIGKILL and
// SIGSTOP, the faults below, and the real-time ones (EndingSignals adds them).
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM,
    SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS,  SIGTRAP, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// What the handlers touch.
volatile sig_atomic_t g_caught = 0;
volatile sig_atomic_t g_wake_write = -1;
SignalTrap::CrashRestore volatile g_restore = nullptr;

// What Install keeps for Remove, under g_lock.
std::mutex g_lock;
int g_installs = 0;
int g_wake_read = -1;
struct Saved {
  int sig;
  struct sigaction previous;
};
std::vector<Saved> g_saved;
std::vector<char> g_altstack;
stack_t g_previous_stack{};
bool g_stack_set = false;

void OnSignal(int sig) {
  if (g_caught == 0) g_caught = sig;
  SignalTrap::Wake();
}

// A fault: the host's restore, the default disposition back, and the raise at
// the end ends the process as the signal would have. The same signal sent by
// another process is no fault.
void OnCrash(int sig, siginfo_t* info, void*) {
  if (info != nullptr && SentByAnotherProcess(info->si_code, info->si_pid, getpid())) {
    OnSignal(sig);
    return;
  }
  if (const SignalTrap::CrashRestore restore = g_restore) restore();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(sig, &fallback, nullptr);
  raise(sig);
}

void Catch(int sig, const struct sigaction& action) {
  Saved saved{sig, {}};
  if (sigaction(sig, &action, &saved.previous) == 0) g_saved.push_back(saved);
}

}  // namespace

std::vector<int> EndingSignals() {
  std::vector<int> signals(std::begin(kEndingSignals), std::end(kEndingSignals));
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
  return signals;
}

std::span<const int> CrashSignals() { return kCrashSignals; }

bool SentByAnotherProcess(int si_code, int sender_pid, int own_pid) {
  return (si_code == SI_USER || si_code == SI_QUEUE || si_code == SI_TKILL) && sender_pid != own_pid;
}

bool SignalTrap::Install(CrashRestore restore) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_installs > 0) {
    ++g_installs;
    return g_wake_read >= 0;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    g_wake_read = fds[0];
    g_wake_write = fds[1];
  }
  g_caught = 0;
  g_restore = restore;
  ++g_installs;

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : EndingSignals()) Catch(sig, action);

  // Faults run on a stack of their own, so that a stack overflow is restored
  // from too.
  g_altstack.resize(64 * 1024);
  stack_t stack{};
  stack.ss_sp = g_altstack.data();
  stack.ss_size = g_altstack.size();
  g_stack_set = sigaltstack(&stack, &g_previous_stack) == 0;
  struct sigaction crash {};
  crash.sa_sigaction = OnCrash;
  crash.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  sigemptyset(&crash.sa_mask);
  for (int sig : kCrashSignals) Catch(sig, crash);
  return g_wake_read >= 0;
}

void SignalTrap::Remove() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_installs == 0 || --g_installs > 0) return;
  for (auto it = g_saved.rbegin(); it != g_saved.rend(); ++it) sigaction(it->sig, &it->previous, nullptr);
  g_saved.clear();
  if (g_stack_set) sigaltstack(&g_previous_stack, nullptr);
  g_stack_set = false;
  g_restore = nullptr;
  const int write_fd = g_wake_write;
  g_wake_write = -1;
  if (write_fd >= 0) close(write_fd);
  if (g_wake_read >= 0) close(g_wake_read);
  g_wake_read = -1;
}

int SignalTrap::Caught() { return g_caught; }

int SignalTrap::WakeFd() { return g_wake_read; }

void SignalTrap::Wake() {
  const int saved_errno = errno;
  if (const int fd = g_wake_write; fd >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);
  }
  errno = saved_errno;
}

void SignalTrap::Drain() {
  if (g_wake_read < 0) return;
  char bytes[64];
  while (read(g_wake_read, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace hosts
