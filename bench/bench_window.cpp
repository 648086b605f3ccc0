// The window host's frame: page 0 to pixels on the screen, as Present does it
// (rasterize what changed, take the pixels that differ, scale what they cover
// into the window, push those rectangles), for a page where every cell
// changed, one changed cell and no change, at the window's sizes: 720 x 400
// pixel-perfect, 720 x 540, 1440 x 1080 and 2560 x 1440 at 4:3; and the whole
// window drawn again, as after a resize. On SDL's dummy video
// unless SDL_VIDEODRIVER says otherwise (under Xvfb: SDL_VIDEODRIVER=x11, and
// SDL_FRAMEBUFFER_ACCELERATION=opengl for the pixels shown through OpenGL).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include "hosts/window/host.h"
#include "pc/machine.h"

namespace {

using hosts::window::WindowHost;

struct Size {
  int width, height;
  bool pixel_perfect;
};
constexpr Size kSizes[] = {{720, 400, true}, {720, 540, false}, {1440, 1080, false}, {2560, 1440, false}};

// Text in every cell, in one of two sets of characters and colours.
void Fill(int variant) {
  auto page = pc::VisiblePage();
  for (int i = 0; i < pc::kPageCells; ++i) {
    page[2 * i] = static_cast<uint8_t>(0x21 + (i * 7 + variant) % 0xDE);
    page[2 * i + 1] = static_cast<uint8_t>(variant ? 0x1E : 0x4F);
  }
}

// One window a size for the whole run, opened when first wanted.
std::unique_ptr<WindowHost> g_hosts[std::size(kSizes)];

WindowHost* OpenAt(int which, benchmark::State& state) {
  const Size& size = kSizes[which];
  if (g_hosts[which]) {
    pc::PowerOn(g_hosts[which].get(), g_hosts[which]->adapter());
    pc::SetCursorVisible(false);
    Fill(0);
    g_hosts[which]->Present();
    state.SetLabel(std::to_string(size.width) + "x" + std::to_string(size.height) +
                   (size.pixel_perfect ? " pixel-perfect " : " 4:3 ") + g_hosts[which]->display().presenter());
    return g_hosts[which].get();
  }
  hosts::Options options;
  options.pixel_perfect = size.pixel_perfect;
  options.sound = hosts::SoundChoice::kOff;
  auto host = std::make_unique<WindowHost>(options);
  std::string error;
  if (!host->Open(&error)) {
    state.SkipWithError(error.c_str());
    return nullptr;
  }
  pc::PowerOn(host.get(), host->adapter());
  pc::SetCursorVisible(false);
  SDL_SetWindowSize(SDL_GetWindowFromID(host->display().window_id()), size.width, size.height);
  SDL_Event event;
  while (SDL_PollEvent(&event)) host->Handle(event);
  state.SetLabel(std::to_string(size.width) + "x" + std::to_string(size.height) +
                 (size.pixel_perfect ? " pixel-perfect " : " 4:3 ") + host->display().presenter());
  Fill(0);
  host->Present();
  g_hosts[which] = std::move(host);
  return g_hosts[which].get();
}

void FullChange(benchmark::State& state) {
  WindowHost* host = OpenAt(static_cast<int>(state.range(0)), state);
  if (!host) return;
  int n = 0;
  for (auto _ : state) {
    Fill(++n & 1);
    host->Present();
  }
}
BENCHMARK(FullChange)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void OneCellChange(benchmark::State& state) {
  WindowHost* host = OpenAt(static_cast<int>(state.range(0)), state);
  if (!host) return;
  int n = 0;
  for (auto _ : state) {
    pc::VisiblePage()[2 * 1000] = static_cast<uint8_t>('A' + (++n & 1));
    host->Present();
  }
}
BENCHMARK(OneCellChange)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// All of the window worked out again and shown, as after a resize or an expose.
void WholeRedraw(benchmark::State& state) {
  WindowHost* host = OpenAt(static_cast<int>(state.range(0)), state);
  if (!host) return;
  for (auto _ : state) host->display().Show(true);
}
BENCHMARK(WholeRedraw)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void NoChange(benchmark::State& state) {
  WindowHost* host = OpenAt(static_cast<int>(state.range(0)), state);
  if (!host) return;
  for (auto _ : state) host->Present();
}
BENCHMARK(NoChange)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  pc::machine().host = nullptr;
  for (auto& host : g_hosts) host.reset();
  return 0;
}
