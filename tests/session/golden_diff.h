// Where two golden screens differ, told in a few lines: the count of cells,
// the first few with their row, column, glyph and attribute, and the cursor.
// A failing comparison prints this instead of both screens escaped.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace session {

struct GoldenCells {
  std::vector<std::vector<std::string>> glyphs;  // rows of cells, each one UTF-8 glyph
  std::vector<std::vector<int>> attrs;           // -1 where the legend lacks the letter
  std::string cursor;
};

// A golden file: 25 rows of glyphs, "attributes" and its legend (letter=hex),
// 25 rows of letters, the cursor line. False for anything else.
inline bool ParseGoldenCells(const std::string& text, GoldenCells* out, int rows = 25) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.size() < static_cast<size_t>(2 * rows + 1)) return false;
  for (int r = 0; r < rows; ++r) {
    std::vector<std::string> row;
    const std::string& line = lines[static_cast<size_t>(r)];
    for (size_t i = 0; i < line.size();) {
      size_t n = 1;
      while (i + n < line.size() && (static_cast<uint8_t>(line[i + n]) & 0xC0) == 0x80) ++n;
      row.push_back(line.substr(i, n));
      i += n;
    }
    out->glyphs.push_back(std::move(row));
  }
  const std::string& legend_line = lines[static_cast<size_t>(rows)];
  if (legend_line.rfind("attributes", 0) != 0) return false;
  std::map<char, int> legend;
  std::istringstream legend_in(legend_line.substr(10));
  for (std::string entry; legend_in >> entry;)
    if (entry.size() >= 3 && entry[1] == '=') legend[entry[0]] = std::stoi(entry.substr(2), nullptr, 16);
  for (int r = 0; r < rows; ++r) {
    std::vector<int> row;
    for (char letter : lines[static_cast<size_t>(rows + 1 + r)]) {
      const auto it = legend.find(letter);
      row.push_back(it == legend.end() ? -1 : it->second);
    }
    out->attrs.push_back(std::move(row));
  }
  if (lines.size() > static_cast<size_t>(2 * rows + 1)) out->cursor = lines[static_cast<size_t>(2 * rows + 1)];
  return true;
}

inline std::string GoldenDiff(const std::string& expected, const std::string& drawn, size_t shown = 10) {
  GoldenCells want, got;
  if (!ParseGoldenCells(expected, &want) || !ParseGoldenCells(drawn, &got)) return "not both golden screens\n";
  std::ostringstream out, cells;
  size_t differing = 0;
  int first_row = 0, last_row = 0;
  const auto at = [](const auto& rows, size_t r, size_t c, auto none) {
    return r < rows.size() && c < rows[r].size() ? rows[r][c] : none;
  };
  for (size_t r = 0; r < want.glyphs.size(); ++r) {
    const size_t columns = std::max(want.glyphs[r].size(), got.glyphs[r].size());
    for (size_t c = 0; c < columns; ++c) {
      const std::string wg = at(want.glyphs, r, c, std::string("(none)"));
      const std::string gg = at(got.glyphs, r, c, std::string("(none)"));
      const int wa = at(want.attrs, r, c, -1), ga = at(got.attrs, r, c, -1);
      if (wg == gg && wa == ga) continue;
      if (differing == 0) first_row = static_cast<int>(r) + 1;
      last_row = static_cast<int>(r) + 1;
      if (++differing > shown) continue;
      char line[160];
      std::snprintf(line, sizeof line, "  row %zu, column %zu: expected '%s' %02X, drawn '%s' %02X\n", r + 1, c + 1,
                    wg.c_str(), wa & 0xFF, gg.c_str(), ga & 0xFF);
      cells << line;
    }
  }
  if (differing > 0) {
    out << differing << (differing == 1 ? " cell differs" : " cells differ") << " (rows " << first_row << " to "
        << last_row << ")" << (differing > shown ? ", the first " + std::to_string(shown) : "") << ":\n"
        << cells.str();
  }
  if (want.cursor != got.cursor) out << "  expected " << want.cursor << ", drawn " << got.cursor << "\n";
  return out.str();
}

}  // namespace session
