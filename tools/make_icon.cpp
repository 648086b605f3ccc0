// make_icon: writes the program's icon as PNG files for the desktop's menu,
// one a size: make_icon OUTPUT_DIR SCALE... gives OUTPUT_DIR/talven-N.png, N
// the icon's size in pixels.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hosts/common/icon.h"
#include "hosts/common/png.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: make_icon OUTPUT_DIR SCALE...\n", stderr);
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const int scale = std::atoi(argv[i]);
    if (scale < 1) {
      std::fprintf(stderr, "make_icon: bad scale %s\n", argv[i]);
      return 2;
    }
    const std::string path = std::string(argv[1]) + "/talven-" + std::to_string(hosts::kIconDots * scale) + ".png";
    if (!hosts::WritePng(path, hosts::MakeIcon(scale))) {
      std::fprintf(stderr, "make_icon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
