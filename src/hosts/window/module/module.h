// The window host as a module of its own (talven-window.so), which talven
// loads when a run is to be in a window: the terminal's game then maps none of
// SDL's libraries. The module takes the machine, the program and the hosts'
// common code from the program that loads it; this is what they agree on.
#pragma once

#include <cstddef>

#include "hosts/common/options.h"
#include "hosts/common/run_frame.h"

namespace hosts::window {

// The module's file name, and the names it gives its two symbols.
inline constexpr const char* kModuleFile = "talven-window.so";
inline constexpr const char* kModuleVersionSymbol = "talven_window_version";
inline constexpr const char* kModuleRunSymbol = "talven_window_run";

// talven_window_version: the version of the build the module comes from,
// which must be the program's own; a module of another build is refused.
// talven_window_run: RunInWindow's work; sizes are sizeof(Program) and
// sizeof(Options) as the program knows them.
using ModuleRun = int (*)(const Program* program, std::size_t program_size, const Options* options,
                          std::size_t options_size);

}  // namespace hosts::window
