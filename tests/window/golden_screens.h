// The golden screens of the session tests (tests/golden/*.txt) read back into
// cells, so that the window's tests can draw every screen the game shows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "hosts/common/cp437.h"
#include "pc/machine.h"

namespace window_test {

struct GoldenScreen {
  std::string name;
  std::array<uint8_t, pc::kPageBytes> cells{};
  int cursor_row = 0, cursor_col = 0;  // 0-based
  bool cursor_visible = false;
};

// The code points of a line of UTF-8.
inline std::vector<char32_t> CodePoints(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length && i + k < s.size(); ++k) c = c << 6 | (static_cast<uint8_t>(s[i + k]) & 0x3F);
    out.push_back(c);
    i += static_cast<size_t>(length);
  }
  return out;
}

// One file: 25 rows of text, "attributes" and its legend (letter=hex), 25
// rows of letters, "cursor ROW,COL visible|hidden" (1-based).
inline bool ParseGolden(const std::filesystem::path& path, GoldenScreen* out) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.size() < 2 * pc::kRows + 2) return false;
  out->name = path.stem().string();
  for (int row = 0; row < pc::kRows; ++row) {
    const std::vector<char32_t> text = CodePoints(lines[static_cast<size_t>(row)]);
    if (text.size() != pc::kColumns) return false;
    for (int col = 0; col < pc::kColumns; ++col) {
      const int code = hosts::UnicodeToCp437(text[static_cast<size_t>(col)]);
      if (code < 0) return false;
      out->cells[static_cast<size_t>(2 * (row * pc::kColumns + col))] = static_cast<uint8_t>(code);
    }
  }
  std::map<char, uint8_t> legend;
  const std::string& header = lines[pc::kRows];
  for (size_t at = header.find('='); at != std::string::npos; at = header.find('=', at + 1))
    legend[header[at - 1]] = static_cast<uint8_t>(std::stoi(header.substr(at + 1, 2), nullptr, 16));
  for (int row = 0; row < pc::kRows; ++row) {
    const std::string& letters = lines[static_cast<size_t>(pc::kRows + 1 + row)];
    if (letters.size() != pc::kColumns) return false;
    for (int col = 0; col < pc::kColumns; ++col) {
      const auto found = legend.find(letters[static_cast<size_t>(col)]);
      if (found == legend.end()) return false;
      out->cells[static_cast<size_t>(2 * (row * pc::kColumns + col) + 1)] = found->second;
    }
  }
  char shown[16] = {};
  if (std::sscanf(lines[2 * pc::kRows + 1].c_str(), "cursor %d,%d %15s", &out->cursor_row, &out->cursor_col, shown) !=
      3)
    return false;
  --out->cursor_row;
  --out->cursor_col;
  out->cursor_visible = std::string(shown) == "visible";
  return true;
}

// Whether a golden file holds a screen (others hold a tool's output): its
// attributes' legend after the 25 rows.
inline bool IsScreen(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  for (int i = 0; i <= pc::kRows && std::getline(in, line); ++i) {
  }
  return line.rfind("attributes ", 0) == 0;
}

// Every golden screen, by name.
inline std::vector<GoldenScreen> GoldenScreens() {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(TALVEN_GOLDEN_DIR))
    if (entry.path().extension() == ".txt" && IsScreen(entry.path())) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  std::vector<GoldenScreen> screens;
  for (const auto& path : paths) {
    GoldenScreen s;
    EXPECT_TRUE(ParseGolden(path, &s)) << "cannot read " << path;
    screens.push_back(s);
  }
  return screens;
}

// Puts a screen in the machine's video memory, with its cursor.
inline void ShowOnMachine(const GoldenScreen& s) {
  auto page = pc::VisiblePage();
  std::copy(s.cells.begin(), s.cells.end(), page.begin());
  pc::SetCursorPosition(0, s.cursor_row, s.cursor_col);
  pc::SetCursorVisible(s.cursor_visible);
}

}  // namespace window_test
