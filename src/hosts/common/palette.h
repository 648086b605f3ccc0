// The display adapters' colours, as 0xRRGGBB: the sixteen colours of the
// colour text modes (the VGA's default palette, brown with its darker green),
// shared by every host that draws them, and the monochrome monitors' phosphors.
#pragma once

#include <array>
#include <cstdint>

namespace hosts {

inline constexpr std::array<uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// A monochrome monitor's phosphor: the colour of normal and of bright text
// (the background is black).
struct PhosphorColours {
  uint32_t normal;
  uint32_t bright;
  friend bool operator==(const PhosphorColours&, const PhosphorColours&) = default;
};

inline constexpr PhosphorColours kGreenPhosphor = {0x20B020, 0x70FF70};
inline constexpr PhosphorColours kAmberPhosphor = {0xC88000, 0xFFC030};
inline constexpr PhosphorColours kWhitePhosphor = {0xB4B4B4, 0xFFFFFF};

}  // namespace hosts
