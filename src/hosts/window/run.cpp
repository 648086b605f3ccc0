#include <cstdio>
#include <string>

#include "hosts/window/host.h"
#include "hosts/window/window.h"

namespace hosts::window {

bool WindowBuilt() { return true; }

int RunInWindow(const std::function<void()>& entry, const std::function<void()>& end_run_now,
                const Options& options) {
  WindowHost host(options);
  std::string error;
  if (!host.Open(&error)) {
    std::fprintf(stderr, "talven: %s\n", error.c_str());
    return kStatusNoWindow;
  }

  int status = 0;
  bool program_ended = false;
  try {
    pc::PowerOn(&host, host.adapter());
    try {
      entry();
      program_ended = true;
      host.HoldClosingScreen();
      host.DrainSound();
    } catch (const pc::PowerOff& off) {
      host.BeginEnding(off.signal);
      status = off.signal != 0 ? 128 + off.signal : 0;
      try {
        if (!program_ended && end_run_now) end_run_now();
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
  return status;
}

}  // namespace hosts::window
