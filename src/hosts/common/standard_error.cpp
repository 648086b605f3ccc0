/*
 * Gathers the written bytes unsplit in one string and cuts them into lines only on request, so a
 * line may span several writes.
 */
#include "hosts/common/standard_error.h"

#include <algorithm>
#include <string_view>

namespace hosts {

void StandardError::Write(const uint8_t* bytes, uint16_t count) {
  if (count > 0) written_.append(reinterpret_cast<const char*>(bytes), count);
}

std::vector<std::string> StandardError::Lines() const {
  const std::string_view all = written_;
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    std::string line(all.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Searching the lines kept so far preserves first-seen order: a, b, a gives a, b.
    if (!line.empty() && std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace hosts
