// The terminal host of a build without ncursesw: there is none, and it says so.
#include <cstdio>

#include "hosts/terminal/terminal.h"

namespace hosts::terminal {

int RunInTerminal(const Program&, const Options&) {
  std::fputs("talven: this build has no terminal\n", stderr);
  return kStatusNotATerminal;
}

}  // namespace hosts::terminal
