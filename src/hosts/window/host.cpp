#include "hosts/window/host.h"

#include <SDL.h>

#include "hosts/common/blink.h"
#include "hosts/common/clock.h"
#include "hosts/common/cp437.h"
#include "hosts/common/icon.h"
#include "hosts/common/tap.h"
#include "hosts/window/video_drivers.h"

namespace hosts::window {

namespace {

// The icon's pixels: twice the design, 64 x 64.
constexpr int kIconScale = 2;

}  // namespace

bool DriverShowsWindow(std::string_view driver, const char* asked_for) {
  if (driver != "offscreen" && driver != "dummy") return true;
  return asked_for != nullptr && SDL_strcasecmp(asked_for, std::string(driver).c_str()) == 0;
}

WindowHost::WindowHost(const Options& options)
    : options_(options), raster_(AdapterFor(options), PixelFormat::kArgb8888, PhosphorFor(options)) {}

bool WindowHost::Open(std::string* error, DisplayWatch::LastWord last_word) {
  // Signals are this host's to handle: they end the run as a quit does. So
  // is a display that goes away.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  display_watch_.Arm(last_word);
  SDL_SetHint(SDL_HINT_APP_NAME, kWindowTitle);
  std::vector<std::string> drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) drivers.emplace_back(SDL_GetVideoDriver(i));
  const std::string to_try = VideoDriversToTry(drivers, SDL_getenv("SDL_VIDEODRIVER"), SDL_getenv("XDG_RUNTIME_DIR"),
                                               SDL_getenv("WAYLAND_DISPLAY"));
  if (!to_try.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, to_try.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("cannot open a window (") + SDL_GetError() + ")";
    return false;
  }
  video_started_ = true;
  if (!DriverShowsWindow(SDL_GetCurrentVideoDriver(), SDL_getenv("SDL_VIDEODRIVER"))) {
    *error = "cannot open a window (no display answers: is DISPLAY or WAYLAND_DISPLAY set?)";
    Close();
    return false;
  }
  if (!signals_.Start()) {
    *error = "cannot watch for signals";
    Close();
    return false;
  }
  const Picture& picture = raster_.picture();
  if (!display_.Open({picture.width, picture.height}, options_.pixel_perfect, error)) {
    Close();
    return false;
  }
  display_watch_.Start(SDL_GetWindowFromID(display_.window_id()));
  // The speaker on the sound card. A window has no bell to ring instead: with
  // --sound=bell, or without an audio device, it is silent.
  if (options_.sound == SoundChoice::kSpeaker) speaker_.Open(options_.volume);
  const Picture icon = MakeIcon(kIconScale);
  display_.SetIcon(icon.pixels, icon.width);
  // A click is a tap on the screen (tap.h); the mouse's moves need not wake
  // the waits.
  for (uint32_t type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL}) SDL_EventState(type, SDL_IGNORE);
  SDL_StartTextInput();
  pc::SetReducedMotion(options_.reduced_motion);
  StartClock();
  return true;
}

void WindowHost::Close() {
  speaker_.Close();
  display_.Close();
  signals_.Stop();
  if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_started_ = false;
  // Last: the display's end may still break the connection.
  display_watch_.Stop();
}

void WindowHost::Present() {
  if (!ending()) Show();
}

void WindowHost::Show() {
  const DirtyRect dirty = raster_.Update(ScreenOf(pc::machine()));
  if (dirty.empty() && !redraw_) return;
  if (!dirty.empty()) display_.Upload(raster_.picture().pixels.data(), dirty.x, dirty.y, dirty.width, dirty.height);
  display_.Show(redraw_);
  redraw_ = false;
  const auto page = pc::VisiblePage();
  shown_.resize(pc::kPageCells);
  for (int i = 0; i < pc::kPageCells; ++i) shown_[i] = static_cast<char>(page[2 * i]);
}

std::string WindowHost::ShownText() const {
  std::string text;
  for (size_t i = 0; i < shown_.size(); ++i) {
    AppendUtf8(text, Cp437ToUnicode(static_cast<uint8_t>(shown_[i])));
    if ((i + 1) % pc::kColumns == 0) text += '\n';
  }
  return text;
}

void WindowHost::Sound(const pc::Tone& tone) {
  if (speaker_.is_open() && !ending()) speaker_.Play(tone, pc::ClockUs());
}

pc::DateTime WindowHost::Now() { return LocalNow(); }

void WindowHost::HoldClosingScreen() {
  // Keys typed while the run was ending do not count.
  pc::machine().keys.clear();
  Present();
  WaitForKey();
}

// Sleeps in SDL's event wait until the deadline or an event (a signal posts
// one), then handles what came.
void WindowHost::Sleep(int64_t deadline_ns) {
  SDL_Event event;
  bool got;
  if (deadline_ns < 0) {
    got = SDL_WaitEvent(&event) == 1;
  } else {
    const int64_t now = MonotonicNs();
    // Rounded up, so that the wait never ends just before the moment.
    const int64_t ms = deadline_ns > now ? (deadline_ns - now + 999'999) / 1'000'000 : 0;
    got = SDL_WaitEventTimeout(&event, static_cast<int>(ms)) == 1;
  }
  if (got) {
    Handle(event);
    while (SDL_PollEvent(&event) == 1) Handle(event);
  }
}

void WindowHost::Woke(bool awaiting_key) {
  if (awaiting_key || redraw_) Present();
}

bool WindowHost::TextBlinks() const { return PageBlinks(pc::machine()); }

bool WindowHost::CursorBlinks() const { return CursorShown(pc::machine()); }

void WindowHost::Follow() {
  if (DisplayWatch::Failed()) End({Ending::kDisplayLost, 0});
}

void WindowHost::Handle(const SDL_Event& event) {
  std::vector<pc::Key> pressed;
  switch (event.type) {
    case SDL_QUIT: End({Ending::kWindowClosed, 0});
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: End({Ending::kWindowClosed, 0});
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          redraw_ = true;  // draw it all again, for the window's size now
          break;
        default: break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
      display_.TargetsLost();
      redraw_ = true;
      break;
    case SDL_RENDER_DEVICE_RESET: {
      std::string error;
      if (display_.DeviceLost(&error)) {
        const Picture& p = raster_.picture();
        display_.Upload(p.pixels.data(), 0, 0, p.width, p.height);
      }
      redraw_ = true;
      break;
    }
    case SDL_KEYDOWN:
      if (TogglesFullScreen(event.key.keysym.sym, event.key.keysym.mod)) {
        if (event.key.repeat == 0) display_.ToggleFullScreen();
        break;
      }
      keys_.KeyDown(event.key.keysym.sym, event.key.keysym.mod, pressed);
      break;
    case SDL_TEXTINPUT: keys_.Text(event.text.text, pressed); break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) Click(event.button.x, event.button.y, pressed);
      break;
    default:
      // A signal's event only wakes the wait, which then ends the run; the
      // display's own events tell DisplayWatch what it watches for.
      break;
  }
  for (const pc::Key& key : pressed) pc::PushKey(key);
}

// A click at x, y (the window's coordinates, which a high-density display
// scales to its drawable pixels) types what a tap on that cell does.
void WindowHost::Click(int x, int y, std::vector<pc::Key>& out) {
  int window_width = 0, window_height = 0;
  SDL_GetWindowSize(SDL_GetWindowFromID(display_.window_id()), &window_width, &window_height);
  const Size drawable = display_.OutputSize();
  if (window_width <= 0 || window_height <= 0) return;
  const int px = static_cast<int>(static_cast<long long>(x) * drawable.width / window_width);
  const int py = static_cast<int>(static_cast<long long>(y) * drawable.height / window_height);
  int row = 0, column = 0;
  if (!CellAt(display_.CurrentLayout().picture, pc::kColumns, pc::kRows, px, py, &row, &column)) return;
  for (const pc::Key& key : KeysForTap(ScreenOf(pc::machine()).cells, row, column)) out.push_back(key);
}

}  // namespace hosts::window
