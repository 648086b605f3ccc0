// The program's icon, drawn from its own glyphs: the ace of hearts, a white
// card on the board's blue, with the CGA font's "A" and a heart twice its
// size. The window host sets it on its window; the build writes it as PNG
// files for the desktop's menu.
#pragma once

#include "hosts/common/raster.h"

namespace hosts {

// The icon's design is 32 x 32 dots.
inline constexpr int kIconDots = 32;

// The icon at kIconDots * scale pixels square.
Picture MakeIcon(int scale, PixelFormat format = PixelFormat::kArgb8888);

}  // namespace hosts
