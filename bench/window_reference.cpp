// talven_window_reference WIDTH HEIGHT [--full-screen] [--game]: the least a
// window can do for what the host check shows while it waits, to measure the
// window host against. A blue 4:3 picture in black bars, drawn on the CPU
// into the window's own surface; a word that blinks every 16 frames and a
// cursor every 8 (70 frames a second), where the host check has them; a key
// repaints the line where the host check shows it. With --game, what the
// game's hidden hand shows instead: its banner's 11 cells blinking at the top
// right, no cursor. Only the changed rectangles are pushed
// (SDL_UpdateWindowSurfaceRects), and between the phases it sleeps in
// SDL_WaitEventTimeout. q or closing the window ends it.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kPictureWidth = 720, kPictureHeight = 400;  // the VGA's dots
constexpr double kFramesPerSecond = 31469.0 / 449.0;

struct Box {
  int x, y, width, height;  // in the picture's dots
};
// The host check's blinking word, its cursor's two font rows, its key line.
constexpr Box kWord{7 * 9, 14 * 16, 5 * 9, 16};
constexpr Box kBanner{57 * 9, 0, 11 * 9, 16};
constexpr Box kCursor{5 * 9, 22 * 16 + 13, 9, 2};
constexpr Box kKeyLine{0, 20 * 16, 40 * 9, 16};

SDL_Rect Shown(int window_width, int window_height) {
  int w = window_width, h = window_width * 3 / 4;
  if (h > window_height) {
    h = window_height;
    w = window_height * 4 / 3;
  }
  return {(window_width - w) / 2, (window_height - h) / 2, w, h};
}

SDL_Rect InWindow(const SDL_Rect& shown, const Box& b) {
  const int x0 = shown.x + b.x * shown.w / kPictureWidth, x1 = shown.x + (b.x + b.width) * shown.w / kPictureWidth;
  const int y0 = shown.y + b.y * shown.h / kPictureHeight, y1 = shown.y + (b.y + b.height) * shown.h / kPictureHeight;
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: talven_window_reference WIDTH HEIGHT [--full-screen] [--game]\n", stderr);
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  bool full = false, game = false;
  for (int i = 3; i < argc; ++i) {
    full = full || std::strcmp(argv[i], "--full-screen") == 0;
    game = game || std::strcmp(argv[i], "--game") == 0;
  }
  const Box word_box = game ? kBanner : kWord;
  // The window system's own surface, not one backed by a renderer.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "talven_window_reference: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("Talven", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_RESIZABLE | (full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (window == nullptr) {
    std::fprintf(stderr, "talven_window_reference: %s\n", SDL_GetError());
    return 1;
  }
  SDL_StartTextInput();
  const Uint64 start = SDL_GetPerformanceCounter();
  const double ticks_per_frame = static_cast<double>(SDL_GetPerformanceFrequency()) / kFramesPerSecond;
  SDL_Surface* surface = nullptr;
  SDL_Rect shown{};
  Uint32 blue = 0, yellow = 0, grey = 0;
  bool word_on = true, cursor_on = true, key_lit = false, all = true;
  for (;;) {
    SDL_Surface* now = SDL_GetWindowSurface(window);
    if (now == nullptr) break;
    if (now != surface || all) {
      surface = now;
      shown = Shown(surface->w, surface->h);
      blue = SDL_MapRGB(surface->format, 0, 0, 0xAA);
      yellow = SDL_MapRGB(surface->format, 0xFF, 0xFF, 0x55);
      grey = SDL_MapRGB(surface->format, 0xAA, 0xAA, 0xAA);
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
      SDL_FillRect(surface, &shown, blue);
      all = true;
    }
    const double frame = static_cast<double>(SDL_GetPerformanceCounter() - start) / ticks_per_frame;
    const auto phase = static_cast<uint64_t>(frame);
    const bool word = (phase / 16) % 2 == 0, cursor = (phase / 8) % 2 == 0;
    SDL_Rect changed[3];
    int n = 0;
    if (all || word != word_on) {
      word_on = word;
      changed[n] = InWindow(shown, word_box);
      SDL_FillRect(surface, &changed[n++], word ? yellow : blue);
    }
    if (!game && (all || cursor != cursor_on)) {
      cursor_on = cursor;
      changed[n] = InWindow(shown, kCursor);
      SDL_FillRect(surface, &changed[n++], cursor ? grey : blue);
    }
    if (all) {
      SDL_UpdateWindowSurface(window);
    } else if (n > 0) {
      SDL_UpdateWindowSurfaceRects(window, changed, n);
    }
    all = false;

    // Until the next phase of the cursor (every 8 frames), or of the word.
    const double every = game ? 16 : 8;
    const double next = (std::floor(static_cast<double>(phase) / every) + 1) * every;
    const int ms = std::max(1, static_cast<int>((next - frame) * 1000.0 / kFramesPerSecond) + 1);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, ms) == 0) continue;
    do {
      if (event.type == SDL_QUIT) return 0;
      if (event.type == SDL_TEXTINPUT) {
        if (event.text.text[0] == 'q') return 0;
        key_lit = !key_lit;
        SDL_Rect line = InWindow(shown, kKeyLine);
        SDL_FillRect(surface, &line, key_lit ? grey : blue);
        SDL_UpdateWindowSurfaceRects(window, &line, 1);
      }
      if (event.type == SDL_WINDOWEVENT &&
          (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        all = true;
      }
    } while (SDL_PollEvent(&event) == 1);
  }
  return 1;
}
