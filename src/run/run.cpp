/*
 * Defines the run's shared state and small services on it; CountHand and UncountHand work as a
 * pair through HandCounted.
 */
#include "run/run.h"

#include <string>

#include "console/console.h"
#include "screen/keyboard.h"

namespace talven {

RunState Run;

void CountHand() {
  Run.HandCounted = Run.GamesPlayed < INT16_MAX;
  if (Run.HandCounted) ++Run.GamesPlayed;
}

void UncountHand() {
  if (Run.HandCounted) --Run.GamesPlayed;
  // Cleared so that a second call cannot take the same hand out twice.
  Run.HandCounted = false;
}

void WaitKey() {
  int character = 0, scan = 0, presses = 0;
  screen::ReadKey(0, character, scan, presses, presses);
  Run.LastKey = console::UpperCase(std::string(1, static_cast<char>(character)));
}

void EraseLastEntryCharacter() {
  if (Run.EntryText.empty()) {
    console::Play(kRefusalBeep);
    return;
  }
  int row = 0, column = 0;
  screen::Backspace(row, column);
  console::Locate(row, column);
  Run.EntryText.pop_back();
}

}  // namespace talven
