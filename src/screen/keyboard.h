// Keyboard routines: wait for a key, poll for one, wait for one of a set of
// characters, and the line editors' backspace.
#pragma once

#include <string>
#include <string_view>

namespace screen {

// The character codes of the two keys the line editors act on.
inline constexpr int kEnterKey = 13;
inline constexpr int kBackspaceKey = 8;

void ReadKey(int mouse, int& character, int& scanCode, int& leftPresses, int& rightPresses);
void PollKey(int mouse, int& character, int& scanCode, int& leftPresses, int& rightPresses);
void WaitForKeyIn(std::string_view allowed, std::string& result);
void Backspace(int& row, int& column);

}  // namespace screen
