// talven_key_probe WINDOW [COUNT]: key to picture in a window on this X
// display. Types COUNT letters (a and b in turn, 50 unless told) as a keyboard
// does (the XTest extension, loaded at run time) at the focused window, and
// for each measures the time until the window's pixels on text row 21 of its
// 4:3 picture (where the host check shows the last key) change, polling the
// server. Prints the median and the worst in milliseconds.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using FakeKey = int (*)(Display*, unsigned int, Bool, unsigned long);

double NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The pixels of one rectangle of the window.
std::vector<char> Grab(Display* d, Window w, int x, int y, int width, int height) {
  XImage* image = XGetImage(d, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                            ZPixmap);
  if (image == nullptr) return {};
  std::vector<char> bytes(image->data, image->data + static_cast<size_t>(image->bytes_per_line) * height);
  XDestroyImage(image);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: talven_key_probe WINDOW [COUNT]\n", stderr);
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const int count = argc > 2 ? std::atoi(argv[2]) : 50;
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fputs("talven_key_probe: no display\n", stderr);
    return 1;
  }
  void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
  const auto fake_key = xtst ? reinterpret_cast<FakeKey>(dlsym(xtst, "XTestFakeKeyEvent")) : nullptr;
  if (fake_key == nullptr) {
    std::fputs("talven_key_probe: no XTest library (libxtst6)\n", stderr);
    return 1;
  }
  XWindowAttributes a;
  if (XGetWindowAttributes(d, window, &a) == 0) return 1;
  // Text row 21 (of 25), columns 1 to 40, of a 4:3 picture centred in the window.
  int shown_w = a.width, shown_h = a.width * 3 / 4;
  if (shown_h > a.height) {
    shown_h = a.height;
    shown_w = a.height * 4 / 3;
  }
  const int x = (a.width - shown_w) / 2, y = (a.height - shown_h) / 2 + 20 * shown_h / 25;
  const int width = shown_w / 2, height = shown_h / 25;

  std::vector<double> ms;
  const KeyCode keys[] = {XKeysymToKeycode(d, XK_a), XKeysymToKeycode(d, XK_b)};
  for (int i = 0; i < count; ++i) {
    const std::vector<char> before = Grab(d, window, x, y, width, height);
    const double t0 = NowMs();
    fake_key(d, keys[i % 2], True, 0);
    XFlush(d);
    double t1 = t0;
    bool changed = false;
    while (!changed && (t1 = NowMs()) - t0 < 1000) changed = Grab(d, window, x, y, width, height) != before;
    fake_key(d, keys[i % 2], False, 0);
    XSync(d, False);
    if (!changed) {
      std::fprintf(stderr, "talven_key_probe: key %d changed nothing within a second\n", i + 1);
      return 1;
    }
    ms.push_back(t1 - t0);
    // Let the window settle before the next key.
    timespec pause{0, 20'000'000};
    nanosleep(&pause, nullptr);
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%.3f ms median, %.3f ms worst of %d keys\n", ms[ms.size() / 2], ms.back(), count);
  XCloseDisplay(d);
  return 0;
}
