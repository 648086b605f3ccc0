// Screen toolkit speed: filling, copying and composing whole screens.
#include <benchmark/benchmark.h>

#include <string>

#include "hosts/headless/headless.h"
#include "pc/machine.h"
#include "screen/dwindow.h"
#include "screen/video.h"

namespace {

hosts::HeadlessHost& Host() {
  static hosts::HeadlessHost host;
  return host;
}

void ClearBuffer(benchmark::State& state) {
  screen::ScreenBuffer buffer{};
  int attribute = 0;
  for (auto _ : state) {
    screen::ClearBuffer(buffer, attribute++);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4000);
}
BENCHMARK(ClearBuffer);

// fast 1 moves the screen as one block; fast 0 waits one retrace per cell.
void RestoreScreen(benchmark::State& state) {
  pc::PowerOn(&Host(), pc::AdapterKind::kVga);
  const int fast = static_cast<int>(state.range(0));
  screen::ScreenBuffer buffer{};
  screen::ClearBuffer(buffer, 0x1F);
  for (auto _ : state) {
    screen::RestoreScreen(buffer, 0, fast);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4000);
}
BENCHMARK(RestoreScreen)->Arg(1)->Arg(0);

// A board-like page: the whole buffer cleared, a framed window with a title
// and a shadow, and a hundred short texts.
void ComposeBoard(benchmark::State& state) {
  pc::PowerOn(&Host(), pc::AdapterKind::kVga);
  screen::ScreenBuffer buffer{};
  std::string labels[100];
  for (int i = 0; i < 100; ++i) labels[i] = "Box " + std::to_string(i + 1);
  for (auto _ : state) {
    screen::ClearBuffer(buffer, 0x17);
    int style = 2, explode = -1, shadow = -3;
    std::string title = "Board";
    screen::DrawBufferWindow(buffer, 2, 3, 22, 76, style, 15, 1, explode, shadow, 14, title);
    for (int i = 0; i < 100; ++i) screen::BufferPrint(buffer, labels[i], 3 + i / 5, 4 + (i % 5) * 14, 0x1E);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ComposeBoard);

}  // namespace

BENCHMARK_MAIN();
