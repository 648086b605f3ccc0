/*
 * Hands out the program's wording one string at a time, in list order. The place reached is kept
 * in Run.TextDataPosition, which ReadText moves on and RestoreText sets, so what a caller gets
 * depends on the reads before it. InitRun takes the first 22 entries.
 */
#include "game/textdata.h"

#include <array>
#include <string_view>

#include "game/talven.h"

namespace talven {

namespace {

// The order is part of the data. Counting from 0, the point list starts at 31 and the credit page
// at 50, the two marks in textdata.h; adding or removing a line above them means changing the
// marks and the array size. The empty string is an entry too.
constexpr std::array<std::string_view, 59> kTextData = {
    // Hand names, by hand class.
    "Bust",
    "Pair",
    "Two Pair",
    "Three of a Kind",
    "Straight",
    "Flush",
    "Full House",
    "Four of a Kind",
    "Straight Flush",
    // Rank names, ace to king.
    "A",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "10",
    "J",
    "Q",
    "K",
    // How to play.
    "Cards from a shuffled deck",
    "will be presented one at a",
    "time.  Place each card in a",
    "square in the grid to make",
    "poker hands, across, down,",
    "and diagonally.  An ace can",
    "be high or low.  Each of the",
    "12 hands counts in the score.",
    " Point value of each hand:",
    // The point list.
    "Straight Flush        100",
    "Four of a Kind         65",
    "Straight               55",
    "Full House             45",
    "Three of a Kind        30",
    "Flush                  25",
    "Two Pair               15",
    "One Pair                5",
    "Bust                    0",
    // Instant replay.
    "If the last score is 10% higher than your average score, you",
    "can replay the last hand with the exact same cards.  Can you",
    "do better?  It's not always as easy as it sounds.  Select R",
    "from the menu.  Scores from replayed hands are not included",
    "in the high score tables and do not affect the average score.",
    // Hidden mode.
    "When you are not eligible for a replay, you have the option",
    "to play the next hand in hidden mode.  Select H from the menu.",
    "Once you have placed a card in the grid, it becomes invisible.",
    "You can see which boxes are filled, but can you remember where",
    "you put the cards?  That is the challenge of the hidden mode.",
    // Credit page: terms, ownership, and where to write.
    "This program is free software under the MIT licence: you may",
    "use, copy, change, share and sell it, as long as the licence",
    "text and the copyright notice go with every copy.",
    "Copyright (c) 2026 the Talven project.",
    "The game comes with no warranty of any kind.",
    "",
    "Questions, ideas and reports of bugs are welcome: the file",
    "README.md that comes with the program tells how to reach the",
    "developers, how to play, and where the scores are kept.",
};

}  // namespace

std::string ReadText() {
  int& pos = Run.TextDataPosition;
  // Past the end the result is empty and the position stays put, so a caller cannot tell the end
  // from a blank entry.
  if (pos < 0 || pos >= static_cast<int>(kTextData.size())) return {};
  return std::string(kTextData[pos++]);
}

// The mark is not checked here; one outside the list makes ReadText return empty strings. After
// mark 31 the next text is the "Straight Flush" line of the point list.
void RestoreText(int mark) { Run.TextDataPosition = mark; }

}  // namespace talven
