// The command line and the environment of `talven`: which host, how it sounds
// and looks, where hands are recorded. Parsing is pure, so it is tested as a
// table; the launcher acts on the result.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hosts {

enum class HostChoice { kAuto, kTerminal, kWindow };
// kSpeaker falls back to the bell when no audio device opens.
enum class SoundChoice { kSpeaker, kBell, kOff };
// kNative: the adapter's own font (VGA 9 x 16 in colour, MDA 9 x 14 in mono).
enum class FontChoice { kNative, kCga };
enum class Phosphor { kGreen, kAmber, kWhite };

struct Options {
  HostChoice host = HostChoice::kAuto;
  SoundChoice sound = SoundChoice::kSpeaker;
  int volume = 50;  // percent of the speaker's full level
  bool mono = false;
  FontChoice font = FontChoice::kNative;
  Phosphor phosphor = Phosphor::kGreen;
  bool pixel_perfect = false;
  bool reduced_motion = false;  // windows appear whole, blinking text stays shown
  std::string record_file;      // empty: no recording
  bool data_folder = false;     // the table in the user's data folder (data_folder.h)
  bool help = false;
  bool version = false;
};

// The environment variables that set options, the command line overriding them.
inline constexpr const char* kSoundVariable = "TALVEN_SOUND";    // speaker, bell or off
inline constexpr const char* kVolumeVariable = "TALVEN_VOLUME";  // 0 to 100

// args without the program's name; the variables' values or nullptr. False
// with a message naming the bad argument.
bool ParseOptions(const std::vector<std::string_view>& args, const char* sound_variable, const char* volume_variable,
                  Options* out, std::string* error);

// The host a run gets: the one asked for, or without a choice the terminal when
// started in one (standard input and output terminals), the window when started
// without a terminal but with a display (a desktop launcher), and the terminal
// otherwise, whose refusal then says what is missing.
HostChoice ChooseHost(HostChoice asked, bool in_terminal, bool has_display, bool window_built);

// The text of --help.
std::string Usage(bool window_built);

}  // namespace hosts
