#include "hosts/common/tap.h"

#include <string_view>

namespace hosts {

namespace {

// Where the board shows what (0-based rows and columns): its prompt, the
// digits typed after it, and its frame of five by five boxes, each seven
// cells wide and four rows high between one-cell lines.
constexpr std::string_view kPrompt = "ENTER A GRID NUMBER ->";
constexpr int kPromptRow = 7;
constexpr int kPromptColumn = 51;
constexpr int kDigitsColumn = 74;
constexpr int kDigits = 2;
constexpr int kBoardTop = 1;   // the frame's top line
constexpr int kBoardLeft = 3;  // the frame's left line
constexpr int kBoxWidth = 7;
constexpr int kBoxHeight = 4;
constexpr int kBoxes = 5;
constexpr int kBoardBottom = kBoardTop + kBoxes * kBoxHeight + 1;
constexpr int kBoardRight = kBoardLeft + kBoxes * (kBoxWidth + 1);
constexpr uint8_t kTopLeft = 0xDA;      // ┌
constexpr uint8_t kBottomRight = 0xD9;  // ┘

uint8_t CharAt(const std::array<uint8_t, pc::kPageBytes>& cells, int row, int column) {
  return cells[static_cast<size_t>(2 * (row * pc::kColumns + column))];
}

bool ShowsPrompt(const std::array<uint8_t, pc::kPageBytes>& cells) {
  for (size_t i = 0; i < kPrompt.size(); ++i)
    if (CharAt(cells, kPromptRow, kPromptColumn + static_cast<int>(i)) != static_cast<uint8_t>(kPrompt[i]))
      return false;
  return CharAt(cells, kBoardTop, kBoardLeft) == kTopLeft && CharAt(cells, kBoardBottom, kBoardRight) == kBottomRight;
}

}  // namespace

int BoxAt(const std::array<uint8_t, pc::kPageBytes>& cells, int row, int column) {
  if (row <= kBoardTop || row >= kBoardBottom || column <= kBoardLeft || column >= kBoardRight) return 0;
  if ((column - kBoardLeft) % (kBoxWidth + 1) == 0) return 0;  // a line between two boxes
  if (!ShowsPrompt(cells)) return 0;
  const int box_row = (row - kBoardTop - 1) / kBoxHeight;
  const int box_column = (column - kBoardLeft) / (kBoxWidth + 1);
  return box_row * kBoxes + box_column + 1;
}

std::vector<pc::Key> KeysForTap(const std::array<uint8_t, pc::kPageBytes>& cells, int row, int column) {
  const int box = BoxAt(cells, row, column);
  if (box == 0) return {KeyFor(NamedKey::kSpace)};
  std::vector<pc::Key> keys;
  for (int i = 0; i < kDigits; ++i) {
    const uint8_t c = CharAt(cells, kPromptRow, kDigitsColumn + i);
    if (c >= '0' && c <= '9') keys.push_back(KeyFor(NamedKey::kBackspace));
  }
  if (box >= 10) keys.push_back(KeyForCharacter(static_cast<uint8_t>('0' + box / 10)));
  keys.push_back(KeyForCharacter(static_cast<uint8_t>('0' + box % 10)));
  keys.push_back(KeyFor(NamedKey::kEnter));
  return keys;
}

}  // namespace hosts
