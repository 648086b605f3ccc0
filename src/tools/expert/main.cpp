// talven-expert: the expert player on the command line.
#include <unistd.h>

#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "tools/expert/cli.h"

int main(int argc, char** argv) {
  expert_tool::Environment env;
  env.stderr_is_terminal = isatty(STDERR_FILENO) == 1;
  env.cores = static_cast<int>(std::thread::hardware_concurrency());
  if (env.cores < 1) env.cores = 1;
  const std::vector<std::string> args(argv + 1, argv + argc);
  return expert_tool::RunCli(args, env, std::cout, std::cerr);
}
