// talven_windowcheck: the window host without the game, the host check's
// pattern (tests/hostcheck/pattern.h) in a window, with talven's options.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "hostcheck/pattern.h"
#include "hosts/common/options.h"
#include "hosts/window/window.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  hosts::Options options;
  std::string error;
  if (!hosts::ParseOptions(args, nullptr, nullptr, &options, &error)) {
    std::fprintf(stderr, "talven_windowcheck: %s\n", error.c_str());
    return 2;
  }
  return hosts::window::RunInWindow(
      {[] { hostcheck::Check("window"); }, hostcheck::EndRunNow, [] { hostcheck::Closing("window"); }}, options);
}
