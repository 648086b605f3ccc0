// The window host for talven: its module, loaded from beside the program (a
// build folder) or from the library folder of an installation, at the first
// run in a window.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hosts/window/module/module.h"
#include "hosts/window/window.h"
#include "version.h"

namespace hosts::window {

namespace {

// The folder this program was started from, with its final '/'; empty when
// unknown.
std::string ProgramFolder() {
  std::vector<char> path(4096);
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<size_t>(n) >= path.size()) return {};
  std::string folder(path.data(), static_cast<size_t>(n));
  return folder.substr(0, folder.rfind('/') + 1);
}

// The module's run, or null with the reason in *error.
ModuleRun LoadModule(std::string* error) {
  const std::string folder = ProgramFolder();
  if (folder.empty()) {
    *error = "cannot find the window's module: where is this program?";
    return nullptr;
  }
  void* module = nullptr;
  std::string tried;
  for (const std::string& path : {folder + kModuleFile, folder + TALVEN_MODULE_FOLDER + "/" + kModuleFile}) {
    if (access(path.c_str(), F_OK) != 0) {
      tried += (tried.empty() ? "" : " or ") + path;
      continue;
    }
    // Kept for the life of the process: SDL's threads and exit handlers live in it.
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* why = dlerror();
      *error = "cannot load the window (" + std::string(why != nullptr ? why : path) + ")";
      return nullptr;
    }
    const auto* version = static_cast<const char*>(dlsym(module, kModuleVersionSymbol));
    if (version == nullptr || std::strcmp(version, TALVEN_VERSION) != 0) {
      *error = "the window's module " + path + " belongs to another version of talven";
      return nullptr;
    }
    auto run = reinterpret_cast<ModuleRun>(dlsym(module, kModuleRunSymbol));
    if (run == nullptr) *error = "the window's module " + path + " has no way in";
    return run;
  }
  *error = "the window's module is missing (" + tried + ")";
  return nullptr;
}

}  // namespace

bool WindowBuilt() { return true; }

int RunInWindow(const Program& program, const Options& options) {
  std::string error;
  const ModuleRun run = LoadModule(&error);
  if (run == nullptr) {
    std::fprintf(stderr, "talven: %s\n", error.c_str());
    return kStatusNoWindow;
  }
  return run(&program, sizeof(Program), &options, sizeof(Options));
}

}  // namespace hosts::window
