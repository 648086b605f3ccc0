#include "hosts/window/scaler.h"

#include <algorithm>

namespace hosts::window {

namespace {

// Shares of a dot are in 4096ths: fine enough that a pixel is its
// definition's colour rounded, whatever the neighbours.
constexpr int kShareBits = 12;
constexpr uint32_t kWhole = 1u << kShareBits;

// a and b mixed, b's share w; opaque.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
  if (w == 0 || a == b) return a | 0xFF000000u;
  const uint32_t v = kWhole - w;
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t ca = (a >> shift) & 0xFFu, cb = (b >> shift) & 0xFFu;
    out |= ((ca * v + cb * w + kWhole / 2) >> kShareBits) << shift;
  }
  return out;
}

// The four dots around a pixel mixed, rounded once: b and d's share along
// the row wx, c and d's along the column wy.
inline uint32_t Mix4(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t wx, uint32_t wy) {
  if (a == b && c == d) return Mix(a, c, wy);
  if (a == c && b == d) return Mix(a, b, wx);
  const uint64_t vx = kWhole - wx, vy = kWhole - wy;
  const uint64_t sa = vx * vy, sb = wx * vy, sc = vx * wy, sd = uint64_t{wx} * wy;
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint64_t sum = ((a >> shift) & 0xFFu) * sa + ((b >> shift) & 0xFFu) * sb + ((c >> shift) & 0xFFu) * sc +
                         ((d >> shift) & 0xFFu) * sd;
    out |= static_cast<uint32_t>((sum + (uint64_t{1} << (2 * kShareBits - 1))) >> (2 * kShareBits)) << shift;
  }
  return out;
}

}  // namespace

Scaler::Scaler(Size picture, const Layout& layout)
    : picture_(picture),
      layout_(layout),
      columns_(Taps(picture.width, layout.prescale.width, layout.picture.width)),
      rows_(Taps(picture.height, layout.prescale.height, layout.picture.height)) {}

std::vector<Scaler::Tap> Scaler::Taps(int dots, int prescale, int shown) {
  // The prescaled picture has dots * prescale pixels along this axis; pixel i
  // of the shown ones samples it at u = (i + 1/2) * prescaled / shown - 1/2,
  // between its pixels floor(u) and floor(u) + 1 (the edges clamped), each
  // one a dot of the picture. In whole numbers: 2 * shown * u.
  const int64_t prescaled = static_cast<int64_t>(dots) * prescale;
  const int64_t twice_shown = 2 * static_cast<int64_t>(shown);
  std::vector<Tap> taps(static_cast<size_t>(std::max(shown, 0)));
  for (int i = 0; i < shown; ++i) {
    Tap& t = taps[static_cast<size_t>(i)];
    if (prescaled == shown) {
      t.near = t.far = i / prescale;
      continue;
    }
    const int64_t u2 = (2 * static_cast<int64_t>(i) + 1) * prescaled - shown;
    int64_t below = 0, remainder = 0;
    if (u2 > 0) {
      below = u2 / twice_shown;
      remainder = u2 % twice_shown;
    }
    if (below >= prescaled - 1) {
      below = prescaled - 1;
      remainder = 0;
    }
    t.near = static_cast<int>(below / prescale);
    t.far = static_cast<int>((below + 1) / prescale);
    const auto weight = static_cast<uint32_t>((remainder * kWhole + shown) / twice_shown);
    if (t.near == t.far || weight == 0) {
      t.far = t.near;
    } else if (weight >= kWhole) {
      t.near = t.far;
    } else {
      t.weight = weight;
    }
  }
  return taps;
}

void Scaler::Reading(const std::vector<Tap>& taps, int from, int to, int* first, int* last) {
  *first = *last = -1;
  for (size_t i = 0; i < taps.size(); ++i) {
    const Tap& t = taps[i];
    const bool reads = (t.near >= from && t.near < to) || (t.weight > 0 && t.far >= from && t.far < to);
    if (!reads) continue;
    if (*first < 0) *first = static_cast<int>(i);
    *last = static_cast<int>(i);
  }
}

Rect Scaler::Covering(const Rect& dots) const {
  int x0, x1, y0, y1;
  Reading(columns_, dots.x, dots.x + dots.width, &x0, &x1);
  Reading(rows_, dots.y, dots.y + dots.height, &y0, &y1);
  if (x0 < 0 || y0 < 0) return {};
  return {layout_.picture.x + x0, layout_.picture.y + y0, x1 - x0 + 1, y1 - y0 + 1};
}

void Scaler::Draw(const uint32_t* picture, const Rect& area, uint32_t* window, int pitch) const {
  const size_t stride = static_cast<size_t>(picture_.width);
  const size_t width = static_cast<size_t>(std::max(area.width, 0));
  const Tap* first_column = columns_.data() + (area.x - layout_.picture.x);
  const uint32_t* copied_from = nullptr;  // the dots' row the last row drawn shows alone
  for (int y = area.y; y < area.y + area.height; ++y) {
    const Tap& r = rows_[static_cast<size_t>(y - layout_.picture.y)];
    const uint32_t* above = picture + static_cast<size_t>(r.near) * stride;
    const uint32_t* below = picture + static_cast<size_t>(r.far) * stride;
    uint32_t* out = window + static_cast<size_t>(y) * static_cast<size_t>(pitch) + area.x;
    // Two rows of the same dots blend to themselves (a glyph's blank rows,
    // the background).
    const uint32_t weight = r.weight != 0 && !std::equal(above, above + stride, below) ? r.weight : 0;
    if (weight == 0) {
      // A row shown again, as a whole-number step or the linear one repeats it.
      if (above == copied_from) {
        std::copy_n(out - pitch, width, out);
        continue;
      }
      const Tap* c = first_column;
      for (size_t x = 0; x < width; ++x, ++c) out[x] = Mix(above[c->near], above[c->far], c->weight);
      copied_from = above;
      continue;
    }
    copied_from = nullptr;
    const Tap* c = first_column;
    for (size_t x = 0; x < width; ++x, ++c) {
      if (c->weight == 0) {
        out[x] = Mix(above[c->near], below[c->near], weight);
      } else {
        out[x] = Mix4(above[c->near], above[c->far], below[c->near], below[c->far], c->weight, weight);
      }
    }
  }
}

}  // namespace hosts::window
