/*
 * Draws the title and credit pages straight to the display, and composes the two rules pages and
 * the board into buffers held in Run. ShowOpening puts up the title, composes the buffers behind
 * it, then waits for a key. ReadText has one reading position, which ties the steps together: the
 * rules pages take their texts in sequence, page 1 before page 2, while the board and the credit
 * page first set a mark of their own. ShowRules copies finished pages to the display, so the
 * composing must come before it.
 */
#include "game/screens.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "game/placement.h"
#include "game/talven.h"
#include "game/textdata.h"
#include "screen/blockprint.h"
#include "screen/dwindow.h"
#include "screen/video.h"
#include "screen/window.h"
#include "version.h"

namespace talven {

namespace {

constexpr std::string_view kTitleWords[] = {"POKER", "PATCHWORK"};
constexpr std::string_view kProgramTitle = "POKER PATCHWORK";
// The numbers after these lines are their lengths, which the fixed print columns count on: 37
// characters from column 22 end at column 58, inside the credit window's 21 to 59.
constexpr std::string_view kMakerLine = "Free software from Talven";               // 25
constexpr std::string_view kCreditLine = "POKER PATCHWORK by the Talven project";  // 37
// 30: "Version 1.0, released Dec 2026", from the build (version.h).
constexpr std::string_view kReleaseLine = "Version " TALVEN_VERSION_SHORT ", released " TALVEN_RELEASE_MONTH;
constexpr std::string_view kContinue = "Hit any key to continue";

// A window on the display in the run's highlight colours, no shadow.
void Window(int top, int left, int bottom, int right, int explode, int titleColour, std::string title) {
  // The bounds are the inside of the window: the credit line is printed on row 4 of a window given
  // as rows 4 to 4.
  int style = 1, shadow = 0;
  screen::DrawWindow(top, left, bottom, right, style, Run.HighlightFg, Run.Background, explode, shadow, titleColour,
                     title, 0, 0);
}

// A window into a buffer in the given frame colour.
void BufferWindow(screen::ScreenBuffer& buffer, int top, int left, int bottom, int right, int fg, std::string title) {
  int style = 1, explode = 0, shadow = 0;
  screen::DrawBufferWindow(buffer, top, left, bottom, right, style, fg, Run.Background, explode, shadow, fg, title);
}

void ComposeRulesPage1() {
  screen::ScreenBuffer& page = Run.RulesPage1;
  screen::ClearBuffer(page, Run.HighlightAttr);
  BufferWindow(page, 2, 2, 24, 79, Run.HighlightFg, "HOW TO PLAY " + std::string(kProgramTitle));
  // With true this reads no texts, so the reads below go on from where the position stood.
  BuildGridScreen(true);
  // Eight texts here, one on row 12 and nine in the last loop: a row added or dropped shifts
  // everything page 2 reads.
  for (int row = 3; row <= 10; ++row) screen::BufferPrint(page, ReadText(), row, 50, Run.HighlightAttr);
  screen::BufferPrint(page, ReadText(), 12, 50, Run.HighlightAttr);
  for (int row = 14; row <= 22; ++row) {
    // The Straight and the Flush, the two hands that score against their rank.
    const int attr = (row == 16 || row == 19) ? Run.HighlightAttr : Run.NormalAttr;
    screen::BufferPrint(page, ReadText(), row, 51, attr);
  }
  screen::BufferPrint(page, kContinue, 24, 53, Run.HighlightAttr);
}

void ComposeRulesPage2() {
  screen::ScreenBuffer& page = Run.RulesPage2;
  screen::ClearBuffer(page, Run.HighlightAttr);
  BufferWindow(page, 2, 2, 24, 79, Run.HighlightFg, "SPECIAL OPTIONS");
  BufferWindow(page, 6, 8, 10, 72, Run.HighlightFg, "");
  screen::BufferPrint(page, "INSTANT REPLAY", 4, 33, Run.HighlightAttr);
  for (int row = 6; row <= 10; ++row) screen::BufferPrint(page, ReadText(), row, 10, Run.NormalAttr);
  BufferWindow(page, 16, 8, 20, 72, Run.HighlightFg, "");
  screen::BufferPrint(page, "HIDDEN MODE", 14, 35, Run.HighlightAttr);
  for (int row = 16; row <= 20; ++row) screen::BufferPrint(page, ReadText(), row, 10, Run.NormalAttr);
  screen::BufferPrint(page, kContinue, 24, 30, Run.HighlightAttr);
}

void ShowCreditPage() {
  Window(2, 2, 24, 79, 0, Run.HighlightFg, "");
  Window(4, 21, 4, 59, 0, Run.HighlightFg, "");
  console::Colour(Run.HighlightFg);
  console::Locate(4, 22);
  console::PrintLine(kCreditLine);
  console::Locate(7, 25);
  console::PrintLine(kReleaseLine);
  console::Colour(Run.NormalFg);
  RestoreText(kCreditTextMark);
  for (int row = 9; row <= 17; ++row) {
    console::Locate(row, 16);
    console::PrintLine(ReadText());
  }
  // A royal flush in spades.
  constexpr Card kRoyalFlush[] = {410, 411, 412, 413, 401};
  for (int i = 0; i < 5; ++i) DrawCardBox(20 + 10 * i, 20, kRoyalFlush[i], false);
  console::Locate(24, 30);
  console::Print(kContinue);
  WaitKey();
  ShowRules(false);
}

}  // namespace

void ShowOpening() {
  Window(3, 3, 22, 78, -1, Run.NormalFg, std::string(kMakerLine));
  const std::string fill(1, '\xDB');
  screen::BlockPrint(kTitleWords[0], fill, 5, 22, Run.HighlightAttr);
  screen::BlockPrint(kTitleWords[1], fill, 14, 6, Run.HighlightAttr);
  console::Locate(24, 17);
  console::Print("Hit ENTER to begin or SPACE BAR to skip the rules");

  // Done even if the rules are then skipped, since later showings use the buffers. The rules pages
  // come first because BuildGridScreen(false) moves the reading position to the point list.
  ComposeRulesPage1();
  ComposeRulesPage2();
  BuildGridScreen(false);

  WaitKey();
  // Only a space skips; any other key, not just ENTER, leads to the credit page, which goes on to
  // the rules.
  if (Run.LastKey == " ") return;
  ShowCreditPage();
}

void BuildGridScreen(bool rulesPage) {
  screen::ScreenBuffer& target = rulesPage ? Run.RulesPage1 : Run.BoardScreen;
  const int lineAttr = rulesPage ? Run.NormalAttr : Run.HighlightAttr;
  const int frameFg = rulesPage ? Run.NormalFg : Run.HighlightFg;
  // The rules page was already cleared and framed by ComposeRulesPage1, so clearing it here would
  // wipe that.
  if (!rulesPage) {
    screen::ClearBuffer(target, Run.HighlightAttr);
    BufferWindow(target, 14, 50, 22, 76, Run.HighlightFg, " Poker hand point value ");
    RestoreText(kPointListMark);
    for (int row = 14; row <= 22; ++row) screen::BufferPrint(target, ReadText(), row, 51, Run.NormalAttr);
    screen::BufferPrint(target, "ENTER A GRID NUMBER ->", 8, 52, Run.HighlightAttr);
    screen::BufferPrint(target, "99 = quit  H = Help", 9, 52, Run.NormalAttr);
    screen::BufferPrint(target, "X = New Game", 10, 56, Run.NormalAttr);
  }
  BufferWindow(target, 3, 5, 22, 43, frameFg, "");
  const std::string underscores(39, '_');
  for (int row : {6, 10, 14, 18}) screen::BufferPrint(target, underscores, row, 5, lineAttr);
  const std::string bar(1, '\xB3');
  // The bars leave five boxes of 7 columns: 5 to 11, 13 to 19, and so on to 37 to 43. Drawn after
  // the underscores, they overwrite them at the crossings.
  for (int column : {12, 20, 28, 36})
    for (int row = 3; row <= 22; ++row) screen::BufferPrint(target, bar, row, column, lineAttr);
  // A number starts at its box's middle column: r = 3, c = 2 gives 12 at row 13, column 16.
  for (int r = 1; r <= 5; ++r)
    for (int c = 1; c <= 5; ++c)
      screen::BufferPrint(target, std::to_string(5 * (r - 1) + c), 4 * r + 1, 8 * c, lineAttr);
}

void ShowRules(bool save) {
  // Run.SaveBuffer also holds the area behind the high score question, so the two must not overlap
  // in time.
  if (save) screen::SaveScreen(Run.SaveBuffer, 0, 0);
  screen::RestoreScreen(Run.RulesPage1, 0, 0);
  WaitKey();
  screen::RestoreScreen(Run.RulesPage2, 0, 0);
  WaitKey();
  if (save) screen::RestoreScreen(Run.SaveBuffer, 0, 0);
}

}  // namespace talven
