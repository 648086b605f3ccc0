// Console, sound and clock services: cursor-based printing in the current
// colours, number formats, string helpers, the date and time of day, random
// numbers, tones and melodies. Texts are code page 437 bytes; every byte is
// printed as its glyph, control codes included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// Console colours and the shared cursor (page 0's BIOS cursor), 1-based.
void Locate(std::optional<int> row, std::optional<int> column);
int CursorRow();
int CursorColumn();
void HideCursor();
void Colour(int foreground, std::optional<int> background = std::nullopt);
int Foreground();
int Background();
uint8_t TextAttribute();  // the attribute a printed cell takes now
void ClearScreen();

void Print(std::string_view text);                         // no line end
void PrintAt(int row, int column, std::string_view text);  // Locate, then Print
void PrintLine(std::string_view text = {});                // with a line end
void Tab(int column);

// "###": right-aligned in three columns.
std::string FormatInteger3(int16_t value);
// "###.##": six columns, rounded at the second decimal, halves up.
std::string FormatReal3_2(float value);
void PrintInteger3(int16_t value);
void PrintReal3_2(float value);

std::string NumberText(int16_t value);  // " 5", "-5"
std::string TrimLeft(std::string_view text);
std::string UpperCase(std::string_view text);
int16_t ValueOfDigits(std::string_view text);

std::string DateText();  // "mm-dd-yyyy"
float SecondsSinceMidnight();

void SeedRandom(float seed);
float Random();  // uniform in [0, 1)

// Tone of freq_hz for ticks clock ticks (18.2 a second).
void Tone(int freq_hz, float ticks);
// Music strings: L length, O octave, < >, T tempo, notes A-G with # + -,
// N note number, P/R rests, dots, MN ML MS articulation.
void Play(std::string_view music);

}  // namespace console
