/*
 * Turns the environment's settings and the command line into one Options value, or into a one-line
 * error. ParseOptions starts from the defaults, applies the two environment variables, then walks
 * the arguments from left to right; each is split at its equals sign, looked up in a table of
 * rules and applied by that rule's function. Later settings overwrite earlier ones, which is how
 * the command line wins over the environment. ChooseHost then settles where to run when no option
 * said so, and Usage builds the help text.
 */
#include "hosts/common/options.h"

#include <charconv>

namespace hosts {

namespace {

// Like the three parsers after it, this writes *out only for a value it accepts, so a refused one
// leaves the setting alone.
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
  // The whole text must be a number: "50%" stops at the percent sign and is refused, as are an
  // empty text and one too large for an int. "-5" parses but falls to the range test.
  if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > 100) return false;
  *out = value;
  return true;
}

bool FontNamed(std::string_view name, FontChoice* out) {
  // "native" is taken as a second name for "vga", though the error message offers only vga and
  // cga.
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

// One option of the command line: its name, whether it takes a value, and
// how it sets the options (false for a value it does not take, which
// `expected` then names).
struct OptionRule {
  // The name with its dashes, compared whole: a shortened option is not recognised.
  std::string_view name;
  bool takes_value;
  // A plain function pointer, so the functions in the table cannot capture anything; they reach
  // the settings only through o.
  bool (*apply)(std::string_view value, Options* o);
  // Null for the options without a value. That is sound only while their apply returns true,
  // because the text is joined to the error message when apply returns false.
  const char* expected;
};

// An assignment to a bool yields true, which doubles as the success result. The host options set
// an enum, so they need the comma and a separate true.
constexpr OptionRule kOptionRules[] = {
    {"-h", false, [](std::string_view, Options* o) { return o->help = true; }, nullptr},
    {"--help", false, [](std::string_view, Options* o) { return o->help = true; }, nullptr},
    {"--version", false, [](std::string_view, Options* o) { return o->version = true; }, nullptr},
    {"--terminal", false, [](std::string_view, Options* o) { return (o->host = HostChoice::kTerminal), true; },
     nullptr},
    {"--window", false, [](std::string_view, Options* o) { return (o->host = HostChoice::kWindow), true; }, nullptr},
    {"--mono", false, [](std::string_view, Options* o) { return o->mono = true; }, nullptr},
    {"--data-folder", false, [](std::string_view, Options* o) { return o->data_folder = true; }, nullptr},
    {"--pixel-perfect", false, [](std::string_view, Options* o) { return o->pixel_perfect = true; }, nullptr},
    {"--reduced-motion", false, [](std::string_view, Options* o) { return o->reduced_motion = true; }, nullptr},
    {"--sound", true, [](std::string_view v, Options* o) { return SoundNamed(v, &o->sound); }, "speaker, bell or off"},
    {"--volume", true, [](std::string_view v, Options* o) { return VolumeNamed(v, &o->volume); },
     "a number from 0 to 100"},
    {"--font", true, [](std::string_view v, Options* o) { return FontNamed(v, &o->font); }, "vga or cga"},
    {"--phosphor", true, [](std::string_view v, Options* o) { return PhosphorNamed(v, &o->phosphor); },
     "green, amber or white"},
    {"--record", true,
     [](std::string_view v, Options* o) {
       // The view points into the argument, so the name is copied to a string. An empty one is
       // stored too, but the false below makes ParseOptions drop the whole result.
       o->record_file = std::string(v);
       return !v.empty();
     },
     "a file name"},
};

const OptionRule* RuleNamed(std::string_view name) {
  for (const OptionRule& rule : kOptionRules)
    if (rule.name == name) return &rule;
  return nullptr;
}

// "--name=value" as its name and value; anything else is a name alone.
struct Argument {
  std::string_view name, value;
  // Tells "--sound=" from "--sound": the first has an empty value, which is refused, the second
  // takes the next argument.
  bool has_value = false;
};
Argument Split(std::string_view arg) {
  // Only the first equals sign splits, so "--record=a=b.json" keeps "a=b.json" as its value. An
  // argument without two leading dashes stays whole.
  const size_t eq = arg.find('=');
  if (arg.substr(0, 2) != "--" || eq == std::string_view::npos) return {arg, {}, false};
  return {arg.substr(0, eq), arg.substr(eq + 1), true};
}

// The environment's settings, which the command line may override.
bool FromEnvironment(const char* sound_variable, const char* volume_variable, Options* o, std::string* error) {
  // A variable that is unset or empty keeps the default. A bad value ends the parse before the
  // arguments are read, even if one of them would have overridden it.
  if (sound_variable && *sound_variable && !SoundNamed(sound_variable, &o->sound)) {
    *error = std::string(kSoundVariable) + "=" + sound_variable + ": expected speaker, bell or off";
    return false;
  }
  if (volume_variable && *volume_variable && !VolumeNamed(volume_variable, &o->volume)) {
    *error = std::string(kVolumeVariable) + "=" + volume_variable + ": expected a number from 0 to 100";
    return false;
  }
  return true;
}

}  // namespace

bool ParseOptions(const std::vector<std::string_view>& args, const char* sound_variable, const char* volume_variable,
                  Options* out, std::string* error) {
  // Settings gather in a local copy, and *out is written only once everything has been accepted;
  // after a failure it is unchanged and *error holds the reason.
  Options o;
  if (!FromEnvironment(sound_variable, volume_variable, &o, error)) return false;
  for (size_t i = 0; i < args.size(); ++i) {
    Argument a = Split(args[i]);
    const OptionRule* rule = RuleNamed(a.name);
    if (!rule) {
      *error = std::string(args[i]) + ": unknown option (try --help)";
      return false;
    }
    if (!rule->takes_value && a.has_value) {
      *error = std::string(a.name) + " takes no value";
      return false;
    }
    // --name value, for the options that take one.
    if (rule->takes_value && !a.has_value) {
      if (i + 1 >= args.size()) {
        *error = std::string(a.name) + ": needs a value";
        return false;
      }
      // Stepping i here keeps the value from being read as an option itself. The next argument is
      // taken whatever it looks like: "--record --mono" records to a file named "--mono".
      a.value = args[++i];
    }
    if (!rule->apply(a.value, &o)) {
      *error = std::string(a.name) + "=" + std::string(a.value) + ": expected " + rule->expected;
      return false;
    }
  }
  *out = o;
  return true;
}

HostChoice ChooseHost(HostChoice asked, bool in_terminal, bool has_display, bool window_built) {
  // An explicit choice is returned untested, even a window in a build that has none; RunInWindow
  // there prints a message and returns a status.
  if (asked != HostChoice::kAuto) return asked;
  // The window needs all three conditions; if one fails, the terminal is the fallback, even when
  // the run was not started in one.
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
  // The text is built in two parts so that this note can follow the --window entry, indented to
  // line up with its description.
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
      "  --data-folder      keep the all-time table in $XDG_DATA_HOME/talven\n"
      "                     (~/.local/share/talven), as the desktop's menu does\n"
      "  --help             show this text\n"
      "  --version          show the version\n"
      "An option's value may be joined to it or follow it: --sound=bell, --sound bell.\n"
      "\n"
      "Environment: TALVEN_SOUND (speaker, bell or off) and TALVEN_VOLUME set the\n"
      "sound as --sound and --volume do; the command line wins. NO_COLOR shows the\n"
      "monochrome display in the terminal.\n"
      "\n"
      "The all-time table is kept in TALVEN.HGH in the folder the game is started in,\n"
      "or with --data-folder in the data folder, made on first use.\n";
  return text;
}

}  // namespace hosts
