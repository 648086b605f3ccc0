#include "hosts/web/screen_text.h"

#include <string_view>

#include "hosts/common/cp437.h"

namespace hosts::web {

namespace {

// The words for a code, or nothing when its glyph reads as it is; "" for a
// code that only draws.
bool Spoken(uint8_t code, std::string_view* words) {
  switch (code) {
    case 0x03: *words = "hearts"; return true;
    case 0x04: *words = "diamonds"; return true;
    case 0x05: *words = "clubs"; return true;
    case 0x06: *words = "spades"; return true;
    case 0x00:
    case '_':  // the boxes' bottom lines
      *words = "";
      return true;
    default: break;
  }
  // Shades, blocks and every box-drawing code.
  if ((code >= 0xB0 && code <= 0xDF) || code == 0xFE || code == 0xFF) {
    *words = "";
    return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> ScreenRows(const std::array<uint8_t, pc::kPageBytes>& cells) {
  std::vector<std::string> rows;
  for (int r = 0; r < pc::kRows; ++r) {
    std::string row;
    bool blank = true;  // the text so far ends in a blank (or is empty)
    const auto put_blank = [&] {
      if (!blank) row += ' ';
      blank = true;
    };
    for (int c = 0; c < pc::kColumns; ++c) {
      const uint8_t code = cells[static_cast<size_t>(2 * (r * pc::kColumns + c))];
      std::string_view words;
      if (code == ' ') {
        put_blank();
      } else if (Spoken(code, &words)) {
        put_blank();
        if (words.empty()) continue;
        row += words;
        blank = false;
        put_blank();
      } else {
        AppendUtf8(row, Cp437ToUnicode(code));
        blank = false;
      }
    }
    while (!row.empty() && row.back() == ' ') row.pop_back();
    rows.push_back(row);
  }
  return rows;
}

std::string ChangedRows(const std::vector<std::string>& before, const std::vector<std::string>& now) {
  std::string out;
  for (size_t i = 0; i < now.size(); ++i) {
    if (i < before.size() && before[i] == now[i]) continue;
    if (now[i].empty()) continue;
    if (!out.empty()) out += '\n';
    out += now[i];
  }
  return out;
}

}  // namespace hosts::web
