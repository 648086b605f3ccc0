// What the window module offers the program that loads it (module.h).
#include "hosts/window/module/module.h"
#include "hosts/window/window.h"
#include "version.h"

extern "C" {

[[gnu::visibility("default")]] extern const char talven_window_version[];
const char talven_window_version[] = TALVEN_VERSION;

[[gnu::visibility("default")]] int talven_window_run(const std::function<void()>* entry,
                                                     const std::function<void()>* end_run_now,
                                                     const hosts::Options* options, std::size_t options_size) {
  if (options_size != sizeof(hosts::Options)) return hosts::window::kStatusNoWindow;
  return hosts::window::RunInWindow(*entry, *end_run_now, *options);
}

}  // extern "C"
