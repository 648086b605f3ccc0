// The 8x8 glyphs of the colour-graphics ROM font, all 256 codes.
#pragma once

#include <array>
#include <cstdint>

namespace pc {
extern const std::array<std::array<uint8_t, 8>, 256> kFont8x8;
}
