// One entry of the all-time table and the table itself, as they lie in the
// 150-byte file: initials (3), date "mm-dd-yyyy" (10), score (signed 16-bit,
// low byte first), ten records, no header.
#pragma once

#include <array>
#include <cstdint>

namespace highscores {

inline constexpr int kRecordBytes = 15;
inline constexpr int kTableRecords = 10;
inline constexpr int kTableBytes = kRecordBytes * kTableRecords;  // 150

struct HighScoreRecord {
  std::array<uint8_t, 3> initials{' ', ' ', ' '};
  std::array<uint8_t, 10> date{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  int16_t score = 0;
};

// Positions 1 to 10; element 0 is unused.
using HighScoreTable = std::array<HighScoreRecord, kTableRecords + 1>;

using TableBytes = std::array<uint8_t, kTableBytes>;

inline TableBytes ToBytes(const HighScoreTable& table) {
  TableBytes out{};
  for (int k = 1; k <= kTableRecords; ++k) {
    uint8_t* p = out.data() + (k - 1) * kRecordBytes;
    const HighScoreRecord& r = table[k];
    for (int i = 0; i < 3; ++i) p[i] = r.initials[i];
    for (int i = 0; i < 10; ++i) p[3 + i] = r.date[i];
    const auto u = static_cast<uint16_t>(r.score);
    p[13] = static_cast<uint8_t>(u & 0xFF);
    p[14] = static_cast<uint8_t>(u >> 8);
  }
  return out;
}

inline HighScoreTable FromBytes(const TableBytes& bytes) {
  HighScoreTable table{};
  for (int k = 1; k <= kTableRecords; ++k) {
    const uint8_t* p = bytes.data() + (k - 1) * kRecordBytes;
    HighScoreRecord& r = table[k];
    for (int i = 0; i < 3; ++i) r.initials[i] = p[i];
    for (int i = 0; i < 10; ++i) r.date[i] = p[3 + i];
    r.score = static_cast<int16_t>(static_cast<uint16_t>(p[13] | (p[14] << 8)));
  }
  return table;
}

}  // namespace highscores
