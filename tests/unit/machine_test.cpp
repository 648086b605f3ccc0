#include "pc/machine.h"

#include <gtest/gtest.h>

#include "hosts/headless/headless.h"

namespace {

TEST(Machine, PowerOnClearsPagesAndShowsCursor) {
  hosts::HeadlessHost host;
  pc::PowerOn(&host, pc::AdapterKind::kVga);
  EXPECT_EQ(pc::VisiblePage()[0], ' ');
  EXPECT_EQ(pc::VisiblePage()[1], 0x07);
  EXPECT_TRUE(pc::CursorVisible());
  EXPECT_EQ(pc::GetVideoState().mode, 3);
  pc::PowerOn(&host, pc::AdapterKind::kMda);
  EXPECT_EQ(pc::GetVideoState().mode, 7);
  EXPECT_FALSE(pc::IsColourAdapter());
  // A monochrome adapter has one page: every page number names it.
  EXPECT_EQ(pc::Page(3).data(), pc::Page(0).data());
}

}  // namespace

namespace {

// A host advances the clock through a key wait: no frames are announced for
// the time passed, the next one comes at the next frame boundary, and the
// clock never runs back.
TEST(Machine, TheClockAdvancedByAHostAnnouncesNoPastFrames) {
  hosts::HeadlessHost host;
  host.RecordFrames(true);
  pc::PowerOn(&host);
  const uint64_t frame = pc::machine().adapter.scan_lines_per_frame;
  pc::AdvanceClockTo(10 * frame + 5);
  EXPECT_EQ(pc::ScanLines(), 10 * frame + 5);
  EXPECT_TRUE(host.frames().empty());
  pc::AdvanceClockTo(3);
  EXPECT_EQ(pc::ScanLines(), 10 * frame + 5) << "never back";
  const uint64_t visible = pc::machine().adapter.visible_lines;
  pc::WaitRetrace(visible - 5);
  EXPECT_EQ(pc::ScanLines(), 10 * frame + visible) << "the frame's last visible line";
  EXPECT_TRUE(host.frames().empty()) << "still inside the eleventh frame";
  pc::VisiblePage()[0] = 'X';  // a change, so the recorded frame is kept
  pc::WaitRetrace(1);
  EXPECT_EQ(host.frames().size(), 1u);
  EXPECT_EQ(pc::ClockUs(), pc::ScanLinesToUs(11 * frame + 1)) << "the blank, then the first line";
  EXPECT_EQ(pc::UsToScanLines(1'000'000), pc::machine().adapter.scan_lines_per_second);
  pc::machine().host = nullptr;
}

}  // namespace
