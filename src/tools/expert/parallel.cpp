/*
 * Shares numbered work items among a pool of threads while the calling thread waits and redraws a
 * progress bar. Workers draw numbers from one atomic counter and count finished items under a
 * mutex. The caller watches that count, then joins the pool, so what the items wrote can be read
 * without a lock once RunParallel returns.
 */
#include "tools/expert/parallel.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace expert_tool {

std::string ProgressLine(int64_t done, int64_t total, double seconds, const std::string& unit) {
  constexpr int kWidth = 30;
  // A run of no items counts as complete. With 45 of 120 done, part is 0.375, which fills 11 of
  // the 30 cells and prints as 37%.
  const double part = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
  const int filled = static_cast<int>(part * kWidth);
  std::string bar(static_cast<size_t>(filled), '#');
  bar += std::string(static_cast<size_t>(kWidth - filled), '.');
  char text[160];
  // Assumes the remaining items take the average time so far: 45 of 120 after 9 s leaves 9 * 75 /
  // 45 = 15 s.
  const double left = done > 0 ? seconds * static_cast<double>(total - done) / static_cast<double>(done) : 0.0;
  std::snprintf(text, sizeof text, "[%s] %3d%%  %lld/%lld %s  %.0f s left", bar.c_str(), static_cast<int>(part * 100.0),
                static_cast<long long>(done), static_cast<long long>(total), unit.c_str(), left);
  return text;
}

void RunParallel(int64_t count, int threads, const std::function<void(int64_t)>& work,
                 const ProgressOptions& progress) {
  if (threads < 1) threads = 1;
  std::atomic<int64_t> next{0};
  std::mutex mutex;
  std::condition_variable finished;
  int64_t done = 0;

  auto worker = [&] {
    for (;;) {
      const int64_t i = next.fetch_add(1);
      if (i >= count) return;
      work(i);
      std::lock_guard<std::mutex> lock(mutex);
      if (++done == count) finished.notify_all();
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(worker);

  const auto start = std::chrono::steady_clock::now();
  bool drawn = false;
  {
    std::unique_lock<std::mutex> lock(mutex);
    // done is tested under the lock, so a spurious wakeup or a notification sent before the wait
    // does no harm.
    while (done < count) {
      finished.wait_for(lock, std::chrono::milliseconds(200));
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (progress.show && seconds >= 1.0 && done < count) {
        std::fprintf(stderr, "\r%s", ProgressLine(done, count, seconds, progress.unit).c_str());
        std::fflush(stderr);
        drawn = true;
      }
    }
  }
  for (std::thread& t : pool) t.join();
  if (drawn) std::fprintf(stderr, "\r%*s\r", 80, "");
}

}  // namespace expert_tool
