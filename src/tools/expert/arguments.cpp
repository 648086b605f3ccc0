/*
 * Sorts a command line into values, flags and positional arguments by a list of known options,
 * then reads whole numbers out of the values. ParseArguments fills a local and moves it to out at
 * the very end, so a failed parse leaves out as it was.
 */
#include "tools/expert/arguments.h"

#include <charconv>

namespace expert_tool {

bool ParseArguments(const std::vector<std::string>& args, const std::vector<KnownOption>& known, Arguments& out,
                    std::string& error) {
  Arguments a;
  bool options = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A single dash, -h and an empty string are too short to be options and become positional, as
    // does everything after a bare "--".
    if (!options || arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      if (options && arg == "--") {
        options = false;
        continue;
      }
      a.positional.push_back(arg);
      continue;
    }
    const size_t eq = arg.find('=');
    // Without '=' eq is npos and the whole argument is the name. The first '=' splits, so
    // --output=a=b has the value a=b.
    const std::string name = arg.substr(0, eq);
    const KnownOption* option = nullptr;
    for (const KnownOption& s : known)
      if (s.name == name) option = &s;
    if (!option) {
      error = "unknown option " + name;
      return false;
    }
    if (!option->takes_value) {
      if (eq != std::string::npos) {
        error = name + " takes no value";
        return false;
      }
      a.flags.insert(name);
    } else if (eq != std::string::npos) {
      a.values[name] = arg.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like: --output --json stores --json as the
      // value.
      a.values[name] = args[++i];
    } else {
      error = name + " needs a value";
      return false;
    }
  }
  out = std::move(a);
  return true;
}

bool WholeNumber(const Arguments& a, const std::string& name, uint64_t low, uint64_t high,
                 std::optional<uint64_t> fallback, uint64_t& out, std::string& error) {
  const auto it = a.values.find(name);
  if (it == a.values.end()) {
    if (!fallback) {
      error = name + " is required";
      return false;
    }
    // The fallback is not held to low and high, so a caller can pass a value outside them to mean
    // "absent".
    out = *fallback;
    return true;
  }
  const std::string& text = it->second;
  uint64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The end check refuses trailing text: in 12x the number stops at x. A number too big for 64
  // bits sets ec.
  if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) {
    error = name + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ", not \"" +
            text + "\"";
    return false;
  }
  out = v;
  return true;
}

}  // namespace expert_tool
