// Pictures as PNG files, for the icon, for tests and for people to look at:
// 8-bit RGB, deflated by a small encoder of its own (fixed Huffman codes), so
// that no library is needed.
#pragma once

#include <string>

#include "hosts/common/raster.h"

namespace hosts {

std::string EncodePng(const Picture& picture);
// Write the picture to path; false when the file cannot be written.
bool WritePng(const std::string& path, const Picture& picture);

}  // namespace hosts
