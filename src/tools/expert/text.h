// Texts as talven-expert prints them: cards with suit symbols or letters,
// anything read from a file with its control characters made visible, and
// paragraphs wrapped to the width of a terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace expert_tool {

// How the text report may write: UTF-8 symbols or plain ASCII.
struct Style {
  bool utf8 = false;
};

// A card (the game's number, suit * 100 + rank) as rank and suit: "10♥" with
// symbols, "10H" with letters; "?" for a number that is no card.
std::string CardText(int16_t game_card, const Style& style);

// text with every control character shown, never sent raw: C0 controls and
// DEL in caret form (ESC as ^[); C1 controls, the marks that turn the text's
// direction, bytes that are not UTF-8 and, without UTF-8, every byte above 127
// as \xHH.
std::string Visible(std::string_view text, const Style& style);

// The columns text takes on a terminal: one for each character (UTF-8 counted
// by its lead bytes).
int Columns(std::string_view text);

// text padded with blanks on the left (Right) or on the right (Left) to width columns.
std::string Right(std::string_view text, int width);
std::string Left(std::string_view text, int width);

// text broken into lines of at most width columns at blanks, the first line
// indented by first blanks and the others by rest; every line ends with a
// line end.
std::string Wrap(std::string_view text, int width, int first, int rest);

}  // namespace expert_tool
