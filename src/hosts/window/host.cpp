#include "hosts/window/host.h"

#include <SDL.h>

#include <algorithm>

#include "hosts/common/blink.h"
#include "hosts/common/clock.h"
#include "hosts/common/icon.h"

namespace hosts::window {

namespace {

// The icon's pixels: twice the design, 64 x 64.
constexpr int kIconScale = 2;

// Anything on page 0 that blinks, so that a wait must wake at the phase's turn.
bool PageBlinks(const pc::Machine& m) {
  for (int i = 0; i < pc::kPageCells; ++i)
    if (AttributeBlinks(m.video[2 * i + 1], m.intensity_backgrounds)) return true;
  return false;
}

bool CursorShown(const pc::Machine& m) {
  return m.cursor_visible && m.cursor[0].row < pc::kRows && m.cursor[0].col < pc::kColumns;
}

}  // namespace

uint8_t ModeFor(const Options& options) { return options.mono ? pc::kModeMono80 : pc::kModeColour80; }

Look LookFor(const Options& options) {
  // The 8x8 look is a colour adapter's; a monochrome monitor has its own font.
  if (options.font == FontChoice::kCga && !options.mono) return Look::kCga;
  return LookForMode(ModeFor(options));
}

PhosphorColours PhosphorFor(const Options& options) {
  switch (options.phosphor) {
    case Phosphor::kAmber: return kAmberPhosphor;
    case Phosphor::kWhite: return kWhitePhosphor;
    case Phosphor::kGreen: break;
  }
  return kGreenPhosphor;
}

bool DriverShowsWindow(std::string_view driver, const char* asked_for) {
  if (driver != "offscreen" && driver != "dummy") return true;
  return asked_for != nullptr && SDL_strcasecmp(asked_for, std::string(driver).c_str()) == 0;
}

WindowHost::WindowHost(const Options& options)
    : options_(options), raster_(LookFor(options), PixelFormat::kArgb8888, PhosphorFor(options)) {}

bool WindowHost::Open(std::string* error) {
  // Signals are this host's to handle: they end the run as a quit does.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_APP_NAME, kWindowTitle);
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
  // The speaker on the sound card. A window has no bell to ring instead: with
  // --sound=bell, or without an audio device, it is silent.
  if (options_.sound == SoundChoice::kSpeaker) speaker_.Open(options_.volume);
  const Picture icon = MakeIcon(kIconScale);
  display_.SetIcon(icon.pixels, icon.width);
  // The game has no use for the mouse: its moves need not wake the waits.
  for (uint32_t type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL})
    SDL_EventState(type, SDL_IGNORE);
  SDL_StartTextInput();
  pacer_.Anchor(MonotonicNs(), 0);
  return true;
}

void WindowHost::Close() {
  speaker_.Close();
  display_.Close();
  signals_.Stop();
  if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_started_ = false;
}

void WindowHost::Present() {
  if (ending_) return;
  const DirtyRect dirty = raster_.Update(ScreenOf(pc::machine()));
  if (dirty.empty() && !redraw_) return;
  if (!dirty.empty()) display_.Upload(raster_.picture().pixels.data(), dirty.x, dirty.y, dirty.width, dirty.height);
  display_.Show(redraw_);
  redraw_ = false;
}

void WindowHost::WaitForKey() {
  if (ending_) throw pc::PowerOff{ending_signal_};
  // From here the machine's clock runs in step with real time.
  pacer_.Anchor(MonotonicNs(), pc::ScanLines());
  Pump(-1, true);
  pacer_.Anchor(MonotonicNs(), pc::ScanLines());
}

void WindowHost::Frame() {
  if (ending_) return;
  Present();
  const pc::Machine& m = pc::machine();
  Pump(pacer_.FrameDue(MonotonicNs(), m.scan_lines, m.scan_lines_per_second), false);
}

void WindowHost::Sound(const pc::Tone& tone) {
  if (speaker_.is_open() && !ending_) speaker_.Play(tone, pc::ClockUs());
}

pc::DateTime WindowHost::Now() { return LocalNow(); }

void WindowHost::HoldClosingScreen() {
  // Keys typed while the run was ending do not count.
  pc::machine().keys.clear();
  Present();
  WaitForKey();
}

// Waits until until_ns (-1: no limit) or, with until_key, until a key is
// queued. Meanwhile handles the window's events and, while a key is awaited,
// lets the machine's clock follow real time and wakes only when a blink or
// cursor phase turns on the screen; with nothing blinking it sleeps until an
// event.
void WindowHost::Pump(int64_t until_ns, bool until_key) {
  const pc::Machine& m = pc::machine();
  for (;;) {
    if (const int sig = SignalWatch::Caught()) End(sig);
    if (until_key && pc::KeyWaiting()) return;
    const int64_t now = MonotonicNs();
    if (until_ns >= 0 && now >= until_ns) return;

    int64_t next = until_ns;
    const auto sooner = [&next](int64_t t) {
      if (t >= 0 && (next < 0 || t < next)) next = t;
    };
    if (until_key && PageBlinks(m)) sooner(pacer_.TimeOfLines(NextBlinkChange(m), m.scan_lines_per_second));
    if (until_key && CursorShown(m)) sooner(pacer_.TimeOfLines(NextCursorChange(m), m.scan_lines_per_second));

    SDL_Event event;
    bool got;
    if (next < 0) {
      got = SDL_WaitEvent(&event) == 1;
    } else {
      // Rounded up, so that the wait never ends just before the moment; a
      // moment already past (a long redraw) is no wait, where a negative
      // timeout would wait for ever.
      const int64_t ms = std::max<int64_t>(0, (next - now + 999'999) / 1'000'000);
      got = SDL_WaitEventTimeout(&event, static_cast<int>(ms)) == 1;
    }
    if (until_key) pc::AdvanceClockTo(pacer_.LinesAt(MonotonicNs(), m.scan_lines_per_second));
    if (got) {
      Handle(event);
      while (SDL_PollEvent(&event) == 1) Handle(event);
    }
    if (until_key || redraw_) Present();
  }
}

void WindowHost::Handle(const SDL_Event& event) {
  std::vector<pc::Key> pressed;
  switch (event.type) {
    case SDL_QUIT:
      End(0);
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          End(0);
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          redraw_ = true;  // draw it all again, for the window's size now
          break;
        default:
          break;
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
    case SDL_TEXTINPUT:
      keys_.Text(event.text.text, pressed);
      break;
    default:
      if (event.type == SignalWatch::EventType() && SignalWatch::Caught() != 0) End(SignalWatch::Caught());
      break;
  }
  for (const pc::Key& key : pressed) pc::PushKey(key);
}

}  // namespace hosts::window
