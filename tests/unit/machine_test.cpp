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

// Each adapter as the program and the hosts find it after power-on.
TEST(Machine, PowerOnInstallsTheAdapter) {
  const struct {
    pc::AdapterKind kind;
    const char* name;
    uint8_t mode;
    bool colour;
    uint32_t lines_per_second, lines_per_frame, visible;
    bool retrace_waits;
    int cell_width, cell_height;
  } cases[] = {
      {pc::AdapterKind::kVga, "VGA", 3, true, 31469, 449, 400, true, 9, 16},
      {pc::AdapterKind::kCga, "CGA", 3, true, 15700, 262, 200, true, 8, 8},
      {pc::AdapterKind::kMda, "MDA", 7, false, 18432, 370, 350, false, 9, 14},
  };
  hosts::HeadlessHost host;
  for (const auto& c : cases) {
    pc::PowerOn(&host, c.kind);
    const pc::Adapter& a = pc::InstalledAdapter();
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_STREQ(a.name, c.name);
    EXPECT_EQ(pc::GetVideoState().mode, c.mode) << c.name;
    EXPECT_EQ(pc::IsColourAdapter(), c.colour) << c.name;
    EXPECT_EQ(pc::Page(1).data() == pc::Page(0).data(), !c.colour) << c.name << ": pages";
    EXPECT_EQ(a.scan_lines_per_second, c.lines_per_second) << c.name;
    EXPECT_EQ(a.scan_lines_per_frame, c.lines_per_frame) << c.name;
    EXPECT_EQ(a.visible_lines, c.visible) << c.name;
    EXPECT_EQ(a.blank_lines(), c.lines_per_frame - c.visible) << c.name;
    EXPECT_EQ(a.blink_frames, 32u) << c.name;
    EXPECT_EQ(a.cursor_frames, 16u) << c.name;
    EXPECT_EQ(a.retrace_waits, c.retrace_waits) << c.name;
    EXPECT_EQ(a.cell_width, c.cell_width) << c.name;
    EXPECT_EQ(a.cell_height, c.cell_height) << c.name;
    EXPECT_EQ(&pc::AdapterOf(c.kind), &pc::AdapterOf(c.kind));
    EXPECT_EQ(pc::UsToScanLines(1'000'000), c.lines_per_second) << c.name << ": the clock runs at its rate";
    EXPECT_EQ(pc::machine().next_frame_at, c.lines_per_frame) << c.name;
  }
  pc::machine().host = nullptr;
}

// A retrace wait ends with a visible line; one that meets the vertical blank
// lasts until the next frame's first line is drawn.
TEST(Machine, RetraceWaitsSkipTheVerticalBlank) {
  hosts::HeadlessHost host;
  const struct {
    pc::AdapterKind kind;
    uint64_t from, count, to;
  } cases[] = {
      {pc::AdapterKind::kVga, 0, 1, 1},
      {pc::AdapterKind::kVga, 398, 2, 400},  // the last visible line
      {pc::AdapterKind::kVga, 399, 2, 450},  // over the blank
      {pc::AdapterKind::kVga, 400, 1, 450},  // from inside the blank
      {pc::AdapterKind::kVga, 448, 1, 450},
      {pc::AdapterKind::kVga, 449, 1, 450},  // a frame's first line
      {pc::AdapterKind::kVga, 10, 800, 2 * 449 + 10},
      {pc::AdapterKind::kCga, 199, 1, 200},
      {pc::AdapterKind::kCga, 200, 1, 263},
      {pc::AdapterKind::kMda, 349, 2, 371},
      {pc::AdapterKind::kVga, 5, 0, 5},
  };
  for (const auto& c : cases) {
    pc::PowerOn(&host, c.kind);
    pc::AdvanceClockTo(c.from);
    pc::WaitRetrace(c.count);
    EXPECT_EQ(pc::ScanLines(), c.to) << pc::AdapterOf(c.kind).name << " from " << c.from << ", " << c.count;
  }
  pc::machine().host = nullptr;
}

// The key queue holds the enhanced services' codes; the standard services
// give a standard keyboard's, or skip a key it does not have.
TEST(Machine, StandardFormOfTheQueuedKeys) {
  const struct {
    const char* name;
    pc::Key queued;
    bool kept;
    pc::Key standard;
  } cases[] = {
      {"a letter", {'a', 0x1E}, true, {'a', 0x1E}},
      {"the cursor block's up", {0xE0, 0x48}, true, {0, 0x48}},
      {"the keypad's up", {0, 0x48}, true, {0, 0x48}},
      {"character 224", {0xE0, 0}, true, {0xE0, 0}},
      {"the keypad's Enter", {0x0D, 0xE0}, true, {0x0D, 0x1C}},
      {"Ctrl and the keypad's Enter", {0x0A, 0xE0}, true, {0x0A, 0x1C}},
      {"the keypad's /", {'/', 0xE0}, true, {'/', 0x35}},
      {"Ctrl-PgUp, the last standard code", {0, 0x84}, true, {0, 0x84}},
      {"F11", {0, 0x85}, false, {}},
      {"Alt and the keypad's Enter", {0, 0xA6}, false, {}},
  };
  for (const auto& c : cases) {
    pc::Key standard{0x55, 0x55};
    EXPECT_EQ(pc::StandardForm(c.queued, &standard), c.kept) << c.name;
    if (c.kept) {
      EXPECT_EQ(standard, c.standard) << c.name;
    }
  }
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

namespace {

// The keyboard buffer: fifteen keys wait, the sixteenth is lost, and a key
// read makes room again.
TEST(Machine, TheKeyBufferHoldsFifteenKeys) {
  hosts::HeadlessHost host;
  pc::PowerOn(&host, pc::AdapterKind::kVga);
  for (int i = 0; i < 40; ++i) pc::PushKey({static_cast<uint8_t>('a' + i % 26), 0x1E});
  EXPECT_EQ(pc::machine().keys.size(), pc::kKeyBufferKeys);
  EXPECT_EQ(pc::ReadKeyEnhanced().ascii, 'a');
  pc::PushKey({'!', 0x02});
  EXPECT_EQ(pc::machine().keys.size(), pc::kKeyBufferKeys);
  EXPECT_EQ(pc::machine().keys.back().ascii, '!');
}

TEST(Machine, AMelodyTooFarAheadOfTheClockIsDropped) {
  const struct {
    uint64_t start_us, now_us;
    bool kept;
  } cases[] = {
      {0, 0, true},          {1'000'000, 0, true},  // a second of backlog still sounds
      {1'000'001, 0, false}, {5'000'000, 4'500'000, true}, {9'000'000, 4'500'000, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pc::KeepMelody(c.start_us, c.now_us), c.kept) << c.start_us << " at " << c.now_us;
}

// A flood of refusals while the clock stands still: the log stays short, and
// only whole melodies are kept.
TEST(Machine, AFloodOfMelodiesKeepsTheSpeakerQueueShort) {
  hosts::HeadlessHost host;
  pc::PowerOn(&host, pc::AdapterKind::kVga);
  for (int i = 0; i < 100'000; ++i) {
    pc::Sound({988, 60'000, true});
    pc::Sound({880, 60'000, false});
  }
  const std::vector<pc::Tone>& tones = host.tones();
  ASSERT_FALSE(tones.empty());
  EXPECT_LE(tones.size(), 2 * (pc::kSpeakerAheadUs / 120'000 + 1));
  EXPECT_EQ(tones.size() % 2, 0u);
  for (size_t i = 0; i < tones.size(); i += 2) {
    EXPECT_TRUE(tones[i].melody_start);
    EXPECT_FALSE(tones[i + 1].melody_start);
    EXPECT_EQ(tones[i + 1].start_us, tones[i].start_us + 60'000);
  }
}

}  // namespace
