// talven: the game on this terminal.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/talven.h"
#include "hosts/common/options.h"
#include "hosts/common/record.h"
#include "hosts/terminal/terminal.h"

namespace {

// The game with --record's observer around it; a failing record is told at exit.
int PlayRecording(const std::string& record_file) {
  hosts::HandRecorder recorder(record_file);
  const int status = hosts::terminal::RunInTerminal(talven::Main, talven::EndRunNow);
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
  return PlayRecording(options.record_file);
}
