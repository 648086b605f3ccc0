// Work items spread over threads, with a progress bar on standard error for
// runs longer than a second. Each item writes only its own result, so what a
// run computes does not depend on the number of threads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace expert_tool {

struct ProgressOptions {
  bool show = false;  // draw the bar at all (a terminal, or asked for)
  std::string unit;   // what is counted: "deals", "cards"
};

// Runs work(0) .. work(count - 1) on threads threads (at least 1).
void RunParallel(int64_t count, int threads, const std::function<void(int64_t)>& work, const ProgressOptions& progress);

// The bar for done of total after seconds, as drawn (without the carriage return).
std::string ProgressLine(int64_t done, int64_t total, double seconds, const std::string& unit);

}  // namespace expert_tool
