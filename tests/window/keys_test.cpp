// The window's keys as the PC's: a table of key events and texts with the
// pairs they give, then the same through the host's event wait.
#include <csignal>
#include <string>
#include <vector>

#include "hosts/window/keys.h"
#include "window_fixture.h"

namespace window_test {
namespace {

using hosts::window::KeyTranslator;

constexpr uint16_t kNone = KMOD_NONE, kShift = KMOD_LSHIFT, kCtrl = KMOD_LCTRL, kAlt = KMOD_LALT, kAltGr = KMOD_RALT,
                   kNum = KMOD_NUM;

// One key press: its key event, then (when not null) the text it types.
struct Press {
  SDL_Keycode sym;
  uint16_t mod;
  const char* text;
  std::vector<pc::Key> want;
};

TEST(WindowKeys, PressesGiveThePcPairs) {
  const Press presses[] = {
      // Characters come from the text, in code page 437, with their key's scan code.
      {SDLK_a, kNone, "a", {{'a', 0x1E}}},
      {SDLK_a, kShift, "A", {{'A', 0x1E}}},
      {SDLK_9, kNone, "9", {{'9', 0x0A}}},
      {SDLK_SEMICOLON, kShift, ":", {{':', 0x27}}},
      {SDLK_e, kAltGr, "\xE2\x82\xAC", {}},          // the euro sign: no code page 437 code
      {SDLK_QUOTE, kNone, "\xC3\xA9", {{0x82, 0}}},  // é typed on the layout
      {SDLK_q, kAltGr, "@", {{'@', 0x03}}},          // AltGr types the layout's characters
      // Named keys from the shared table, their text dropped.
      {SDLK_RETURN, kNone, nullptr, {{0x0D, 0x1C}}},
      {SDLK_RETURN, kCtrl, nullptr, {{0x0A, 0x1C}}},
      {SDLK_ESCAPE, kNone, nullptr, {{0x1B, 0x01}}},
      {SDLK_BACKSPACE, kNone, nullptr, {{0x08, 0x0E}}},
      {SDLK_TAB, kShift, nullptr, {{0x00, 0x0F}}},
      {SDLK_SPACE, kNone, " ", {{' ', 0x39}}},
      {SDLK_UP, kNone, nullptr, {{0xE0, 0x48}}},
      {SDLK_PAGEDOWN, kCtrl, nullptr, {{0xE0, 0x76}}},
      {SDLK_DELETE, kNone, nullptr, {{0xE0, 0x53}}},
      {SDLK_F1, kNone, nullptr, {{0x00, 0x3B}}},
      {SDLK_F10, kAlt, nullptr, {{0x00, 0x71}}},
      {SDLK_F12, kShift, nullptr, {{0x00, 0x88}}},
      // The keypad: digits with Num Lock, cursor keys without it.
      {SDLK_KP_7, kNum, "7", {{'7', 0x47}}},
      {SDLK_KP_7, kNone, nullptr, {{0x00, 0x47}}},
      {SDLK_KP_7, kNum | kShift, nullptr, {{0x00, 0x47}}},
      {SDLK_KP_ENTER, kNum, nullptr, {{0x0D, 0xE0}}},
      {SDLK_KP_PLUS, kNum, "+", {{'+', 0x4E}}},
      {SDLK_KP_7, kNum | kAlt, nullptr, {}},  // Alt with a keypad digit composes a code: none here
      // Ctrl and Alt with letters and digits.
      {SDLK_c, kCtrl, nullptr, {{0x03, 0x2E}}},
      {SDLK_s, kCtrl | kShift, nullptr, {{0x13, 0x1F}}},
      {SDLK_x, kAlt, "x", {{0x00, 0x2D}}},
      {SDLK_1, kAlt, "1", {{0x00, 0x78}}},
      {SDLK_MINUS, kCtrl, nullptr, {}},  // no code in this table: ignored
      // Keys the PC has no code for.
      {SDLK_LSHIFT, kShift, nullptr, {}},
      {SDLK_CAPSLOCK, kNone, nullptr, {}},
      {SDLK_MENU, kNone, nullptr, {}},
  };
  for (const Press& p : presses) {
    KeyTranslator keys;
    std::vector<pc::Key> got;
    keys.KeyDown(p.sym, p.mod, got);
    if (p.text) keys.Text(p.text, got);
    EXPECT_EQ(got, p.want) << SDL_GetKeyName(p.sym) << " mod " << p.mod;
  }
}

TEST(WindowKeys, TextDroppedOnlyAfterTheKeyThatDecided) {
  KeyTranslator keys;
  std::vector<pc::Key> got;
  keys.KeyDown(SDLK_SPACE, kNone, got);
  keys.Text(" ", got);
  keys.KeyDown(SDLK_KP_4, kNone, got);  // Num Lock off: no text follows
  keys.KeyDown(SDLK_b, kNone, got);
  keys.Text("b", got);
  keys.Text("cd", got);  // an input method's text on its own
  EXPECT_EQ(got, (std::vector<pc::Key>{{' ', 0x39}, {0x00, 0x4B}, {'b', 0x30}, {'c', 0x2E}, {'d', 0x20}}));
}

TEST(WindowKeys, FullScreenKeys) {
  EXPECT_TRUE(hosts::window::TogglesFullScreen(SDLK_F11, kNone));
  EXPECT_TRUE(hosts::window::TogglesFullScreen(SDLK_RETURN, kAlt));
  EXPECT_TRUE(hosts::window::TogglesFullScreen(SDLK_RETURN, kAltGr));
  EXPECT_TRUE(hosts::window::TogglesFullScreen(SDLK_KP_ENTER, kAlt));
  EXPECT_FALSE(hosts::window::TogglesFullScreen(SDLK_RETURN, kNone));
  EXPECT_FALSE(hosts::window::TogglesFullScreen(SDLK_F10, kNone));
}

// --- Through the host's event wait ----------------------------------------

void PushKey(SDL_Keycode sym, uint16_t mod, const char* text = nullptr) {
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.keysym.sym = sym;
  down.key.keysym.mod = mod;
  SDL_PushEvent(&down);
  if (text) {
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    SDL_strlcpy(typed.text.text, text, sizeof typed.text.text);
    SDL_PushEvent(&typed);
  }
}

TEST_F(WindowTest, KeysArriveThroughTheWait) {
  WindowHost& host = Open(hosts::Options{});
  PushKey(SDLK_F11, kNone);  // full screen: not a key for the program
  PushKey(SDLK_h, kShift, "H");
  PushKey(SDLK_RETURN, kNone);
  EXPECT_EQ(pc::ReadKeyEnhanced(), (pc::Key{'H', 0x23}));
  EXPECT_EQ(pc::ReadKeyEnhanced(), (pc::Key{0x0D, 0x1C}));
  EXPECT_TRUE(host.display().full_screen());
  PushKey(SDLK_RETURN, kAlt);
  PushKey(SDLK_END, kNone);
  EXPECT_EQ(pc::ReadKeyStandard(), (pc::Key{0x00, 0x4F}));
  EXPECT_FALSE(host.display().full_screen());
}

TEST_F(WindowTest, ClosingTheWindowEndsTheWait) {
  struct Case {
    const char* name;
    SDL_Event event;
  };
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  for (const Case& c : {Case{"quit", quit}, Case{"close", close}}) {
    WindowHost& host = Open(hosts::Options{});
    SDL_Event e = c.event;
    e.window.windowID = host.display().window_id();
    SDL_PushEvent(&e);
    try {
      pc::ReadKeyEnhanced();
      ADD_FAILURE() << c.name << ": the wait returned";
    } catch (const pc::PowerOff& off) {
      EXPECT_EQ(off.signal, 0) << c.name;
    }
    // Ended: later waits end at once, frames do nothing.
    EXPECT_THROW(host.WaitForKey(), pc::PowerOff) << c.name;
    host.Frame();
  }
}

TEST_F(WindowTest, SignalEndsTheWait) {
  Open(hosts::Options{});
  std::raise(SIGTERM);
  try {
    pc::ReadKeyEnhanced();
    ADD_FAILURE() << "the wait returned";
  } catch (const pc::PowerOff& off) {
    EXPECT_EQ(off.signal, SIGTERM);
  }
}

}  // namespace
}  // namespace window_test
