#include "hosts/common/options.h"

#include <charconv>

namespace hosts {

namespace {

bool SoundNamed(std::string_view name, SoundChoice* out) {
  if (name == "speaker") *out = SoundChoice::kSpeaker;
  else if (name == "bell") *out = SoundChoice::kBell;
  else if (name == "off") *out = SoundChoice::kOff;
  else return false;
  return true;
}

bool VolumeNamed(std::string_view text, int* out) {
  int value = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > 100) return false;
  *out = value;
  return true;
}

bool FontNamed(std::string_view name, FontChoice* out) {
  if (name == "cga") *out = FontChoice::kCga;
  else if (name == "vga" || name == "native") *out = FontChoice::kNative;
  else return false;
  return true;
}

bool PhosphorNamed(std::string_view name, Phosphor* out) {
  if (name == "green") *out = Phosphor::kGreen;
  else if (name == "amber") *out = Phosphor::kAmber;
  else if (name == "white") *out = Phosphor::kWhite;
  else return false;
  return true;
}

}  // namespace

bool ParseOptions(const std::vector<std::string_view>& args, const char* sound_variable, const char* volume_variable,
                  Options* out, std::string* error) {
  Options o;
  if (sound_variable && *sound_variable && !SoundNamed(sound_variable, &o.sound)) {
    *error = std::string(kSoundVariable) + "=" + sound_variable + ": expected speaker, bell or off";
    return false;
  }
  if (volume_variable && *volume_variable && !VolumeNamed(volume_variable, &o.volume)) {
    *error = std::string(kVolumeVariable) + "=" + volume_variable + ": expected a number from 0 to 100";
    return false;
  }
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // --name=value, or --name value for the options that take a value.
    std::string_view name = arg, value;
    bool has_value = false;
    if (const size_t eq = arg.find('='); arg.substr(0, 2) == "--" && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      has_value = true;
    }
    const auto take_value = [&]() -> bool {
      if (has_value) return true;
      if (i + 1 >= args.size()) {
        *error = std::string(name) + ": needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };
    const auto bad = [&](const char* expected) {
      *error = std::string(name) + "=" + std::string(value) + ": expected " + expected;
      return false;
    };
    const auto flag = [&](bool* field) {
      if (has_value) {
        *error = std::string(name) + " takes no value";
        return false;
      }
      *field = true;
      return true;
    };
    bool ok = true;
    if (name == "-h" || name == "--help") {
      ok = flag(&o.help);
    } else if (name == "--version") {
      ok = flag(&o.version);
    } else if (name == "--terminal" || name == "--window") {
      bool chosen = false;
      ok = flag(&chosen);
      o.host = name == "--window" ? HostChoice::kWindow : HostChoice::kTerminal;
    } else if (name == "--mono") {
      ok = flag(&o.mono);
    } else if (name == "--pixel-perfect") {
      ok = flag(&o.pixel_perfect);
    } else if (name == "--reduced-motion") {
      ok = flag(&o.reduced_motion);
    } else if (name == "--sound") {
      ok = take_value() && (SoundNamed(value, &o.sound) || bad("speaker, bell or off"));
    } else if (name == "--volume") {
      ok = take_value() && (VolumeNamed(value, &o.volume) || bad("a number from 0 to 100"));
    } else if (name == "--font") {
      ok = take_value() && (FontNamed(value, &o.font) || bad("vga or cga"));
    } else if (name == "--phosphor") {
      ok = take_value() && (PhosphorNamed(value, &o.phosphor) || bad("green, amber or white"));
    } else if (name == "--record") {
      ok = take_value() && (!value.empty() || bad("a file name"));
      if (ok) o.record_file = std::string(value);
    } else {
      *error = std::string(arg) + ": unknown option (try --help)";
      return false;
    }
    if (!ok) return false;
  }
  *out = o;
  return true;
}

HostChoice ChooseHost(HostChoice asked, bool in_terminal, bool has_display, bool window_built) {
  if (asked != HostChoice::kAuto) return asked;
  return !in_terminal && has_display && window_built ? HostChoice::kWindow : HostChoice::kTerminal;
}

std::string Usage(bool window_built) {
  std::string text =
      "Usage: talven [OPTION]...\n"
      "A card game for the PC text screen: place 25 cards in a 5 x 5 grid and score\n"
      "its twelve lines as poker hands.\n"
      "\n"
      "Where it runs:\n"
      "  --terminal         in this terminal (the default when started in one)\n"
      "  --window           in a window of its own, with the PC's fonts (the default\n"
      "                     when started with a display but no terminal)\n";
  if (!window_built) text += "                     (this build has no window)\n";
  text +=
      "\n"
      "Sound:\n"
      "  --sound=speaker    the PC speaker's tones on the sound card (the default);\n"
      "                     without an audio device, the terminal's bell instead\n"
      "  --sound=bell       one ring of the terminal's bell for each melody\n"
      "  --sound=off        silence\n"
      "  --volume=N         the speaker's level, 0 to 100 (default 50)\n"
      "\n"
      "The window:\n"
      "  --mono             the monochrome display (MDA font and attributes)\n"
      "  --phosphor=COLOUR  green (default), amber or white, with --mono\n"
      "  --font=cga         the 8 x 8 look of the colour graphics adapter\n"
      "  --pixel-perfect    whole-number scaling of the raw pixels, no 4:3 shape\n"
      "\n"
      "  --reduced-motion   windows appear whole at once, blinking text stays shown\n"
      "  --record FILE      append one line for each finished hand to FILE (JSON)\n"
      "  --help             show this text\n"
      "  --version          show the version\n"
      "An option's value may be joined to it or follow it: --sound=bell, --sound bell.\n"
      "\n"
      "Environment: TALVEN_SOUND (speaker, bell or off) and TALVEN_VOLUME set the\n"
      "sound as --sound and --volume do; the command line wins. NO_COLOR shows the\n"
      "monochrome display in the terminal.\n"
      "\n"
      "The all-time table is kept in TALVEN.HGH in the folder the game is started in.\n";
  return text;
}

}  // namespace hosts
