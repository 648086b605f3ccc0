// Xlib's handlers are the process's: two windows' watches at once (the tests
// and benchmarks open several windows) leave them to the first, and stopping
// the watches in either order leaves Xlib's own handlers.
#include "hosts/window/lost_display.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

using hosts::window::DisplayWatch;
using ErrorHandler = int (*)(void*, void*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

void LastWord() {}

TEST(DisplayWatch, TwoWatchesStopInEitherOrder) {
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
  if (x11 == nullptr) GTEST_SKIP() << "no libX11.so.6";
  const auto set = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler"));
  ASSERT_NE(set, nullptr);
  const ErrorHandler xlibs = set(nullptr);  // Xlib's own: setting none puts it back
  set(xlibs);
  for (const bool first_stops_first : {true, false}) {
    SCOPED_TRACE(first_stops_first ? "first stopped first" : "second stopped first");
    DisplayWatch first, second;
    first.Arm(LastWord);
    const ErrorHandler armed = set(nullptr);
    set(armed);
    EXPECT_NE(armed, xlibs);
    second.Arm(LastWord);
    const ErrorHandler both = set(nullptr);
    set(both);
    EXPECT_EQ(both, armed) << "the second watch took the handler";
    if (first_stops_first) {
      first.Stop();
      second.Stop();
    } else {
      second.Stop();
      const ErrorHandler still = set(nullptr);
      set(still);
      EXPECT_EQ(still, armed) << "the second watch's stop let the first's handler go";
      first.Stop();
    }
    const ErrorHandler after = set(nullptr);
    set(after);
    EXPECT_EQ(after, xlibs);
  }
  dlclose(x11);
}

}  // namespace
