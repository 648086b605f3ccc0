#include "hosts/window/signals.h"

#include <SDL_events.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>
#include <system_error>

namespace hosts::window {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile sig_atomic_t g_caught = 0;
int g_pipe[2] = {-1, -1};
std::atomic<bool> g_stopping{false};

void OnSignal(int sig) {
  const int saved_errno = errno;
  if (g_caught == 0) g_caught = sig;
  const char byte = 0;
  [[maybe_unused]] ssize_t n = write(g_pipe[1], &byte, 1);
  errno = saved_errno;
}

}  // namespace

int SignalWatch::Caught() { return g_caught; }

bool SignalWatch::Start(uint32_t event_type) {
  if (started_) return true;
  if (pipe2(g_pipe, O_CLOEXEC) != 0) return false;
  g_caught = 0;
  g_stopping = false;
  try {
    thread_ = std::thread([event_type] {
      char byte;
      for (;;) {
        const ssize_t n = read(g_pipe[0], &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || g_stopping) return;
        SDL_Event event{};
        event.type = event_type;
        SDL_PushEvent(&event);
      }
    });
  } catch (const std::system_error&) {
    close(g_pipe[0]);
    close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
    return false;
  }
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(kSignals[i], &action, &previous_[i]);
  }
  started_ = true;
  return true;
}

void SignalWatch::Stop() {
  if (!started_) return;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  g_stopping = true;
  const char byte = 0;
  [[maybe_unused]] ssize_t n = write(g_pipe[1], &byte, 1);
  thread_.join();
  close(g_pipe[0]);
  close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
  started_ = false;
}

}  // namespace hosts::window
