// Any bytes as one line of a record file, which talven-expert reads from
// whatever a player puts in its place. The reader gives a reason or a whole
// hand (25 cards dealt once each, every box filled once, the total the boxes
// score), and a hand it accepted, written again by the recorder, reads back
// the same. Byte 0 odd: the rest deals and places a hand instead, which the
// recorder writes and the reader must take back exactly.
#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>

#include "check.h"
#include "expert/board.h"
#include "expert/cards.h"
#include "hosts/record/record.h"
#include "tools/expert/records.h"

namespace {

using expert_tool::HandRecord;

talven::FinishedHand AsFinished(const HandRecord& hand) {
  talven::FinishedHand out;
  for (int n = 0; n < 25; ++n) {
    out.Dealt[n + 1] = hand.cards[n];
    out.Box[n + 1] = static_cast<int16_t>(hand.boxes[n]);
  }
  out.TotalScore = static_cast<int16_t>(hand.total);
  out.ReplayMode = hand.replay;
  out.HiddenMode = hand.hidden;
  out.Date = hand.date;
  return out;
}

void CheckWhole(const HandRecord& hand, std::string_view line) {
  std::array<bool, expert::kCards> dealt{};
  std::array<bool, 26> filled{};
  expert::Grid grid = expert::EmptyGrid();
  for (int n = 0; n < 25; ++n) {
    const int card = expert::FromGameCard(hand.cards[n]);
    FUZZ_CHECK(card >= 0 && !dealt[card], "card %d (%d) accepted in: %.*s", n + 1, hand.cards[n],
               static_cast<int>(line.size()), line.data());
    dealt[card] = true;
    const int box = hand.boxes[n];
    FUZZ_CHECK(box >= 1 && box <= 25 && !filled[box], "box %d accepted", box);
    filled[box] = true;
    grid[box - 1] = static_cast<int8_t>(card);
  }
  FUZZ_CHECK(expert::ScoreGrid(grid) == hand.total, "total %d accepted for a grid of %d", hand.total,
             expert::ScoreGrid(grid));
}

// The recorder's line for hand, read back.
HandRecord WrittenAndRead(const HandRecord& hand) {
  const std::string line = hosts::RecordLine(AsFinished(hand));
  FUZZ_CHECK(!line.empty() && line.back() == '\n' && line.find('\n') == line.size() - 1, "not one line: %s",
             line.c_str());
  HandRecord back;
  std::string error;
  FUZZ_CHECK(expert_tool::ParseRecord(std::string_view(line).substr(0, line.size() - 1), back, error),
             "the recorder's line is refused (%s): %s", error.c_str(), line.c_str());
  return back;
}

bool SameHand(const HandRecord& a, const HandRecord& b) {
  return a.cards == b.cards && a.boxes == b.boxes && a.total == b.total && a.replay == b.replay && a.hidden == b.hidden;
}

// A hand dealt and placed by the bytes, its date printable text from them.
HandRecord Dealt(const uint8_t* data, size_t size) {
  size_t at = 0;
  const auto next = [&]() -> unsigned { return at < size ? data[at++] : 0; };
  std::array<int, expert::kCards> deck{};
  std::iota(deck.begin(), deck.end(), 0);
  std::array<int, 25> boxes{};
  std::iota(boxes.begin(), boxes.end(), 1);
  for (int i = 0; i < 25; ++i) std::swap(deck[i], deck[i + next() % (expert::kCards - i)]);
  for (int i = 0; i < 24; ++i) std::swap(boxes[i], boxes[i + next() % (25 - i)]);
  HandRecord hand;
  expert::Grid grid = expert::EmptyGrid();
  for (int n = 0; n < 25; ++n) {
    hand.cards[n] = expert::ToGameCard(deck[n]);
    hand.boxes[n] = boxes[n];
    grid[boxes[n] - 1] = static_cast<int8_t>(deck[n]);
  }
  hand.total = expert::ScoreGrid(grid);
  const unsigned flags = next();
  hand.replay = (flags & 1) != 0;
  hand.hidden = (flags & 2) != 0;
  // Printable ASCII but the quote and the backslash, which the recorder drops.
  while (at < size) {
    const char c = static_cast<char>(0x20 + data[at++] % 0x5F);
    if (c != '"' && c != '\\') hand.date += c;
  }
  return hand;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if ((data[0] & 1) != 0) {
    const HandRecord hand = Dealt(data + 1, size - 1);
    const HandRecord back = WrittenAndRead(hand);
    FUZZ_CHECK(SameHand(hand, back) && back.date == hand.date, "the hand read back differs (date \"%s\", \"%s\")",
               hand.date.c_str(), back.date.c_str());
    return 0;
  }
  const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
  HandRecord hand;
  std::string error;
  if (!expert_tool::ParseRecord(line, hand, error)) {
    FUZZ_CHECK(!error.empty(), "refused without a reason: %.*s", static_cast<int>(line.size()), line.data());
    return 0;
  }
  CheckWhole(hand, line);
  const HandRecord back = WrittenAndRead(hand);
  FUZZ_CHECK(SameHand(hand, back), "the hand read back differs: %.*s", static_cast<int>(line.size()), line.data());
  for (const char c : back.date) FUZZ_CHECK(c >= 0x20 && c < 0x7F, "an unprintable date written");
  return 0;
}
