#include "console/console.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "console/runtime.h"
#include "pc/machine.h"

namespace console {

namespace {

Runtime the_runtime;

pc::Cursor CursorNow() { return pc::GetCursorPosition(0); }

// Writes text into page 0 from the cursor on, wrapping at column 80. The page
// never scrolls: what would run past the last cell is dropped and the cursor
// stays on the last cell.
void WriteText(std::string_view text) {
  const uint8_t attr = TextAttribute();
  auto cells = pc::VisiblePage();
  const pc::Cursor c = CursorNow();
  int row = c.row, col = c.col;
  for (char ch : text) {
    if (row >= pc::kRows) break;
    const int offset = (row * pc::kColumns + col) * 2;
    cells[offset] = static_cast<uint8_t>(ch);
    cells[offset + 1] = attr;
    if (++col >= pc::kColumns) {
      col = 0;
      ++row;
    }
  }
  if (row >= pc::kRows) {
    row = pc::kRows - 1;
    col = pc::kColumns - 1;
  }
  pc::SetCursorPosition(0, row, col);
}

// A line end moves to column 1 of the next row. On the bottom row it goes to
// column 1 of that row instead of scrolling: the program never ends a line on
// rows 24 and 25, and a scroll would shift windows drawn straight into memory.
void EndLine() {
  const pc::Cursor c = CursorNow();
  pc::SetCursorPosition(0, std::min(c.row + 1, pc::kRows - 1), 0);
}

// The magnitude rounded to whole hundredths, halves away from zero. A float
// times 100 is exact in a double, so an exact half stays a half.
double RoundedHundredths(float value) { return std::floor(std::fabs(static_cast<double>(value)) * 100.0 + 0.5); }

// The digits of a whole, non-negative double, exactly (as printf's "%.0f"
// gives them): a mantissa times a power of two, doubled digit by digit.
// Written out so that the browser's module needs no printf.
std::string WholeDigits(double whole) {
  if (whole < 18446744073709551616.0) return std::to_string(static_cast<uint64_t>(whole));
  int exponent = 0;
  const double fraction = std::frexp(whole, &exponent);  // whole = fraction * 2^exponent
  constexpr int kMantissaBits = std::numeric_limits<double>::digits;
  std::string digits = std::to_string(static_cast<uint64_t>(std::ldexp(fraction, kMantissaBits)));
  for (int i = kMantissaBits; i < exponent; ++i) {
    int carry = 0;
    for (size_t d = digits.size(); d-- > 0;) {
      const int twice = (digits[d] - '0') * 2 + carry;
      digits[d] = static_cast<char>('0' + twice % 10);
      carry = twice / 10;
    }
    if (carry != 0) digits.insert(digits.begin(), static_cast<char>('0' + carry));
  }
  return digits;
}

// value as printf's "%0<width>d" writes it.
std::string ZeroPadded(int value, size_t width) {
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
  const size_t room = width > (negative ? 1u : 0u) ? width - (negative ? 1u : 0u) : 0u;
  if (digits.size() < room) digits.insert(0, room - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

std::string Fit(const std::string& text, size_t width) {
  if (text.size() > width) return "%" + text;
  return std::string(width - text.size(), ' ') + text;
}

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

Runtime& runtime() { return the_runtime; }
void ResetRuntime() { the_runtime = Runtime{}; }

// --- Cursor and colours ------------------------------------------------------

void Locate(std::optional<int> row, std::optional<int> column) {
  const pc::Cursor c = CursorNow();
  const int r = row ? *row - 1 : c.row;
  const int col = column ? *column - 1 : c.col;
  pc::SetCursorPosition(0, r, col);
}

int CursorRow() { return CursorNow().row + 1; }
int CursorColumn() { return CursorNow().col + 1; }

void HideCursor() { pc::SetCursorVisible(false); }

void Colour(int foreground, std::optional<int> background) {
  Runtime& s = the_runtime;
  s.foreground = foreground;
  if (background) s.background = *background;
}

int Foreground() { return the_runtime.foreground; }
int Background() { return the_runtime.background; }

uint8_t TextAttribute() {
  const Runtime& s = the_runtime;
  return static_cast<uint8_t>((s.background & 15) * 16 + (s.foreground & 16) * 8 + (s.foreground & 15));
}

void ClearScreen() {
  const uint8_t attr = TextAttribute();
  auto cells = pc::VisiblePage();
  for (size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = attr;
  }
  pc::SetCursorPosition(0, 0, 0);
}

// --- Printing ----------------------------------------------------------------

void Print(std::string_view text) { WriteText(text); }

void PrintAt(int row, int column, std::string_view text) {
  Locate(row, column);
  Print(text);
}

void PrintLine(std::string_view text) {
  WriteText(text);
  EndLine();
}

void Tab(int column) {
  column = std::clamp(column, 1, pc::kColumns);
  if (CursorColumn() > column) EndLine();
  const int blanks = column - CursorColumn();
  if (blanks > 0) WriteText(std::string(static_cast<size_t>(blanks), ' '));
}

std::string FormatInteger3(int16_t value) { return Fit(std::to_string(value), 3); }

std::string FormatReal3_2(float value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "%nan" : (value < 0 ? "%-inf" : "%inf");
  const double hundredths = RoundedHundredths(value);
  std::string text = WholeDigits(hundredths);
  if (text.size() < 3) text.insert(0, 3 - text.size(), '0');
  text.insert(text.size() - 2, ".");
  if (value < 0 && hundredths > 0) text.insert(0, "-");
  return Fit(text, 6);
}

void PrintInteger3(int16_t value) { Print(FormatInteger3(value)); }
void PrintReal3_2(float value) { Print(FormatReal3_2(value)); }

// --- Strings -------------------------------------------------------------------

std::string NumberText(int16_t value) {
  const int v = value;
  return (v < 0 ? "-" : " ") + std::to_string(v < 0 ? -v : v);
}

std::string TrimLeft(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

// The program passes only digits; anything else ends the number, and a value
// beyond the 16-bit range is held at its limit.
int16_t ValueOfDigits(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  int value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min(value * 10 + (text[i] - '0'), 32767);
  return static_cast<int16_t>(value);
}

// --- Clock -----------------------------------------------------------------------

std::string DateText() {
  const pc::DateTime now = pc::Now();
  return ZeroPadded(now.month, 2) + "-" + ZeroPadded(now.day, 2) + "-" + ZeroPadded(now.year, 4);
}

float SecondsSinceMidnight() {
  const pc::DateTime now = pc::Now();
  const int seconds = (now.hour * 60 + now.minute) * 60 + now.second;
  return static_cast<float>(seconds) + static_cast<float>(now.hundredths) / 100.0f;
}

// --- Random numbers ----------------------------------------------------------------

void SeedRandom(float seed) {
  // The float's bits (memcpy, as std::bit_cast is not in every library we build with).
  uint32_t bits = 0;
  std::memcpy(&bits, &seed, sizeof bits);
  uint64_t x = bits;
  the_runtime.random = SplitMix(x);
}

float Random() {
  // The top 24 bits: every value a multiple of 2^-24, never 1.
  const uint64_t bits = SplitMix(the_runtime.random) >> 40;
  return static_cast<float>(bits) * 0x1p-24f;
}

}  // namespace console
