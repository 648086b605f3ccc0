// The command line of talven-expert: play, rate and learn.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace expert_tool {

struct Environment {
  bool stderr_is_terminal = false;                                   // draw progress bars
  int cores = 1;                                                     // the default number of threads
  bool utf8 = false;                                                 // the terminal takes UTF-8: suit symbols
  std::function<uint64_t()> pick_seed = [] { return uint64_t{1}; };  // a seed when none is given
  std::function<std::string()> today = [] { return std::string("01-01-2000"); };  // mm-dd-yyyy, for a record
};

// args without the program's name. Returns the exit status: 0, 1 for a file
// that cannot be used, 2 for a bad command line.
int RunCli(const std::vector<std::string>& args, const Environment& env, std::ostream& out, std::ostream& err);

}  // namespace expert_tool
