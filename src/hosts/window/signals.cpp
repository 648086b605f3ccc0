/*
 * Turns signals into an SDL event: a thread sleeps in poll on the trap's pipe and on a stop pipe
 * that Stop writes to. Start makes the stop pipe, the trap and the thread in that order, and takes
 * back the earlier ones when a later one fails.
 */
#include "hosts/window/signals.h"

#include <SDL_events.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "hosts/common/signals.h"

namespace hosts::window {

namespace {

void Watch(uint32_t event_type, int wake_fd, int stop_fd) {
  for (;;) {
    pollfd fds[2] = {{wake_fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Looked at first, so a stop wins over a signal that waits at the same time.
    if (fds[1].revents != 0) return;
    if (fds[0].revents != 0) {
      SignalTrap::Drain();
      SDL_Event event{};
      event.type = event_type;
      SDL_PushEvent(&event);
    }
  }
}

}  // namespace

uint32_t SignalWatch::EventType() {
  // Registered once for the process; -1 means SDL has no types left, and makes Start fail.
  static const uint32_t type = SDL_RegisterEvents(1);
  return type;
}

bool SignalWatch::Start() {
  if (started_) return true;
  const uint32_t type = EventType();
  if (type == static_cast<uint32_t>(-1) || pipe2(stop_, O_CLOEXEC) != 0) return false;
  if (!SignalTrap::Install()) {
    SignalTrap::Remove();
    close(stop_[0]);
    close(stop_[1]);
    stop_[0] = stop_[1] = -1;
    return false;
  }
  try {
    thread_ = std::thread(Watch, type, SignalTrap::WakeFd(), stop_[0]);
  } catch (const std::system_error&) {
    SignalTrap::Remove();
    close(stop_[0]);
    close(stop_[1]);
    stop_[0] = stop_[1] = -1;
    return false;
  }
  started_ = true;
  return true;
}

void SignalWatch::Stop() {
  if (!started_) return;
  started_ = false;
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = write(stop_[1], &byte, 1);
  // The thread polls both pipes until it ends, so they are closed and the trap removed only after
  // the join.
  thread_.join();
  close(stop_[0]);
  close(stop_[1]);
  stop_[0] = stop_[1] = -1;
  SignalTrap::Remove();
}

}  // namespace hosts::window
