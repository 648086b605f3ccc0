// The disk's standard error device (handle 2): it takes what the program
// writes there, and gives it back as the lines a host shows after the run:
// one a line, without line ends, each only once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hosts {

class StandardError {
 public:
  // A write of count bytes; all of them are taken.
  void Write(const uint8_t* bytes, uint16_t count);
  std::vector<std::string> Lines() const;

 private:
  std::string written_;
};

}  // namespace hosts
