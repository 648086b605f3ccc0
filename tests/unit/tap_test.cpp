/*
 * Checks which keys a tap on a screen cell turns into: those that answer the board's prompt with
 * the box tapped, or a space elsewhere. The screens come from one scripted run of the real game,
 * shared by both tests. Each tap is worked out from a screen's cells, a row and a column, and the
 * keys are compared first as readable text, then as whole keys.
 */
#include "hosts/common/tap.h"

#include <string>

#include <gtest/gtest.h>

#include "game/talven.h"
#include "hosts/headless/headless.h"

namespace {

using hosts::KeyFor;
using hosts::KeyForCharacter;
using hosts::NamedKey;

// The screens a tap meets, as the real game shows them.
struct Screens {
  hosts::Snapshot title, board, typed_one, typed_two, rules, last_card, hand;
};

const Screens& GameScreens() {
  // The script is queued in full before RunSession plays it, so the order of these calls is the
  // order of the game's screens. Being static, the snapshots outlive the references the cases
  // hold.
  static const Screens screens = [] {
    hosts::HeadlessHost host;
    host.Capture("title").Press(NamedKey::kSpace).Capture("board");
    host.Type("1").Capture("one").Type("2").Capture("two");
    // Takes back the 1 and the 2, so that H meets an empty prompt.
    host.Press(NamedKey::kBackspace).Press(NamedKey::kBackspace);
    host.Type("H").Capture("rules").Press(NamedKey::kSpace).Press(NamedKey::kSpace);
    // Fills 24 of the 25 boxes; the last card is placed by itself, so 25 is not typed.
    for (int box = 1; box <= 24; ++box) host.Type(std::to_string(box)).Press(NamedKey::kEnter);
    host.Capture("last").Press(NamedKey::kSpace).Capture("hand");
    hosts::RunSession(host, talven::Main);
    return Screens{host.capture("title"), host.capture("board"), host.capture("one"), host.capture("two"),
                   host.capture("rules"), host.capture("last"),  host.capture("hand")};
  }();
  return screens;
}

// Spells a key by its ascii code alone.
std::string Spelled(const std::vector<pc::Key>& keys) {
  std::string out;
  for (const pc::Key& k : keys) {
    if (k.ascii == 13) out += "<Enter>";
    else if (k.ascii == 8) out += "<Backspace>";
    else if (k.ascii == ' ') out += "<Space>";
    else out += static_cast<char>(k.ascii);
  }
  return out;
}

TEST(Tap, TypesTheBoxAtTheBoardsPromptAndIsTheSpaceBarElsewhere) {
  const Screens& s = GameScreens();
  struct Case {
    const char* what;
    const hosts::Snapshot& screen;
    int row, column;  // 0-based cell
    int box;
    const char* keys;
  };
  // A box spans eight columns, the last of them the line, and four rows. Row 12, column 23 gives
  // (12 - 2) / 4 = 2 and (23 - 4) / 8 = 2, so box 2 * 5 + 2 + 1 = 13; column 11 is a line, so 0.
  const Case cases[] = {
      {"box 1, its top left cell", s.board, 2, 4, 1, "1<Enter>"},
      {"box 1, its number", s.board, 4, 7, 1, "1<Enter>"},
      {"box 5, its right edge", s.board, 3, 42, 5, "5<Enter>"},
      {"box 6, on its bottom line", s.board, 9, 5, 6, "6<Enter>"},
      {"box 13, the middle", s.board, 12, 23, 13, "13<Enter>"},
      {"box 21, the bottom left", s.board, 21, 4, 21, "21<Enter>"},
      {"box 25, the bottom right", s.board, 21, 42, 25, "25<Enter>"},
      {"the line between boxes 1 and 2", s.board, 3, 11, 0, "<Space>"},
      {"the line between boxes 4 and 5", s.board, 16, 35, 0, "<Space>"},
      {"the board's top line", s.board, 1, 10, 0, "<Space>"},
      {"the board's bottom line", s.board, 22, 10, 0, "<Space>"},
      {"the board's left line", s.board, 10, 3, 0, "<Space>"},
      {"the board's right line", s.board, 10, 43, 0, "<Space>"},
      {"the card beside the board", s.board, 3, 62, 0, "<Space>"},
      {"the prompt", s.board, 7, 55, 0, "<Space>"},
      {"a corner of the screen", s.board, 0, 0, 0, "<Space>"},
      {"the last cell of the screen", s.board, 24, 79, 0, "<Space>"},
      {"a digit typed: erased first", s.typed_one, 8, 14, 7, "<Backspace>7<Enter>"},
      {"two digits typed: both erased", s.typed_two, 20, 30, 24, "<Backspace><Backspace>24<Enter>"},
      {"the title screen", s.title, 4, 7, 0, "<Space>"},
      {"the rules over the board", s.rules, 4, 7, 0, "<Space>"},
      {"the last card, placed by itself", s.last_card, 21, 42, 0, "<Space>"},
      {"the score sheet", s.hand, 4, 7, 0, "<Space>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hosts::BoxAt(c.screen.cells, c.row, c.column), c.box) << c.what;
    EXPECT_EQ(Spelled(hosts::KeysForTap(c.screen.cells, c.row, c.column)), c.keys) << c.what;
  }
}

TEST(Tap, KeysAreThoseOfTheKeyboard) {
  const hosts::Snapshot& board = GameScreens().board;
  const std::vector<pc::Key> keys = hosts::KeysForTap(board.cells, 12, 23);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0], KeyForCharacter('1'));
  EXPECT_EQ(keys[1], KeyForCharacter('3'));
  EXPECT_EQ(keys[2], KeyFor(NamedKey::kEnter));
  EXPECT_EQ(hosts::KeysForTap(board.cells, 0, 0), std::vector<pc::Key>{KeyFor(NamedKey::kSpace)});
}

}  // namespace
