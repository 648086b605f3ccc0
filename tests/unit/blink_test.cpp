#include "hosts/common/blink.h"

#include <gtest/gtest.h>

#include <optional>

#include "hosts/headless/headless.h"

namespace {

// At 449 scan lines a frame: the blink bit's phases last 16 frames, the
// cursor's 8, both counted on the machine's clock from power-on.
TEST(Blink, PhasesOnTheMachinesClock) {
  hosts::HeadlessHost host;
  pc::PowerOn(&host);
  const pc::Machine& m = pc::machine();
  const uint64_t frame = m.adapter.scan_lines_per_frame;
  const struct {
    uint64_t lines;
    bool blink_on, cursor_on;
    uint64_t next_blink, next_cursor;
  } cases[] = {
      {0, true, true, 16 * frame, 8 * frame},
      {8 * frame - 1, true, true, 16 * frame, 8 * frame},
      {8 * frame, true, false, 16 * frame, 16 * frame},
      {16 * frame - 1, true, false, 16 * frame, 16 * frame},
      {16 * frame, false, true, 32 * frame, 24 * frame},
      {32 * frame, true, true, 48 * frame, 40 * frame},
  };
  for (const auto& c : cases) {
    pc::PowerOn(&host);
    pc::AdvanceClockTo(c.lines);
    EXPECT_EQ(hosts::BlinkOn(m), c.blink_on) << c.lines;
    EXPECT_EQ(hosts::CursorOn(m), c.cursor_on) << c.lines;
    EXPECT_EQ(hosts::NextBlinkChange(m), c.next_blink) << c.lines;
    EXPECT_EQ(hosts::NextCursorChange(m), c.next_cursor) << c.lines;
  }
  pc::machine().host = nullptr;
}

// Each adapter blinks at its own frames: text 32 frames a cycle, the cursor
// 16, at 70 Hz (VGA), 60 Hz (CGA) and 50 Hz (the monochrome adapter).
TEST(Blink, PeriodsOfEachAdapter) {
  const struct {
    pc::AdapterKind adapter;
    double frame_hz, blink_ms, cursor_ms;
  } cases[] = {
      {pc::AdapterKind::kVga, 70.09, 456.6, 228.3},
      {pc::AdapterKind::kCga, 59.92, 534.0, 267.0},
      {pc::AdapterKind::kMda, 49.82, 642.4, 321.2},
  };
  hosts::HeadlessHost host;
  const pc::Machine& m = pc::machine();
  for (const auto& c : cases) {
    pc::PowerOn(&host, c.adapter);
    SCOPED_TRACE(m.adapter.name);
    EXPECT_NEAR(m.adapter.frame_hz(), c.frame_hz, 0.005);
    // A whole cycle: two turns of the phase, back to where it started.
    const auto cycle_ms = [&](uint64_t (*next)(const pc::Machine&), bool (*on)(const pc::Machine&)) {
      const bool at_start = on(m);
      const uint64_t first = next(m);
      pc::AdvanceClockTo(first);
      EXPECT_NE(on(m), at_start);
      pc::AdvanceClockTo(next(m));
      EXPECT_EQ(on(m), at_start);
      return static_cast<double>(pc::ScanLinesToUs(pc::ScanLines())) / 1000.0;
    };
    EXPECT_NEAR(cycle_ms(hosts::NextBlinkChange, hosts::BlinkOn), c.blink_ms, 0.05);
    pc::PowerOn(&host, c.adapter);
    EXPECT_NEAR(cycle_ms(hosts::NextCursorChange, hosts::CursorOn), c.cursor_ms, 0.05);
  }
  pc::machine().host = nullptr;
}

// What a host needs to know before it sleeps in a key wait: the next turn of
// a phase that shows, or none when nothing on the screen blinks.
TEST(Blink, TheNextChangeOfWhatTheScreenShows) {
  hosts::HeadlessHost host;
  const pc::Machine& m = pc::machine();
  const uint64_t frame = pc::kMda.scan_lines_per_frame;
  const struct {
    const char* name;
    bool cursor_visible;
    uint8_t attr;  // of one cell
    bool intensity_backgrounds;
    std::optional<uint64_t> next;  // on the monochrome adapter, from frame 3
    bool reduced_motion = false;
  } cases[] = {
      {"nothing blinks", false, 0x07, false, std::nullopt},
      {"the cursor", true, 0x07, false, 8 * frame},
      {"a blinking cell", false, 0x87, false, 16 * frame},
      {"both: the sooner", true, 0x87, false, 8 * frame},
      {"bright backgrounds do not blink", false, 0x87, true, std::nullopt},
      {"with less motion the cursor still blinks", true, 0x87, false, 8 * frame, true},
      {"with less motion the cell does not", false, 0x87, false, std::nullopt, true},
  };
  for (const auto& c : cases) {
    pc::SetReducedMotion(c.reduced_motion);
    pc::PowerOn(&host, pc::AdapterKind::kMda);
    pc::AdvanceClockTo(3 * frame);
    pc::SetCursorVisible(c.cursor_visible);
    pc::machine().intensity_backgrounds = c.intensity_backgrounds;
    pc::VisiblePage()[2 * 1999 + 1] = c.attr;
    EXPECT_EQ(hosts::NextBlinkingChange(m), c.next) << c.name;
  }
  pc::SetReducedMotion(false);
  // A cursor moved off the screen does not show.
  pc::PowerOn(&host, pc::AdapterKind::kMda);
  pc::machine().cursor[0] = {pc::kRows, 0};
  EXPECT_EQ(hosts::NextBlinkingChange(m), std::nullopt);
  pc::machine().host = nullptr;
}

TEST(Blink, TheShownPhaseWithLessMotion) {
  const struct {
    bool phase_on, reduced_motion, shown;
  } cases[] = {
      {true, false, true},
      {false, false, false},  // the characters hidden for half the cycle
      {true, true, true},
      {false, true, true},  // never hidden
  };
  for (const auto& c : cases)
    EXPECT_EQ(hosts::ShownBlinkPhase(c.phase_on, c.reduced_motion), c.shown) << c.phase_on << c.reduced_motion;
  // The machine's phase through a whole cycle, and a page with a blinking
  // cell that no longer wakes a wait.
  hosts::HeadlessHost host;
  pc::PowerOn(&host, pc::AdapterKind::kVga);
  pc::VisiblePage()[1] = 0x87;
  pc::SetReducedMotion(true);
  for (uint64_t frame = 0; frame < 32; ++frame) {
    pc::AdvanceClockTo(frame * pc::kVga.scan_lines_per_frame);
    EXPECT_TRUE(hosts::BlinkOn(pc::machine())) << frame;
  }
  EXPECT_FALSE(hosts::PageBlinks(pc::machine()));
  pc::SetReducedMotion(false);
  EXPECT_TRUE(hosts::PageBlinks(pc::machine()));
  pc::machine().host = nullptr;
}

TEST(Blink, TheBlinkBitBlinksUnlessItSelectsBrightBackgrounds) {
  EXPECT_TRUE(hosts::AttributeBlinks(0x8F, false));
  EXPECT_FALSE(hosts::AttributeBlinks(0x8F, true));
  EXPECT_FALSE(hosts::AttributeBlinks(0x0F, false));
}

}  // namespace
