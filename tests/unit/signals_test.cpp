// The one list of signals that end a run, checked against what the system
// itself does with each signal by default, and the trap that catches them:
// the first one counts and wakes the pipe, a fault sent by another process
// is one of them, a fault of the process's own restores and ends it, and the
// dispositions of before are back afterwards.
#include "hosts/common/signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <set>

namespace {

// Whether the system ends a process at sig with its default disposition: a
// child takes it and is seen to end by it (or to stop).
bool DefaultEndsTheProcess(int sig) {
  const pid_t child = fork();
  if (child == 0) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(sig, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    kill(getpid(), sig);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, WUNTRACED);
  if (WIFSTOPPED(status)) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == sig;
}

TEST(Signals, TheEndingSignalsAreEverySignalThatEndsTheProcessButKillStopAndTheFaults) {
  const std::vector<int> ending = hosts::EndingSignals();
  const std::set<int> listed(ending.begin(), ending.end());
  EXPECT_EQ(listed.size(), ending.size()) << "a signal listed twice";
  const std::set<int> faults(hosts::CrashSignals().begin(), hosts::CrashSignals().end());
  EXPECT_EQ(faults, (std::set<int>{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}));
  for (int sig = 1; sig <= SIGRTMAX; ++sig) {
    // Those between the classic and the real-time signals are the C
    // library's own, for its threads: no program may catch them.
    if (sig > 31 && sig < SIGRTMIN) continue;
    if (sig == SIGKILL || sig == SIGSTOP || faults.count(sig) != 0) {
      EXPECT_EQ(listed.count(sig), 0u) << sig;
      continue;
    }
    EXPECT_EQ(listed.count(sig) != 0, DefaultEndsTheProcess(sig)) << "signal " << sig << " (" << strsignal(sig) << ")";
  }
  EXPECT_TRUE(listed.count(SIGRTMIN) && listed.count(SIGRTMAX));
}

TEST(Signals, AFaultFromAnotherProcessIsAnEndingSignal) {
  const int self = 100;
  const struct {
    int code, sender;
    bool another;
  } cases[] = {
      {SI_USER, 200, true},    {SI_QUEUE, 200, true},   {SI_TKILL, 200, true},
      {SI_USER, self, false},  {SI_TKILL, self, false},  // raise, abort
      {SEGV_MAPERR, 0, false}, {SEGV_ACCERR, 0, false}, {SI_KERNEL, 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hosts::SentByAnotherProcess(c.code, c.sender, self), c.another) << c.code << " " << c.sender;
}

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

struct sigaction Disposition(int sig) {
  struct sigaction now {};
  sigaction(sig, nullptr, &now);
  return now;
}

TEST(Signals, TheTrapKeepsTheFirstSignalWakesThePipeAndPutsTheDispositionsBack) {
  const struct sigaction before = Disposition(SIGUSR1);
  ASSERT_TRUE(hosts::SignalTrap::Install());
  EXPECT_EQ(hosts::SignalTrap::Caught(), 0);
  ASSERT_GE(hosts::SignalTrap::WakeFd(), 0);
  EXPECT_FALSE(Readable(hosts::SignalTrap::WakeFd()));

  raise(SIGUSR1);
  EXPECT_EQ(hosts::SignalTrap::Caught(), SIGUSR1);
  EXPECT_TRUE(Readable(hosts::SignalTrap::WakeFd()));
  hosts::SignalTrap::Drain();
  EXPECT_FALSE(Readable(hosts::SignalTrap::WakeFd()));
  raise(SIGRTMIN);
  EXPECT_EQ(hosts::SignalTrap::Caught(), SIGUSR1) << "the first signal counts";

  hosts::SignalTrap::Remove();
  EXPECT_EQ(Disposition(SIGUSR1).sa_handler, before.sa_handler);
  EXPECT_EQ(hosts::SignalTrap::WakeFd(), -1);
}

TEST(Signals, AFaultSentByAnotherProcessEndsTheRunAndThisProcessGoesOn) {
  ASSERT_TRUE(hosts::SignalTrap::Install());
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {
    kill(parent, SIGSEGV);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  for (int ms = 0; ms < 5000 && hosts::SignalTrap::Caught() == 0; ++ms) usleep(1000);
  EXPECT_EQ(hosts::SignalTrap::Caught(), SIGSEGV);
  EXPECT_TRUE(Readable(hosts::SignalTrap::WakeFd()));
  hosts::SignalTrap::Remove();
}

// Run in a child: the trap with a restore that writes to restored_fd, then a
// fault of the process's own.
int g_restored_fd = -1;
void NoteRestore() {
  const char byte = 'r';
  [[maybe_unused]] const ssize_t n = write(g_restored_fd, &byte, 1);
}

TEST(Signals, AFaultOfTheProcessItselfRestoresAndEndsItByTheSignal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    g_restored_fd = fds[1];
    if (!hosts::SignalTrap::Install(NoteRestore)) _exit(2);
    raise(SIGABRT);
    _exit(0);  // not reached: the fault ends the process
  }
  close(fds[1]);
  int status = 0;
  waitpid(child, &status, 0);
  char byte = 0;
  EXPECT_EQ(read(fds[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'r');
  close(fds[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
}

}  // namespace
