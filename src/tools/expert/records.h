// The hands a player played, as `talven --record FILE` writes them: one JSON
// object a line with the date, the 25 cards in dealt order (the game's numbers,
// suit * 100 + rank), the box (1..25) of each, the total, and whether the hand
// was an instant replay or played hidden.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace expert_tool {

struct HandRecord {
  std::string date;  // as recorded: may hold anything, so print it through Visible
  std::array<int16_t, 25> cards{};
  std::array<int, 25> boxes{};
  int total = 0;
  bool replay = false;
  bool hidden = false;
  int line = 0;  // in its file, from 1
};

// One line of a record file. False with the reason.
bool ParseRecord(std::string_view text, HandRecord& out, std::string& error);

struct SkippedLine {
  int line = 0;
  std::string reason;
};

struct RecordFile {
  std::vector<HandRecord> hands;
  std::vector<SkippedLine> skipped;  // lines that are not a hand, with the reason
};

// Every hand in the file; blank lines are passed over, and a line that is not
// a hand is skipped and named in out.skipped. False with "FILE: reason" when
// the file cannot be read at all.
bool ReadRecords(const std::string& path, RecordFile& out, std::string& error);

}  // namespace expert_tool
