// Rasterizer speed for the VGA look (720x400): a frame where every cell
// changed, one changed cell, no change, and the one-shot full render.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "hosts/common/raster.h"

namespace {

// Text in every cell, in one of two sets of characters and colours.
hosts::TextScreen Page(int variant) {
  hosts::TextScreen s;
  for (int i = 0; i < pc::kPageCells; ++i) {
    s.cells[2 * i] = static_cast<uint8_t>(0x21 + (i * 7 + variant) % 0xDE);
    s.cells[2 * i + 1] = static_cast<uint8_t>(variant ? 0x1E : 0x4F);
  }
  return s;
}

void SetPixels(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 720 * 400);
}

void FullFrame(benchmark::State& state) {
  hosts::Rasterizer r(hosts::Look::kVga);
  const hosts::TextScreen pages[2] = {Page(0), Page(1)};
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(r.Update(pages[n++ & 1]));
    benchmark::ClobberMemory();
  }
  SetPixels(state);
}
BENCHMARK(FullFrame);

void OneCellChange(benchmark::State& state) {
  hosts::Rasterizer r(hosts::Look::kVga);
  hosts::TextScreen s = Page(0);
  r.Update(s);
  int n = 0;
  for (auto _ : state) {
    s.cells[2 * 1000] = static_cast<uint8_t>('A' + (n++ & 1));
    benchmark::DoNotOptimize(r.Update(s));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(OneCellChange);

void NoChange(benchmark::State& state) {
  hosts::Rasterizer r(hosts::Look::kVga);
  const hosts::TextScreen s = Page(0);
  r.Update(s);
  for (auto _ : state) benchmark::DoNotOptimize(r.Update(s));
}
BENCHMARK(NoChange);

void RenderFunction(benchmark::State& state) {
  const hosts::TextScreen s = Page(0);
  for (auto _ : state) benchmark::DoNotOptimize(hosts::Render(s, hosts::Look::kVga).pixels.data());
  SetPixels(state);
}
BENCHMARK(RenderFunction);

}  // namespace

BENCHMARK_MAIN();
