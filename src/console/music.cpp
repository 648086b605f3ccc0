// Tones and music strings: the console's sound services. A melody's notes
// are queued on the speaker one after another with their settings (length,
// octave, tempo, articulation), which carry over from one melody to the next.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "console/console.h"
#include "console/runtime.h"
#include "pc/machine.h"

namespace console {

namespace {

uint32_t Microseconds(double seconds) {
  if (!(seconds > 0.0)) return 0;  // also catches NaN
  const double us = std::round(seconds * 1e6);
  if (us >= static_cast<double>(std::numeric_limits<uint32_t>::max())) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(us);
}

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

// --- Sound ---------------------------------------------------------------------------

void Tone(int freq_hz, float ticks) {
  pc::Sound(pc::Tone{static_cast<uint32_t>(std::max(freq_hz, 0)), Microseconds(static_cast<double>(ticks) / 18.2)});
}

// Unknown characters and out-of-range numbers are skipped; a setting given an
// out-of-range value keeps the one it had.
void Play(std::string_view music) {
  MusicSettings& s = runtime().music;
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
