// talven: the game, in this terminal or in a window of its own.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/talven.h"
#include "hosts/common/data_folder.h"
#include "hosts/common/options.h"
#include "hosts/record/record.h"
#include "hosts/terminal/terminal.h"
#include "hosts/window/window.h"
#include "version.h"

namespace {

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
}

// The game in its host with --record's observer around it; a record that
// could not be written is told once, with the problems the host tells at the
// end (on standard error, and in the window's message box).
int RunRecording(const hosts::Options& options, hosts::HostChoice host) {
  hosts::HandRecorder recorder(options.record_file);
  const hosts::Program game{talven::Main, talven::EndRunNow, talven::ShowClosingScreen, [&recorder] {
                              const std::string line = recorder.FailureLine();
                              return line.empty() ? std::vector<std::string>{} : std::vector<std::string>{line};
                            }};
  return host == hosts::HostChoice::kWindow ? hosts::window::RunInWindow(game, options)
                                            : hosts::terminal::RunInTerminal(game, options);
}

// --data-folder: the table's folder becomes the current one; a record's file
// named from the folder the game was started in stays there.
bool UseDataFolder(hosts::Options* options, std::string* error) {
  const std::string folder = hosts::DataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (folder.empty()) {
    *error = "--data-folder: neither XDG_DATA_HOME nor HOME is an absolute path";
    return false;
  }
  if (!options->record_file.empty() && options->record_file[0] != '/') {
    char* here = getcwd(nullptr, 0);
    if (here == nullptr) {
      *error = "--record " + options->record_file + ": the current folder has no name";
      return false;
    }
    options->record_file = std::string(here) + "/" + options->record_file;
    std::free(here);
  }
  return hosts::EnterFolder(folder, error);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  hosts::Options options;
  std::string error;
  if (!hosts::ParseOptions(args, std::getenv(hosts::kSoundVariable), std::getenv(hosts::kVolumeVariable), &options,
                           &error)) {
    std::fprintf(stderr, "talven: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(hosts::Usage(hosts::window::WindowBuilt()).c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("talven %s\n", TALVEN_VERSION);
    return 0;
  }
  if (options.data_folder && !UseDataFolder(&options, &error)) {
    std::fprintf(stderr, "talven: %s\n", error.c_str());
    return 2;
  }
  const bool in_terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  const bool has_display = Set("DISPLAY") || Set("WAYLAND_DISPLAY");
  return RunRecording(options, hosts::ChooseHost(options.host, in_terminal, has_display, hosts::window::WindowBuilt()));
}
