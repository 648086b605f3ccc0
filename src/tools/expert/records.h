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
  std::string date;
  std::array<int16_t, 25> cards{};
  std::array<int, 25> boxes{};
  int total = 0;
  bool replay = false;
  bool hidden = false;
  int line = 0;  // in its file, from 1
};

// One line of a record file. False with the reason.
bool ParseRecord(std::string_view text, HandRecord& out, std::string& error);

// Every hand in the file (blank lines skipped). False with "FILE:LINE: reason",
// or "FILE: reason" when it cannot be read.
bool ReadRecords(const std::string& path, std::vector<HandRecord>& out, std::string& error);

// A card as text: rank (A, 2..10, J, Q, K) and suit letter (C, D, H, S).
std::string CardText(int16_t game_card);

}  // namespace expert_tool
