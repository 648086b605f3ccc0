// talven-expert: the expert player on the command line.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstring>
#include <ctime>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tools/expert/cli.h"

int main(int argc, char** argv) {
  expert_tool::Environment env;
  env.stderr_is_terminal = isatty(STDERR_FILENO) == 1;
  env.cores = static_cast<int>(std::thread::hardware_concurrency());
  if (env.cores < 1) env.cores = 1;
  // Only the character set is taken from the locale: numbers keep their points.
  std::setlocale(LC_CTYPE, "");
  env.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  env.pick_seed = [] {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32 | device()) % 1000000000000ull;
  };
  env.today = [] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[16] = "01-01-2000";
    if (localtime_r(&now, &local)) std::strftime(text, sizeof text, "%m-%d-%Y", &local);
    return std::string(text);
  };
  // A write past the file-size limit fails (EFBIG) instead of ending the run.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return expert_tool::RunCli(args, env, std::cout, std::cerr);
}
