// What the window module offers the program that loads it (module.h).
#include <cstdio>

#include "hosts/window/module/module.h"
#include "hosts/window/window.h"
#include "version.h"

extern "C" {

// In C++ a const at namespace scope is private to its file, even inside extern "C"; this
// declaration makes it external, so that dlsym can find it.
[[gnu::visibility("default")]] extern const char talven_window_version[];
const char talven_window_version[] = TALVEN_VERSION;

[[gnu::visibility("default")]] int talven_window_run(const hosts::Program* program, std::size_t program_size,
                                                     const hosts::Options* options, std::size_t options_size) {
  // Checked before either pointer is read: two builds with the same version string can still
  // differ in these structs.
  if (program_size != sizeof(hosts::Program) || options_size != sizeof(hosts::Options)) {
    std::fputs("talven: the window's module belongs to another build of talven\n", stderr);
    return hosts::window::kStatusNoWindow;
  }
  return hosts::window::RunInWindow(*program, *options);
}

}  // extern "C"
