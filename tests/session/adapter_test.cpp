// The game's timing on each display adapter, on the headless machine's clock.
// A snow-free cell write waits for a horizontal retrace, and only the visible
// lines end in one that lets a cell through: a frame's blank lines are waited
// out. So a drawing of n cells takes n x (lines a frame / visible lines) scan
// lines, within a frame of where it starts; on the monochrome adapter cells
// move as one block and take no time at all.
#include <cmath>

#include "pc/machine.h"
#include "session.h"

namespace session {
namespace {

struct Timing {
  uint64_t title = 0;    // from power-on to the title screen's key wait
  uint64_t board = 0;    // from the title screen's key to the first hand's key wait
  uint64_t closing = 0;  // from the quit to the end of the run
};

// Space skips the opening, 99 quits at the first card.
Timing PlayToTheClosingScreen(hosts::HeadlessHost& host, pc::AdapterKind adapter, bool blankless) {
  uint64_t at_title = 0, at_board = 0;
  host.At([&] { at_title = pc::ScanLines(); }).Type(" ");
  host.At([&] { at_board = pc::ScanLines(); }).Type("99\r");
  const hosts::SessionResult result = hosts::RunSession(
      host,
      [&] {
        // An adapter whose every line is visible: one line a cell, so the
        // clock counts the cells written.
        if (blankless) pc::machine().adapter.visible_lines = pc::machine().adapter.scan_lines_per_frame;
        talven::Main();
      },
      adapter);
  EXPECT_TRUE(result.ended_by_program);
  return {at_title, at_board - at_title, pc::ScanLines() - at_board};
}

double Ms(uint64_t scan_lines, const pc::Adapter& a) {
  return static_cast<double>(scan_lines) * 1000.0 / a.scan_lines_per_second;
}

TEST_F(Session, WindowsGrowAtTheAdaptersRate) {
  // The cells each drawing writes: the title window's 13 growth steps, the
  // board's copy with the first card's box, the closing window's growth.
  constexpr uint64_t kTitleCells = 10605, kBoardCells = 2020, kClosingCells = 7130;
  const struct {
    pc::AdapterKind adapter;
    double title_ms, board_ms, closing_ms;  // the rule's figures
  } cases[] = {
      {pc::AdapterKind::kVga, 378.3, 72.1, 254.3},   // x 449/400 at 31,469 lines a second
      {pc::AdapterKind::kCga, 884.9, 168.5, 594.9},  // x 262/200 at 15,700
      {pc::AdapterKind::kMda, 0, 0, 0},              // one block, no waits
  };
  for (const auto& c : cases) {
    const pc::Adapter& a = pc::AdapterOf(c.adapter);
    SCOPED_TRACE(a.name);
    NewHost();
    const Timing cells = PlayToTheClosingScreen(host, c.adapter, true);
    if (a.retrace_waits) {
      EXPECT_EQ(cells.title, kTitleCells);
      EXPECT_EQ(cells.board, kBoardCells);
      EXPECT_EQ(cells.closing, kClosingCells);
    }
    const double stretch = static_cast<double>(a.scan_lines_per_frame) / a.visible_lines;
    const double rule = a.retrace_waits ? stretch : 0;
    EXPECT_NEAR(Ms(kTitleCells, a) * rule, c.title_ms, 0.05);
    EXPECT_NEAR(Ms(kBoardCells, a) * rule, c.board_ms, 0.05);
    EXPECT_NEAR(Ms(kClosingCells, a) * rule, c.closing_ms, 0.05);

    NewHost();
    const Timing t = PlayToTheClosingScreen(host, c.adapter, false);
    // Where a drawing starts in its frame moves its end by less than a frame.
    const double frame_ms = 1000.0 / a.frame_hz();
    EXPECT_NEAR(Ms(t.title, a), c.title_ms, frame_ms);
    EXPECT_NEAR(Ms(t.board, a), c.board_ms, frame_ms);
    EXPECT_NEAR(Ms(t.closing, a), c.closing_ms, frame_ms);
    if (!a.retrace_waits) {
      EXPECT_EQ(t.title + t.board + t.closing, 0u) << "cells move as one block";
    }
  }
}

// The growth is seen frame by frame where cells wait for retraces: a frame
// lets as many cells through as it has visible lines (VGA 400, CGA 200), and
// the host is shown each frame as the first cell of the next is written, a
// line into it. The monochrome adapter's window is there at once.
TEST_F(Session, TheTitleWindowGrowsOverTheAdaptersFrames) {
  const struct {
    pc::AdapterKind adapter;
    size_t frames;  // 10,605 cells: 26 frames of 400, 53 of 200
  } cases[] = {{pc::AdapterKind::kVga, 26}, {pc::AdapterKind::kCga, 53}, {pc::AdapterKind::kMda, 0}};
  for (const auto& c : cases) {
    const pc::Adapter& a = pc::AdapterOf(c.adapter);
    SCOPED_TRACE(a.name);
    NewHost();
    host.RecordFrames(true);
    Run(c.adapter);
    ASSERT_EQ(host.frames().size(), c.frames);
    for (size_t i = 0; i < host.frames().size(); ++i)
      EXPECT_EQ(host.frames()[i].scan_lines, (i + 1) * a.scan_lines_per_frame + 1) << i;
  }
}

}  // namespace
}  // namespace session
