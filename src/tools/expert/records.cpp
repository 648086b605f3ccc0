#include "tools/expert/records.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "expert/board.h"
#include "expert/cards.h"
#include "tools/expert/json.h"

namespace expert_tool {

namespace {

bool Integer(const Json& v, int& out) {
  if (v.kind != Json::kNumber || v.number != std::floor(v.number) || std::fabs(v.number) > 1e9) return false;
  out = static_cast<int>(v.number);
  return true;
}

// A member that must be there with the given kind.
const Json* Member(const Json& object, const char* key, Json::Kind kind, const char* what,
                   std::string& error) {
  const Json* v = object.Find(key);
  if (!v) {
    error = std::string("\"") + key + "\" is missing";
    return nullptr;
  }
  if (v->kind != kind) {
    error = std::string("\"") + key + "\" must be " + what;
    return nullptr;
  }
  return v;
}

bool TwentyFiveIntegers(const Json& object, const char* key, std::array<int, 25>& out,
                        std::string& error) {
  const Json* v = Member(object, key, Json::kArray, "an array of 25 numbers", error);
  if (!v) return false;
  if (v->items.size() != 25) {
    error = std::string("\"") + key + "\" has " + std::to_string(v->items.size()) + " entries, not 25";
    return false;
  }
  for (size_t i = 0; i < 25; ++i)
    if (!Integer(v->items[i], out[i])) {
      error = std::string("\"") + key + "\" entry " + std::to_string(i + 1) + " is not a whole number";
      return false;
    }
  return true;
}

}  // namespace

bool ParseRecord(std::string_view text, HandRecord& out, std::string& error) {
  Json doc;
  if (!ParseJson(text, doc, error)) {
    error = "not JSON (" + error + ")";
    return false;
  }
  if (doc.kind != Json::kObject) {
    error = "not a JSON object";
    return false;
  }
  const Json* date = Member(doc, "date", Json::kString, "a text", error);
  if (!date) return false;
  std::array<int, 25> cards{};
  if (!TwentyFiveIntegers(doc, "cards", cards, error)) return false;
  if (!TwentyFiveIntegers(doc, "boxes", out.boxes, error)) return false;
  const Json* total = Member(doc, "total", Json::kNumber, "a number", error);
  if (!total) return false;
  if (!Integer(*total, out.total)) {
    error = "\"total\" is not a whole number";
    return false;
  }
  const Json* replay = Member(doc, "replay", Json::kBool, "true or false", error);
  if (!replay) return false;
  const Json* hidden = Member(doc, "hidden", Json::kBool, "true or false", error);
  if (!hidden) return false;

  std::array<bool, expert::kCards> cardSeen{};
  std::array<bool, 26> boxSeen{};
  expert::Grid grid = expert::EmptyGrid();
  for (int n = 0; n < 25; ++n) {
    const int card = expert::FromGameCard(cards[n]);
    if (card < 0) {
      error = "card " + std::to_string(n + 1) + " (" + std::to_string(cards[n]) + ") is not a card";
      return false;
    }
    if (cardSeen[card]) {
      error = "card " + std::to_string(n + 1) + " (" + CardText(static_cast<int16_t>(cards[n])) +
              ") was dealt twice";
      return false;
    }
    cardSeen[card] = true;
    const int box = out.boxes[n];
    if (box < 1 || box > 25) {
      error = "box " + std::to_string(box) + " of card " + std::to_string(n + 1) + " is not 1 to 25";
      return false;
    }
    if (boxSeen[box]) {
      error = "box " + std::to_string(box) + " of card " + std::to_string(n + 1) + " was already filled";
      return false;
    }
    boxSeen[box] = true;
    grid[box - 1] = static_cast<int8_t>(card);
    out.cards[n] = static_cast<int16_t>(cards[n]);
  }
  const int scored = expert::ScoreGrid(grid);
  if (scored != out.total) {
    error = "\"total\" is " + std::to_string(out.total) + " but the cards in their boxes score " +
            std::to_string(scored);
    return false;
  }
  out.date = date->text;
  out.replay = replay->boolean;
  out.hidden = hidden->boolean;
  return true;
}

bool ReadRecords(const std::string& path, std::vector<HandRecord>& out, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = path + ": is a folder, not a file of hands";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  std::string text;
  int line = 0;
  out.clear();
  while (std::getline(in, text)) {
    ++line;
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    HandRecord r;
    std::string why;
    if (!ParseRecord(text, r, why)) {
      error = path + ":" + std::to_string(line) + ": " + why;
      return false;
    }
    r.line = line;
    out.push_back(std::move(r));
  }
  if (in.bad()) {
    error = path + ": cannot be read";
    return false;
  }
  if (out.empty()) {
    error = path + ": no hands in the file";
    return false;
  }
  return true;
}

std::string CardText(int16_t game_card) {
  static const char* const kRanks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
  const int card = expert::FromGameCard(game_card);
  if (card < 0) return "?";
  return std::string(kRanks[expert::RankOf(card)]) + "CDHS"[expert::SuitOf(card)];
}

}  // namespace expert_tool
