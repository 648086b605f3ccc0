// The signals a sound library raises inside its own calls: ignored while held,
// the caller's handlers back afterwards, and nothing left pending to arrive
// later, in this thread or another, blocked or not.
#include "hosts/common/speaker/held_signals.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <csignal>
#include <thread>

namespace {

volatile sig_atomic_t g_caught = 0;
void Count(int) { g_caught = g_caught + 1; }

// The test's own handler for sig while it lives, and the disposition before
// it back afterwards.
class Counting {
 public:
  explicit Counting(int sig) : sig_(sig) {
    g_caught = 0;
    struct sigaction count {};
    count.sa_handler = Count;
    sigemptyset(&count.sa_mask);
    sigaction(sig_, &count, &previous_);
  }
  ~Counting() { sigaction(sig_, &previous_, nullptr); }
  bool Installed() const {
    struct sigaction now {};
    sigaction(sig_, nullptr, &now);
    return now.sa_handler == Count;
  }

 private:
  int sig_;
  struct sigaction previous_ {};
};

bool Pending(int sig) {
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, sig) == 1;
}

class HeldSignalsTest : public testing::TestWithParam<int> {};

TEST_P(HeldSignalsTest, IgnoredWhileHeldAndTheHandlerBackAfter) {
  const int sig = GetParam();
  const Counting counting(sig);
  {
    const hosts::HeldSignals held;
    raise(sig);
    EXPECT_FALSE(counting.Installed());
  }
  EXPECT_EQ(g_caught, 0) << "raised while held";
  EXPECT_TRUE(counting.Installed());
  raise(sig);
  EXPECT_EQ(g_caught, 1) << "after the scope the handler is the caller's again";
}

TEST_P(HeldSignalsTest, NothingPendingAfterARaiseWhileBlocked) {
  // The thread that opens a device blocks signals for the threads the library
  // starts; what the library raises meanwhile waits, blocked, in this thread.
  const int sig = GetParam();
  const Counting counting(sig);
  sigset_t one, saved;
  sigemptyset(&one);
  sigaddset(&one, sig);
  pthread_sigmask(SIG_BLOCK, &one, &saved);
  {
    const hosts::HeldSignals held;
    raise(sig);
    EXPECT_TRUE(Pending(sig)) << "a blocked signal waits even when ignored";
  }
  EXPECT_FALSE(Pending(sig));
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  EXPECT_EQ(g_caught, 0) << "delivered late, after the scope";
}

TEST_P(HeldSignalsTest, NothingPendingInAnotherThread) {
  // A thread of the library's own, all signals blocked, raises one at itself.
  const int sig = GetParam();
  const Counting counting(sig);
  std::atomic<int> step{0};
  bool pending_in_thread = false, pending_after = true;
  std::thread library([&] {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    while (step != 1) std::this_thread::yield();
    pthread_kill(pthread_self(), sig);
    pending_in_thread = Pending(sig);
    step = 2;
    while (step != 3) std::this_thread::yield();
    pending_after = Pending(sig);
  });
  {
    const hosts::HeldSignals held;
    step = 1;
    while (step != 2) std::this_thread::yield();
  }
  step = 3;
  library.join();
  EXPECT_TRUE(pending_in_thread);
  EXPECT_FALSE(pending_after);
  EXPECT_EQ(g_caught, 0);
}

INSTANTIATE_TEST_SUITE_P(SoundLibrary, HeldSignalsTest, testing::Values(SIGXFSZ, SIGPIPE),
                         [](const testing::TestParamInfo<int>& param) {
                           return std::string(param.param == SIGXFSZ ? "XFSZ" : "PIPE");
                         });

}  // namespace
