#include "console/console.h"

#include <algorithm>
#include <array>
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

uint32_t Microseconds(double seconds) {
  if (!(seconds > 0.0)) return 0;  // also catches NaN
  const double us = std::round(seconds * 1e6);
  if (us >= static_cast<double>(std::numeric_limits<uint32_t>::max())) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(us);
}

// --- Music strings ---------------------------------------------------------

// Equal-tempered frequencies of octave 6, C to B.
constexpr std::array<double, 12> kTopOctaveHz = {4186.01, 4434.92, 4698.63, 4978.03, 5274.04, 5587.65,
                                                 5919.91, 6271.93, 6644.88, 7040.00, 7458.62, 7902.13};
// Semitone of each letter A to G within its octave.
constexpr std::array<int, 7> kLetterSemitone = {9, 11, 0, 2, 4, 5, 7};

// Frequency of a semitone counted from C of octave 0; semitones outside 0..83
// (a flat C of octave 0, a sharp B of octave 6) lie in the octave beyond.
uint32_t NoteHz(int semitone) {
  const int octave = semitone >= 0 ? semitone / 12 : -1;
  const int index = semitone - octave * 12;
  return static_cast<uint32_t>(std::lround(std::ldexp(kTopOctaveHz[index], octave - 6)));
}

class MusicReader {
 public:
  explicit MusicReader(std::string_view text) : text_(text) {}

  bool AtEnd() {
    SkipBlanks();
    return pos_ >= text_.size();
  }
  char Next() {
    SkipBlanks();
    return pos_ < text_.size() ? Upper(text_[pos_++]) : '\0';
  }
  bool Take(char wanted) {
    SkipBlanks();
    if (pos_ < text_.size() && Upper(text_[pos_]) == wanted) {
      ++pos_;
      return true;
    }
    return false;
  }
  // A decimal number, or -1 when none follows.
  int Number() {
    SkipBlanks();
    if (pos_ >= text_.size() || !IsDigit(text_[pos_])) return -1;
    int value = 0;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) {
      value = std::min(value * 10 + (text_[pos_] - '0'), 100000);
      ++pos_;
    }
    return value;
  }
  int Dots() {
    int dots = 0;
    while (Take('.')) ++dots;
    return dots;
  }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }
  std::string_view text_;
  size_t pos_ = 0;
};

class Player {
 public:
  explicit Player(MusicSettings& settings) : s_(settings) {}

  // A note of length 1/length (the current length when out of range).
  void Note(uint32_t freq_hz, int length, int dots) {
    const double total = Seconds(length, dots);
    double share = 7.0 / 8.0;
    if (s_.articulation == Articulation::kLegato) share = 1.0;
    if (s_.articulation == Articulation::kStaccato) share = 3.0 / 4.0;
    const uint32_t total_us = Microseconds(total);
    const uint32_t sound_us = Microseconds(total * share);
    Emit(freq_hz, sound_us);
    if (total_us > sound_us) Emit(0, total_us - sound_us);
  }
  void Rest(int length, int dots) { Emit(0, Microseconds(Seconds(length, dots))); }

 private:
  double Seconds(int length, int dots) const {
    if (length < 1 || length > 64) length = s_.length;
    // A whole note is four quarter notes of 60/tempo seconds.
    return 240.0 / (length * s_.tempo) * std::pow(1.5, dots);
  }
  void Emit(uint32_t freq_hz, uint32_t duration_us) {
    pc::Sound(pc::Tone{freq_hz, duration_us, first_});
    first_ = false;
  }
  MusicSettings& s_;
  bool first_ = true;
};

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

// --- Sound ---------------------------------------------------------------------------

void Tone(int freq_hz, float ticks) {
  pc::Sound(pc::Tone{static_cast<uint32_t>(std::max(freq_hz, 0)), Microseconds(static_cast<double>(ticks) / 18.2)});
}

// Unknown characters and out-of-range numbers are skipped; a setting given an
// out-of-range value keeps the one it had.
void Play(std::string_view music) {
  MusicSettings& s = the_runtime.music;
  MusicReader in(music);
  Player out(s);
  while (!in.AtEnd()) {
    const char c = in.Next();
    if (c >= 'A' && c <= 'G') {
      int semitone = s.octave * 12 + kLetterSemitone[c - 'A'];
      if (in.Take('#') || in.Take('+')) {
        ++semitone;
      } else if (in.Take('-')) {
        --semitone;
      }
      const int length = in.Number();
      out.Note(NoteHz(semitone), length, in.Dots());
      continue;
    }
    switch (c) {
      case 'L': {
        const int n = in.Number();
        if (n >= 1 && n <= 64) s.length = n;
        break;
      }
      case 'O': {
        const int n = in.Number();
        if (n >= 0 && n <= 6) s.octave = n;
        break;
      }
      case '>': s.octave = std::min(s.octave + 1, 6); break;
      case '<': s.octave = std::max(s.octave - 1, 0); break;
      case 'T': {
        const int n = in.Number();
        if (n >= 32 && n <= 255) s.tempo = n;
        break;
      }
      case 'N': {
        const int n = in.Number();
        const int dots = in.Dots();
        if (n == 0) {
          out.Rest(s.length, dots);
        } else if (n >= 1 && n <= 84) {
          out.Note(NoteHz(n - 1), s.length, dots);
        }
        break;
      }
      case 'P':
      case 'R': {
        const int n = in.Number();
        out.Rest(n, in.Dots());
        break;
      }
      case 'M':
        if (in.Take('N')) {
          s.articulation = Articulation::kNormal;
        } else if (in.Take('L')) {
          s.articulation = Articulation::kLegato;
        } else if (in.Take('S')) {
          s.articulation = Articulation::kStaccato;
        } else if (in.Take('F') || in.Take('B')) {
          // Foreground or background play: the speaker queue decides that
          // here, so both are accepted and change nothing.
        }
        break;
      default: break;  // unknown: skipped
    }
  }
}

}  // namespace console
