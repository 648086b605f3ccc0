// What the program's support routines keep from one call to the next: the
// console's colours, the music interpreter's settings (they carry over from
// one melody to the next, as on the PC), the random sequence and the screen
// toolkit's blink-mode record. It is the program's state, not the machine's:
// the main program starts it afresh together with the rest of its run state.
#pragma once

#include <cstdint>

namespace console {

enum class Articulation { kNormal, kLegato, kStaccato };

struct MusicSettings {
  int length = 4;  // a quarter note
  int octave = 4;
  int tempo = 120;  // quarter notes a minute
  Articulation articulation = Articulation::kNormal;
};

struct Runtime {
  int foreground = 7;
  int background = 0;
  MusicSettings music;
  uint64_t random = 0;
  uint8_t blink_mode_record = 0;  // set by SetBlinkMode only
};

Runtime& runtime();
// Back to the start values.
void ResetRuntime();

}  // namespace console
