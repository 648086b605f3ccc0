// The adapter's blinking, on the machine's clock: characters whose attribute
// has the blink bit show for half of the adapter's blink cycle and hide for
// the other half, the cursor likewise over its own cycle (32 and 16 frames of
// that adapter). Read from the machine's scan lines, the phases are the same
// in every host and can be tested headless.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/machine.h"

namespace hosts {

// The blink bit makes a character blink unless it selects bright backgrounds.
inline bool AttributeBlinks(uint8_t attr, bool intensity_backgrounds) {
  return (attr & 0x80) != 0 && !intensity_backgrounds;
}

// A phase of frames_per_phase frames, the first one shown from power-on.
inline bool PhaseOn(uint64_t scan_lines, uint32_t lines_per_frame, uint64_t frames_per_phase) {
  return (scan_lines / lines_per_frame / frames_per_phase) % 2 == 0;
}
// The scan line at which the phase next changes.
inline uint64_t NextPhaseChange(uint64_t scan_lines, uint32_t lines_per_frame, uint64_t frames_per_phase) {
  const uint64_t period = lines_per_frame * frames_per_phase;
  return (scan_lines / period + 1) * period;
}

// The phases of an adapter at a moment of the machine's clock.
inline bool BlinkOn(const pc::Adapter& a, uint64_t scan_lines) {
  return PhaseOn(scan_lines, a.scan_lines_per_frame, a.blink_frames / 2);
}
inline bool CursorOn(const pc::Adapter& a, uint64_t scan_lines) {
  return PhaseOn(scan_lines, a.scan_lines_per_frame, a.cursor_frames / 2);
}

// The blink bit's phase a screen shows: the phase of the clock, or with less
// motion asked for (pc::ReducedMotion) always the one that shows the
// characters.
inline bool ShownBlinkPhase(bool phase_on, bool reduced_motion) { return phase_on || reduced_motion; }

// The machine's phases now, and the scan lines at which they next turn.
inline bool BlinkOn(const pc::Machine& m) {
  return ShownBlinkPhase(BlinkOn(m.adapter, m.scan_lines), pc::ReducedMotion());
}
inline bool CursorOn(const pc::Machine& m) { return CursorOn(m.adapter, m.scan_lines); }
inline uint64_t NextBlinkChange(const pc::Machine& m) {
  return NextPhaseChange(m.scan_lines, m.adapter.scan_lines_per_frame, m.adapter.blink_frames / 2);
}
inline uint64_t NextCursorChange(const pc::Machine& m) {
  return NextPhaseChange(m.scan_lines, m.adapter.scan_lines_per_frame, m.adapter.cursor_frames / 2);
}

// Whether any character of page 0 blinks (none does with less motion).
inline bool PageBlinks(const pc::Machine& m) {
  if (pc::ReducedMotion()) return false;
  for (int i = 0; i < pc::kPageCells; ++i)
    if (AttributeBlinks(m.video[2 * i + 1], m.intensity_backgrounds)) return true;
  return false;
}

// Whether the cursor is shown: switched on and on the screen.
inline bool CursorShown(const pc::Machine& m) {
  return m.cursor_visible && m.cursor[0].row < pc::kRows && m.cursor[0].col < pc::kColumns;
}

// The scan line at which the picture next changes by itself: the next turn of
// a phase that shows (blinking characters, the cursor). None when nothing on
// the screen blinks: a key wait may then sleep until an event.
inline std::optional<uint64_t> NextBlinkingChange(const pc::Machine& m) {
  std::optional<uint64_t> next;
  if (CursorShown(m)) next = NextCursorChange(m);
  if (PageBlinks(m)) {
    const uint64_t blink = NextBlinkChange(m);
    if (!next || blink < *next) next = blink;
  }
  return next;
}

}  // namespace hosts
