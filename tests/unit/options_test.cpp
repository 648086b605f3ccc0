/*
 * Two tables drive the command-line tests: one feeds arguments and environment values to
 * ParseOptions and compares the resulting Options or the start of the error, the other feeds
 * ChooseHost the requested host and three facts about the surroundings. Environment values are
 * passed in as plain strings, so the real environment plays no part. Expected results start from a
 * default Options and change just the named fields, which also checks that an option leaves the
 * others alone. A last test looks for phrases in the usage text.
 */
#include "hosts/common/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hosts::FontChoice;
using hosts::HostChoice;
using hosts::Options;
using hosts::Phosphor;
using hosts::SoundChoice;

// One call of ParseOptions and its outcome. A row fills in either want or message, and ok says
// which of the two is checked.
struct Case {
  std::vector<std::string_view> args;
  // Null stands for a variable that is not set; the error rows show this one reported as
  // TALVEN_SOUND and the next as TALVEN_VOLUME.
  const char* sound_variable;
  const char* volume_variable;
  bool ok;
  Options want;         // when ok
  const char* message;  // when not: the error starts with it
};

// Takes a plain function pointer, so the lambdas in the table must not capture anything.
Options With(void (*change)(Options&)) {
  Options o;
  change(o);
  return o;
}

// Compares field by field. A field added to Options must be added here too, or a wrong value in it
// would pass unnoticed.
bool Same(const Options& a, const Options& b) {
  return a.host == b.host && a.sound == b.sound && a.volume == b.volume && a.mono == b.mono && a.font == b.font &&
         a.phosphor == b.phosphor && a.pixel_perfect == b.pixel_perfect && a.reduced_motion == b.reduced_motion &&
         a.record_file == b.record_file && a.help == b.help && a.version == b.version && a.data_folder == b.data_folder;
}

TEST(Options, CommandLineAndEnvironment) {
  const Case cases[] = {
      {{}, nullptr, nullptr, true, Options{}, ""},
      {{"--window"}, nullptr, nullptr, true, With([](Options& o) { o.host = HostChoice::kWindow; }), ""},
      {{"--terminal"}, nullptr, nullptr, true, With([](Options& o) { o.host = HostChoice::kTerminal; }), ""},
      {{"--sound=bell"}, nullptr, nullptr, true, With([](Options& o) { o.sound = SoundChoice::kBell; }), ""},
      {{"--sound", "off"}, nullptr, nullptr, true, With([](Options& o) { o.sound = SoundChoice::kOff; }), ""},
      {{}, "bell", nullptr, true, With([](Options& o) { o.sound = SoundChoice::kBell; }), ""},
      {{"--sound=speaker"}, "off", nullptr, true, Options{}, ""},  // the command line wins
      {{}, "", "", true, Options{}, ""},                           // empty variables are unset
      {{"--volume=0"}, nullptr, "80", true, With([](Options& o) { o.volume = 0; }), ""},
      {{}, nullptr, "100", true, With([](Options& o) { o.volume = 100; }), ""},
      {{"--mono", "--phosphor=amber", "--font=cga", "--pixel-perfect"},
       nullptr,
       nullptr,
       true,
       With([](Options& o) {
         o.mono = true;
         o.phosphor = Phosphor::kAmber;
         o.font = FontChoice::kCga;
         o.pixel_perfect = true;
       }),
       ""},
      {{"--reduced-motion"}, nullptr, nullptr, true, With([](Options& o) { o.reduced_motion = true; }), ""},
      {{"--reduced-motion=yes"}, nullptr, nullptr, false, {}, "--reduced-motion takes no value"},
      {{"--record", "hands.jsonl"},
       nullptr,
       nullptr,
       true,
       With([](Options& o) { o.record_file = "hands.jsonl"; }),
       ""},
      {{"--record=a=b"}, nullptr, nullptr, true, With([](Options& o) { o.record_file = "a=b"; }), ""},
      // Every option with a value takes it joined or following.
      {{"--volume", "0"}, nullptr, nullptr, true, With([](Options& o) { o.volume = 0; }), ""},
      {{"--font", "cga", "--phosphor", "white"},
       nullptr,
       nullptr,
       true,
       With([](Options& o) {
         // Each value stands in its own argument: "cga" must be consumed by --font, or it would be
         // refused as an unknown option, as "play" is below.
         o.font = FontChoice::kCga;
         o.phosphor = Phosphor::kWhite;
       }),
       ""},
      {{"--record=hands.jsonl"}, nullptr, nullptr, true, With([](Options& o) { o.record_file = "hands.jsonl"; }), ""},
      {{"--sound", "loud"}, nullptr, nullptr, false, {}, "--sound=loud: expected speaker, bell or off"},
      {{"--volume"}, nullptr, nullptr, false, {}, "--volume: needs a value"},
      {{"--mono=yes"}, nullptr, nullptr, false, {}, "--mono takes no value"},
      {{"-h"}, nullptr, nullptr, true, With([](Options& o) { o.help = true; }), ""},
      {{"--version"}, nullptr, nullptr, true, With([](Options& o) { o.version = true; }), ""},
      // The desktop's menu entry's command.
      {{"--window", "--data-folder"},
       nullptr,
       nullptr,
       true,
       With([](Options& o) {
         o.host = HostChoice::kWindow;
         o.data_folder = true;
       }),
       ""},
      {{"--data-folder=/tmp"}, nullptr, nullptr, false, {}, "--data-folder takes no value"},
      // Errors name what was wrong.
      {{"--sound=loud"}, nullptr, nullptr, false, {}, "--sound=loud: expected speaker, bell or off"},
      {{"--sound"}, nullptr, nullptr, false, {}, "--sound: needs a value"},
      {{"--volume=101"}, nullptr, nullptr, false, {}, "--volume=101: expected a number from 0 to 100"},
      {{"--volume=5x"}, nullptr, nullptr, false, {}, "--volume=5x: expected"},
      {{"--record="}, nullptr, nullptr, false, {}, "--record=: expected a file name"},
      {{"--window=yes"}, nullptr, nullptr, false, {}, "--window takes no value"},
      {{"--colour"}, nullptr, nullptr, false, {}, "--colour: unknown option"},
      {{"play"}, nullptr, nullptr, false, {}, "play: unknown option"},
      {{}, "loud", nullptr, false, {}, "TALVEN_SOUND=loud: expected speaker, bell or off"},
      {{}, nullptr, "-1", false, {}, "TALVEN_VOLUME=-1: expected a number from 0 to 100"},
  };
  for (const Case& c : cases) {
    // Only labels failures. It leaves out the two environment values, so a row without arguments
    // prints an empty label.
    std::string joined;
    for (auto a : c.args) joined += std::string(a) + " ";
    Options got;
    // Outside the accepted 0 to 100, so no parsed volume can be mistaken for it. Successful rows
    // compare volume as well, so the parser has to overwrite it even when no volume was given.
    got.volume = -7;  // untouched on failure
    std::string error;
    const bool ok = hosts::ParseOptions(c.args, c.sound_variable, c.volume_variable, &got, &error);
    EXPECT_EQ(ok, c.ok) << joined << error;
    if (c.ok) {
      EXPECT_TRUE(Same(got, c.want)) << joined;
    } else {
      // rfind from position 0 tries the start of the string alone, making this a prefix test:
      // "--volume=5x: expected" matches whatever follows it.
      EXPECT_EQ(error.rfind(c.message, 0), 0u) << joined << " gave: " << error;
      EXPECT_EQ(got.volume, -7) << joined;
    }
  }
}

// With kAuto the window is chosen in just one row: not in a terminal, a display present and the
// window built. An explicit request is returned whatever the other three say.
TEST(Options, HostChosenByHowTheGameIsStarted) {
  struct HostCase {
    HostChoice asked;
    bool in_terminal, has_display, window_built;
    HostChoice want;
  };
  constexpr HostChoice kAuto = HostChoice::kAuto, kTerminal = HostChoice::kTerminal, kWindow = HostChoice::kWindow;
  const HostCase cases[] = {
      // asked      terminal display built   runs in
      {kAuto, true, true, true, kTerminal},  // started in a terminal on a desktop
      {kAuto, true, false, true, kTerminal},
      {kAuto, false, true, true, kWindow},     // a desktop launcher
      {kAuto, false, true, false, kTerminal},  // no window here: the terminal says why not
      {kAuto, false, false, true, kTerminal},
      {kWindow, true, false, true, kWindow},  // asked for: the window tries, whatever is there
      {kWindow, true, true, false, kWindow},
      {kTerminal, false, true, true, kTerminal},
  };
  for (const HostCase& c : cases) {
    // A scoped enum has no stream output of its own, hence the cast; a failure prints four digits,
    // the request's number and then 0 or 1 for each condition.
    EXPECT_EQ(hosts::ChooseHost(c.asked, c.in_terminal, c.has_display, c.window_built), c.want)
        << static_cast<int>(c.asked) << c.in_terminal << c.has_display << c.window_built;
  }
}

TEST(Options, UsageSaysWhetherTheWindowIsBuilt) {
  // find gives npos when the phrase is absent, so EXPECT_NE demands the notice and EXPECT_EQ below
  // forbids it.
  EXPECT_NE(hosts::Usage(false).find("this build has no window"), std::string::npos);
  EXPECT_EQ(hosts::Usage(true).find("this build has no window"), std::string::npos);
  EXPECT_NE(hosts::Usage(true).find("--sound=speaker"), std::string::npos);
}

}  // namespace
