#include "hosts/window/signals.h"

#include <SDL_events.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>

namespace hosts::window {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile sig_atomic_t g_caught = 0;
int g_pipe[2] = {-1, -1};

// What the watches share, under g_lock.
std::mutex g_lock;
int g_watches = 0;
std::thread g_thread;
std::atomic<bool> g_stopping{false};
struct sigaction g_previous[std::size(kSignals)];

void OnSignal(int sig) {
  const int saved_errno = errno;
  if (g_caught == 0) g_caught = sig;
  const char byte = 0;
  [[maybe_unused]] ssize_t n = write(g_pipe[1], &byte, 1);
  errno = saved_errno;
}

void Watch(uint32_t event_type, int read_fd) {
  char byte;
  for (;;) {
    const ssize_t n = read(read_fd, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || g_stopping) return;
    SDL_Event event{};
    event.type = event_type;
    SDL_PushEvent(&event);
  }
}

}  // namespace

uint32_t SignalWatch::EventType() {
  static const uint32_t type = SDL_RegisterEvents(1);
  return type;
}

int SignalWatch::Caught() { return g_caught; }

bool SignalWatch::Start() {
  if (started_) return true;
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_watches == 0) {
    const uint32_t type = EventType();
    if (type == static_cast<uint32_t>(-1) || pipe2(g_pipe, O_CLOEXEC) != 0) return false;
    g_caught = 0;
    g_stopping = false;
    try {
      g_thread = std::thread(Watch, type, g_pipe[0]);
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
      sigaction(kSignals[i], &action, &g_previous[i]);
    }
  }
  ++g_watches;
  started_ = true;
  return true;
}

void SignalWatch::Stop() {
  if (!started_) return;
  started_ = false;
  std::lock_guard<std::mutex> lock(g_lock);
  if (--g_watches > 0) return;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  g_stopping = true;
  const char byte = 0;
  [[maybe_unused]] ssize_t n = write(g_pipe[1], &byte, 1);
  g_thread.join();
  close(g_pipe[0]);
  close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

}  // namespace hosts::window
