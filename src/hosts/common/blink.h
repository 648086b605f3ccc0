// The adapter's blinking, on the machine's clock: characters whose attribute
// has the blink bit show 16 frames and hide 16, the cursor shows 8 frames and
// hides 8. Read from the machine's scan lines, the phases are the same in
// every host and can be tested headless.
#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace hosts {

inline constexpr uint64_t kBlinkFrames = 16;       // frames in each phase of the blink bit
inline constexpr uint64_t kCursorBlinkFrames = 8;  // frames in each phase of the cursor

// The blink bit makes a character blink unless it selects bright backgrounds.
inline bool AttributeBlinks(uint8_t attr, bool intensity_backgrounds) {
  return (attr & 0x80) != 0 && !intensity_backgrounds;
}

inline bool PhaseOn(uint64_t scan_lines, uint32_t lines_per_frame, uint64_t frames) {
  return (scan_lines / lines_per_frame / frames) % 2 == 0;
}
// The scan line at which the phase next changes.
inline uint64_t NextPhaseChange(uint64_t scan_lines, uint32_t lines_per_frame, uint64_t frames) {
  const uint64_t period = lines_per_frame * frames;
  return (scan_lines / period + 1) * period;
}

inline bool BlinkOn(const pc::Machine& m) { return PhaseOn(m.scan_lines, m.scan_lines_per_frame, kBlinkFrames); }
inline bool CursorOn(const pc::Machine& m) {
  return PhaseOn(m.scan_lines, m.scan_lines_per_frame, kCursorBlinkFrames);
}
inline uint64_t NextBlinkChange(const pc::Machine& m) {
  return NextPhaseChange(m.scan_lines, m.scan_lines_per_frame, kBlinkFrames);
}
inline uint64_t NextCursorChange(const pc::Machine& m) {
  return NextPhaseChange(m.scan_lines, m.scan_lines_per_frame, kCursorBlinkFrames);
}

}  // namespace hosts
