// talven_window_shot FILE.xwd [--look=vga|mda|cga] [--png=OUT.png] [--pixel=X,Y]
// [--colours] [--shape]: with --pixel, prints that pixel's colour as RRGGBB;
// with --colours, every colour of the picture, one a line. Otherwise reads a
// screenshot of the window (xwd -id) taken with --pixel-perfect (with
// --shape: in the monitor's shape, at a size whose steps keep the middle
// pixel of every dot its own, such as 1440 x 1080) and tells the
// screen it shows, cell by cell, matched against the font table: the 25 rows
// as UTF-8 text, an empty line, then the 25 rows of attributes, two hex digits
// a cell ("?" for a colour that is not one of the 16). A cell of one colour is
// a blank when that colour is the commonest of such cells on the screen (the
// background), a full block otherwise; its unknown half of the attribute is
// ".". A cell no glyph matches (the cursor's) shows as "?".
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hosts/common/cp437.h"
#include "hosts/common/palette.h"
#include "hosts/common/png.h"
#include "hosts/common/raster.h"
#include "hosts/window/layout.h"

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
  uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

uint32_t Big32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24 | static_cast<uint8_t>(b[at + 1]) << 16 |
         static_cast<uint8_t>(b[at + 2]) << 8 | static_cast<uint8_t>(b[at + 3]);
}

int Shift(uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++s;
  return s;
}

// An XWD file of a true-colour window, 24 or 32 bits a pixel.
std::optional<Image> ReadXwd(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 100) {
    *error = "not an XWD file";
    return std::nullopt;
  }
  const auto field = [&](int n) { return Big32(b, 4 * static_cast<size_t>(n)); };
  const uint32_t header_size = field(0), format = field(2), width = field(4), height = field(5), byte_order = field(7),
                 bits_per_pixel = field(11), bytes_per_line = field(12), red_mask = field(14), green_mask = field(15),
                 blue_mask = field(16), ncolors = field(19);
  if (field(1) != 7 || format != 2 || (bits_per_pixel != 32 && bits_per_pixel != 24)) {
    *error = "not a true-colour XWD file";
    return std::nullopt;
  }
  const size_t data = header_size + 12 * static_cast<size_t>(ncolors);
  if (b.size() < data + static_cast<size_t>(bytes_per_line) * height) {
    *error = "XWD file cut short";
    return std::nullopt;
  }
  Image image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  const int bytes = static_cast<int>(bits_per_pixel / 8);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const size_t at = data + static_cast<size_t>(y) * bytes_per_line + static_cast<size_t>(x) * bytes;
      uint32_t v = 0;
      for (int i = 0; i < bytes; ++i) {
        const uint32_t byte = static_cast<uint8_t>(b[at + i]);
        v |= byte_order == 0 ? byte << (8 * i) : byte << (8 * (bytes - 1 - i));
      }
      const uint32_t r = (v & red_mask) >> Shift(red_mask), g = (v & green_mask) >> Shift(green_mask),
                     bl = (v & blue_mask) >> Shift(blue_mask);
      image.rgb.push_back(r << 16 | g << 8 | bl);
    }
  }
  return image;
}

int PaletteIndex(uint32_t rgb) {
  for (int i = 0; i < 16; ++i)
    if (hosts::kVgaPalette[i] == rgb) return i;
  return -1;
}

std::string Hex(int v) {
  static const char digits[] = "0123456789ABCDEF";
  return v < 0 ? "?" : std::string(1, digits[v]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: talven_window_shot FILE.xwd [--look=vga|mda|cga] [--png=OUT.png]\n", stderr);
    return 2;
  }
  hosts::Look look = hosts::Look::kVga;
  std::string png;
  int pixel_x = -1, pixel_y = -1;
  bool list_colours = false, shape = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--look=mda") look = hosts::Look::kMda;
    else if (arg == "--look=cga") look = hosts::Look::kCga;
    else if (arg.rfind("--png=", 0) == 0) png = arg.substr(6);
    else if (arg == "--colours") list_colours = true;
    else if (arg == "--shape") shape = true;
    else if (arg.rfind("--pixel=", 0) == 0) std::sscanf(arg.c_str() + 8, "%d,%d", &pixel_x, &pixel_y);
  }
  std::string error;
  const std::optional<Image> image = ReadXwd(argv[1], &error);
  if (!image) {
    std::fprintf(stderr, "talven_window_shot: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!png.empty()) {
    hosts::Picture p;
    p.width = image->width;
    p.height = image->height;
    for (uint32_t rgb : image->rgb) p.pixels.push_back(0xFF000000u | rgb);
    hosts::WritePng(png, p);
  }

  if (pixel_x >= 0) {
    if (pixel_x >= image->width || pixel_y < 0 || pixel_y >= image->height) return 1;
    std::printf("%06X\n", image->At(pixel_x, pixel_y));
    return 0;
  }

  if (list_colours) {
    for (uint32_t rgb : std::set<uint32_t>(image->rgb.begin(), image->rgb.end())) std::printf("%06X\n", rgb);
    return 0;
  }

  const hosts::LookGeometry g = hosts::GeometryOf(look);
  const int cell_lines = g.cell_height * g.line_repeat;
  const hosts::window::Layout layout = hosts::LayOutPicture({g.width(), g.height()}, {image->width, image->height},
                                                            !shape);
  const hosts::Rect& box = layout.picture;
  // A dot of the picture: the middle pixel of the pixels it covers.
  const auto dot = [&](int x, int y) -> uint32_t {
    const int px = box.x + static_cast<int>((2LL * x + 1) * box.width / (2LL * g.width()));
    const int py = box.y + static_cast<int>((2LL * y + 1) * box.height / (2LL * g.height()));
    if (px < 0 || py < 0 || px >= image->width || py >= image->height) return 0;
    return image->At(px, py);
  };

  const auto cell_at = [&](int row, int col, std::vector<uint32_t>& cell, std::set<uint32_t>& colours) {
    cell.clear();
    colours.clear();
    for (int y = 0; y < cell_lines; ++y)
      for (int x = 0; x < g.cell_width; ++x) {
        cell.push_back(dot(col * g.cell_width + x, row * cell_lines + y));
        colours.insert(cell.back());
      }
  };
  std::vector<uint32_t> cell;
  std::set<uint32_t> colours;
  std::map<uint32_t, int> plain;  // cells of one colour, by colour
  for (int row = 0; row < pc::kRows; ++row)
    for (int col = 0; col < pc::kColumns; ++col) {
      cell_at(row, col, cell, colours);
      if (colours.size() == 1) ++plain[*colours.begin()];
    }
  const uint32_t background = plain.empty()
                                  ? 0
                                  : std::max_element(plain.begin(), plain.end(), [](const auto& a, const auto& b) {
                                      return a.second < b.second;
                                    })->first;

  std::string text, attrs;
  for (int row = 0; row < pc::kRows; ++row) {
    for (int col = 0; col < pc::kColumns; ++col) {
      cell_at(row, col, cell, colours);
      if (colours.size() == 1) {
        const uint32_t c = *colours.begin();
        if (c == background) {
          text += ' ';
          attrs += Hex(PaletteIndex(c)) + ".";
        } else {
          hosts::AppendUtf8(text, hosts::Cp437ToUnicode(0xDB));
          attrs += "." + Hex(PaletteIndex(c));
        }
        continue;
      }
      // The first code whose dots split the cell into its two colours.
      int found = -1;
      uint32_t fg = 0, bg = 0;
      if (colours.size() == 2) {
        const uint32_t a = *colours.begin(), b = *colours.rbegin();
        for (int k = 0; k < 256 && found < 0; ++k) {
          const auto code = static_cast<uint8_t>((k + 0x20) & 0xFF);  // printable codes first
          const uint8_t* rows = hosts::GlyphRows(look, code);
          for (const auto& [f, bk] : {std::pair{a, b}, std::pair{b, a}}) {
            bool match = true;
            for (int y = 0; y < cell_lines && match; ++y) {
              const uint32_t dots = hosts::GlyphDots(code, rows[y / g.line_repeat], g.cell_width);
              for (int x = 0; x < g.cell_width && match; ++x) {
                const bool lit = (dots >> (g.cell_width - 1 - x)) & 1;
                match = cell[static_cast<size_t>(y) * g.cell_width + x] == (lit ? f : bk);
              }
            }
            if (match) {
              found = code;
              fg = f;
              bg = bk;
              break;
            }
          }
        }
      }
      if (found < 0) {
        text += '?';
        attrs += "??";
        continue;
      }
      hosts::AppendUtf8(text, hosts::Cp437ToUnicode(static_cast<uint8_t>(found)));
      attrs += Hex(PaletteIndex(bg)) + Hex(PaletteIndex(fg));
    }
    text += '\n';
    attrs += '\n';
  }
  std::fputs((text + "\n" + attrs).c_str(), stdout);
  return 0;
}
