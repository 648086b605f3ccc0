// talven: the game, in this terminal or in a window of its own.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/talven.h"
#include "hosts/common/options.h"
#include "hosts/common/record.h"
#include "hosts/terminal/terminal.h"
#include "version.h"

namespace {

// The game in the terminal with --record's observer around it; a record that
// could not be written is told once, after the terminal is given back.
int RunRecording(const hosts::Options& options) {
  hosts::HandRecorder recorder(options.record_file);
  const int status = hosts::terminal::RunInTerminal(talven::Main, talven::EndRunNow, options);
  recorder.ReportFailure(stderr);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  hosts::Options options;
  std::string error;
  if (!hosts::ParseOptions(args, std::getenv(hosts::kSoundVariable), std::getenv(hosts::kVolumeVariable),
                           &options, &error)) {
    std::fprintf(stderr, "talven: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(hosts::Usage(false).c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("talven %s\n", TALVEN_VERSION);
    return 0;
  }
  if (options.host == hosts::HostChoice::kWindow) {
    std::fputs("talven: this build has no window\n", stderr);
    return 2;
  }
  return RunRecording(options);
}
