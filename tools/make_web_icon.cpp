// make_web_icon: the program's icon (hosts/common/icon.h) as SVG on standard
// output, for the page and its web app manifest: one square a dot, merged
// into runs along each row, sharp at any size and a few hundred bytes.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "hosts/common/icon.h"

int main() {
  const hosts::Picture icon = hosts::MakeIcon(1, hosts::PixelFormat::kArgb8888);
  // One path per colour; transparent dots are left out.
  std::map<uint32_t, std::string> paths;
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width;) {
      const uint32_t argb = icon.pixels[static_cast<size_t>(y * icon.width + x)];
      int run = 1;
      while (x + run < icon.width && icon.pixels[static_cast<size_t>(y * icon.width + x + run)] == argb) ++run;
      if ((argb >> 24) != 0)
        paths[argb] += "M" + std::to_string(x) + " " + std::to_string(y) + "h" + std::to_string(run) + "v1h-" +
                       std::to_string(run) + "z";
      x += run;
    }
  }
  std::printf("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %d %d\" shape-rendering=\"crispEdges\">\n",
              icon.width, icon.height);
  for (const auto& [argb, path] : paths)
    std::printf("<path fill=\"#%06x\" d=\"%s\"/>\n", static_cast<unsigned>(argb & 0xFFFFFF), path.c_str());
  std::printf("</svg>\n");
  return 0;
}
