/*
 * Turns a file of recorded hands, one JSON object a line, into checked HandRecords, and keeps the
 * lines that fail with the reason. ReadRecords gives each line that is not blank to ParseRecord,
 * which first checks the shape of the JSON through the small helpers, then the cards and boxes,
 * and last scores the rebuilt grid against the recorded total. The error text is built where the
 * first failed check is met and handed back up through the error argument. A bad line costs only
 * itself; a file that cannot be opened or read fails the call.
 */
#include "tools/expert/records.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "expert/board.h"
#include "expert/cards.h"
#include "tools/expert/text.h"

namespace expert_tool {

namespace {

using nlohmann::json;

// A float counts when it has no fraction, so 5.0 gives 5 and 5.5 is refused. The bound of a
// thousand million on either side fits an int, which keeps the cast from a double defined.
bool Integer(const json& v, int& out) {
  if (v.is_number_integer()) {
    const int64_t n = v.get<int64_t>();
    if (n < -1000000000 || n > 1000000000) return false;
    out = static_cast<int>(n);
    return true;
  }
  if (!v.is_number_float()) return false;
  const double d = v.get<double>();
  if (d != std::floor(d) || std::fabs(d) > 1e9) return false;
  out = static_cast<int>(d);
  return true;
}

// A member that must be there with the given kind.
const json* Member(const json& object, const char* key, json::value_t kind, const char* what, std::string& error) {
  const auto it = object.find(key);
  if (it == object.end()) {
    error = std::string("\"") + key + "\" is missing";
    return nullptr;
  }
  // The parser stores 120 as unsigned, -3 as signed and 120.0 as a float, so comparing the exact
  // type would refuse good numbers. Any number passes here, and Integer decides later whether it
  // is whole.
  const bool number = kind == json::value_t::number_integer;
  if (number ? !it->is_number() : it->type() != kind) {
    error = std::string("\"") + key + "\" must be " + what;
    return nullptr;
  }
  // The pointer leads into the caller's document and is good only while that document lives
  // unchanged.
  return &*it;
}

// Entries are named from 1 in the message. On a failure part way, out already holds the entries
// before the bad one.
bool TwentyFiveIntegers(const json& object, const char* key, std::array<int, 25>& out, std::string& error) {
  const json* v = Member(object, key, json::value_t::array, "an array of 25 numbers", error);
  if (!v) return false;
  if (v->size() != 25) {
    error = std::string("\"") + key + "\" has " + std::to_string(v->size()) + " entries, not 25";
    return false;
  }
  for (size_t i = 0; i < 25; ++i)
    if (!Integer((*v)[i], out[i])) {
      error = std::string("\"") + key + "\" entry " + std::to_string(i + 1) + " is not a whole number";
      return false;
    }
  return true;
}

// The library's message without its own prefix: "column 9: syntax error ...",
// or "number overflow parsing '1e400'" for a number no double holds.
std::string ParseProblem(const json::exception& e) {
  std::string what = e.what();
  if (const size_t at = what.find("column "); at != std::string::npos) return what.substr(at);
  if (const size_t at = what.find("] "); what.rfind("[json.exception.", 0) == 0 && at != std::string::npos)
    return what.substr(at + 2);
  return what;
}

}  // namespace

// The boxes, the total and the cards go into out as they are checked, so out is to be used only
// after true. out.line is left alone, since only the caller knows it.
bool ParseRecord(std::string_view text, HandRecord& out, std::string& error) {
  json doc;
  try {
    doc = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {  // a syntax error, or a number out of range
    error = "not JSON (" + ParseProblem(e) + ")";
    return false;
  }
  if (!doc.is_object()) {
    error = "not a JSON object";
    return false;
  }
  const json* date = Member(doc, "date", json::value_t::string, "a text", error);
  if (!date) return false;
  std::array<int, 25> cards{};
  if (!TwentyFiveIntegers(doc, "cards", cards, error)) return false;
  if (!TwentyFiveIntegers(doc, "boxes", out.boxes, error)) return false;
  const json* total = Member(doc, "total", json::value_t::number_integer, "a number", error);
  if (!total) return false;
  if (!Integer(*total, out.total)) {
    error = "\"total\" is not a whole number";
    return false;
  }
  const json* replay = Member(doc, "replay", json::value_t::boolean, "true or false", error);
  if (!replay) return false;
  const json* hidden = Member(doc, "hidden", json::value_t::boolean, "true or false", error);
  if (!hidden) return false;

  std::array<bool, expert::kCards> cardSeen{};
  // Indexed by the box number itself, 1 to 25, so slot 0 stays unused.
  std::array<bool, 26> boxSeen{};
  expert::Grid grid = expert::EmptyGrid();
  for (int n = 0; n < 25; ++n) {
    const int card = expert::FromGameCard(cards[n]);
    if (card < 0) {
      error = "card " + std::to_string(n + 1) + " (" + std::to_string(cards[n]) + ") is not a card";
      return false;
    }
    if (cardSeen[card]) {
      error = "card " + std::to_string(n + 1) + " (" + CardText(static_cast<int16_t>(cards[n]), {}) +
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
  // Twenty-five different boxes in 1 to 25 have been filled by now, so no cell of the grid is
  // still empty when it is scored.
  const int scored = expert::ScoreGrid(grid);
  if (scored != out.total) {
    error = "\"total\" is " + std::to_string(out.total) + " but the cards in their boxes score " +
            std::to_string(scored);
    return false;
  }
  out.date = date->get<std::string>();
  out.replay = replay->get<bool>();
  out.hidden = hidden->get<bool>();
  return true;
}

bool ReadRecords(const std::string& path, RecordFile& out, std::string& error) {
  // With the error code, is_directory does not throw. A path that does not exist gives false and
  // goes on to the open, which reports the reason.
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
  // Cleared only once the file is open: a folder or a failed open leaves the caller's out as it
  // was.
  out = {};
  while (std::getline(in, text)) {
    // Counted before the blank test, so the numbers match those an editor shows.
    ++line;
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    // A new record for each line, so nothing from a half-read bad line reaches the next hand.
    HandRecord r;
    std::string why;
    if (!ParseRecord(text, r, why)) {
      out.skipped.push_back({line, why});
      continue;
    }
    r.line = line;
    out.hands.push_back(std::move(r));
  }
  // The loop ends the same way at the end of the file and on a read error; only bad() tells them
  // apart. The hands read before the error stay in out.
  if (in.bad()) {
    error = path + ": cannot be read";
    return false;
  }
  return true;
}

}  // namespace expert_tool
