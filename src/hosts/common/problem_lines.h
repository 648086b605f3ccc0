// What the program wrote to the disk's standard error device, as the lines a
// host shows after the run: one a line, without line ends, each only once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hosts {

std::vector<std::string> ProblemLines(std::string_view standard_error);

}  // namespace hosts
