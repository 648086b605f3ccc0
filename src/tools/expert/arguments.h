// The command line after the command's name: options as --name=value or
// --name value, flags as --name, and the rest in order. "--" ends the options.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace expert_tool {

struct KnownOption {
  std::string name;  // with its dashes: "--deals"
  bool takes_value;
};

struct Arguments {
  std::map<std::string, std::string> values;
  std::set<std::string> flags;
  std::vector<std::string> positional;
  bool Has(const std::string& name) const { return values.count(name) || flags.count(name); }
};

// False with a message naming the bad argument.
bool ParseArguments(const std::vector<std::string>& args, const std::vector<KnownOption>& known, Arguments& out,
                    std::string& error);

// A whole number in [low, high] from option name, or fallback when absent (no
// fallback: the option is required). False with the reason.
bool WholeNumber(const Arguments& a, const std::string& name, uint64_t low, uint64_t high,
                 std::optional<uint64_t> fallback, uint64_t& out, std::string& error);

}  // namespace expert_tool
