/*
 * Splits text at line feeds, drops one carriage return from a line's end, and keeps the first of
 * equal non-empty lines in order.
 */
#include "hosts/common/problem_lines.h"

#include <algorithm>

namespace hosts {

std::vector<std::string> ProblemLines(std::string_view standard_error) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < standard_error.size()) {
    size_t end = standard_error.find('\n', start);
    if (end == std::string_view::npos) end = standard_error.size();
    std::string line(standard_error.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
    // After a last line without a line feed this is size + 1, which ends the loop.
    start = end + 1;
  }
  return lines;
}

}  // namespace hosts
