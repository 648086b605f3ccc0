#include "hosts/common/blink.h"

#include <gtest/gtest.h>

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
  // 32 frames at 70 Hz: the blink bit's whole period is about 457 ms.
  EXPECT_EQ(pc::ScanLinesToUs(32 * frame) / 1000, 456u);
  pc::machine().host = nullptr;
}

TEST(Blink, TheBlinkBitBlinksUnlessItSelectsBrightBackgrounds) {
  EXPECT_TRUE(hosts::AttributeBlinks(0x8F, false));
  EXPECT_FALSE(hosts::AttributeBlinks(0x8F, true));
  EXPECT_FALSE(hosts::AttributeBlinks(0x0F, false));
}

}  // namespace
