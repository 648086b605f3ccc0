// The process's signals for the hosts that run in real time. One list of the
// signals that end a run, one trap that catches them.
//
// Every signal whose default action ends the process is a request to end the
// run as a quit would, the table saved: all of them but SIGKILL and SIGSTOP,
// which cannot be caught, the real-time signals included. The faults (SEGV,
// BUS, FPE, ILL, ABRT) are the program's own only when the system raised them:
// then the host's restore runs and the process ends by the signal, as it would
// have; sent by another process (kill), they end the run like the others.
//
// A handler only records the first ending signal and writes a byte to the
// trap's wake-up pipe, so that a host sleeping in poll (or a thread of its own
// reading the pipe) wakes and ends the run at its next wait.
#pragma once

#include <span>
#include <vector>

namespace hosts {

// The signals that end a run, the real-time ones included; not the faults.
std::vector<int> EndingSignals();
// The faults of the program's own: they end the process, after the restore.
std::span<const int> CrashSignals();

// Whether a fault signal with this origin was sent by another process (kill,
// sigqueue): such a one ends the run like any ending signal.
bool SentByAnotherProcess(int si_code, int sender_pid, int own_pid);

class SignalTrap {
 public:
  // What a fault does before the process ends by it: only what a signal
  // handler may (write, tcsetattr). nullptr for nothing.
  using CrashRestore = void (*)();

  // Installs the handlers, the wake-up pipe and, for the faults, a stack of
  // their own (so that a stack overflow still restores). One trap at a time;
  // a second Install while one is in place only counts. False when the pipe
  // cannot be had: the handlers are in place all the same (a signal still
  // interrupts a sleep in poll), and Remove is due as after any Install.
  static bool Install(CrashRestore restore = nullptr);
  // Puts the dispositions of before Install back (at the last Remove).
  static void Remove();

  // The first ending signal caught since Install, 0 for none.
  static int Caught();
  // The read end of the wake-up pipe (non-blocking), -1 when not installed.
  static int WakeFd();
  // Writes a byte to the pipe: safe in a signal handler. For a host's own
  // signals (resize, stop) and to wake a thread reading the pipe.
  static void Wake();
  // Empties the pipe after a wake-up.
  static void Drain();
};

}  // namespace hosts
