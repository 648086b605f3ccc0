/*
 * Runs one hand at the keyboard: for each deck card, DealHand shows it, gets a box number through
 * ReadGridNumber and stores the card in Run.Grid. The two work through Run: typed digits wait in
 * Run.EntryText, and Run.NewGameRequested or Run.QuitRequested is set when the hand ends early.
 * DrawCardBox paints both the card on offer and the placed card, whose face it leaves out in
 * hidden mode.
 */
#include "game/placement.h"

#include <string>

#include "console/console.h"
#include "game/screens.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace talven {

namespace {

// The box number that quits the run.
constexpr int kQuitBox = 99;

// Called with 24 cards placed, when the lowest empty box is the only one left.
int LowestEmptyBox() {
  for (int k = 1; k <= kGridBoxes; ++k)
    if (Run.Grid[k] == 0) return k;
  return kGridBoxes;
}

}  // namespace

// Run.Grid must be empty and Run.NewGameRequested false on entry, as neither is reset here.
void DealHand() {
  for (int n = 1; n <= kGridBoxes; ++n) {
    const Card card = Run.Deck[n];
    DrawCardBox(62, 4, card, false);
    console::Colour(Run.HighlightFg);
    int box = 0;
    if (n == kGridBoxes) {
      console::Locate(8, 52);
      console::PrintLine("LAST CARD.  HIT ANY KEY.    ");
      console::Locate(9, 52);
      console::Print(std::string(20, ' '));
      console::Locate(10, 56);
      console::Print(std::string(15, ' '));
      box = LowestEmptyBox();
      WaitKey();
    } else {
      for (;;) {
        console::Locate(8, 75);
        console::PrintLine("  ");
        console::Locate(8, 75);
        ReadGridNumber();
        // Comes before the digits are read: X can leave a half-typed number in Run.EntryText,
        // which must not place the card.
        if (Run.NewGameRequested) return;
        box = console::ValueOfDigits(Run.EntryText);
        // Tested ahead of the range check, which would refuse 99 with a beep.
        if (box == kQuitBox) {
          Run.QuitRequested = true;
          return;
        }
        if (box >= 1 && box <= kGridBoxes && Run.Grid[box] == 0) break;
        console::Play(kRefusalBeep);
      }
    }
    DrawCardBox(Run.BoxCol[box], Run.BoxRow[box], card, true);
    Run.Grid[box] = card;
  }
}

void ReadGridNumber() {
  Run.EntryText.clear();
  for (;;) {
    int character = 0, scan = 0, left = 0, right = 0;
    screen::ReadKey(0, character, scan, left, right);
    switch (character) {
      case screen::kEnterKey: return;
      case 'H':
      case 'h': ShowRules(true); continue;
      case 'X':
      case 'x': Run.NewGameRequested = true; return;
      case screen::kBackspaceKey: EraseLastEntryCharacter(); continue;
      default: break;
    }
    if (character >= '0' && character <= '9') {
      // Two digits are enough for 1 to 25 and for 99; a third is refused and the entry stays as it
      // was.
      if (Run.EntryText.size() >= 2) {
        console::Play(kRefusalBeep);
      } else {
        const std::string digit(1, static_cast<char>(character));
        console::Print(digit);
        Run.EntryText += digit;
      }
      continue;
    }
    return;  // any other key ends the entry as Enter does
  }
}

void DrawCardBox(int column, int row, Card card, bool hideable) {
  int style = 1, explode = 0, shadow = 0;
  std::string title;
  screen::DrawWindow(row, column, row + 1, column + 2, style, 0, 7, explode, shadow, Run.HighlightFg, title, 0, 0);
  // The frame is already drawn, so a hidden card still shows as an occupied, blank box.
  if (hideable && Run.HiddenMode) return;
  // A card is its suit times 100 plus its rank: 412 gives suit 4 and rank 12.
  const int suit = card / 100;
  const int rank = card - 100 * suit;
  if (Run.ColourDisplay && (suit == 2 || suit == 3)) {
    console::Colour(4, 7);
  } else {
    console::Colour(0, 7);
  }
  // Only real cards have a face; an empty box stays blank.
  if (suit >= 1 && suit <= kSuits && rank >= 1 && rank <= kRanks) {
    console::Locate(row, column + 1);
    console::PrintLine(Run.RankNames[rank]);
    console::Locate(row + 1, column + 1);
    console::PrintLine(Run.SuitChars[suit]);
  }
  console::Colour(Run.NormalFg, Run.Background);
}

}  // namespace talven
