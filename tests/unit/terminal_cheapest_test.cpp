// The benchmark's cheapest stream (bench/cheapest_stream.h), the measure the
// terminal host's output is set against: exact for changes small enough to
// count by hand, and never more than what the writer sends for the same
// change from the same state, on each kind of terminal.
#include "cheapest_stream.h"

#include <gtest/gtest.h>

#include <random>

#include "hosts/terminal/writer.h"
#include "terminal_capabilities.h"
#include "terminal_pages.h"

namespace {

using namespace hosts::terminal;
using namespace terminal_test;

bench::TerminalState StateOf(const Writer& w) {
  bench::TerminalState s;
  s.shown = w.shown();
  s.known = w.known();
  s.cursor = w.cursor();
  if (w.pen()) s.pen = *w.pen();
  return s;
}

TEST(TerminalCheapestStream, CountedByHand) {
  const Vocabulary words(Xterm256(), 25, 80);
  Writer writer(&words);
  writer.Cleared();
  std::string out;
  writer.Draw(Page().Styles(ColourDepth::kXterm256), 0, 0, -1, out);
  bench::CheapestStream cheapest(words);
  const bench::TerminalState blank = StateOf(writer);  // the cursor at 24,0, the pen grey on blue
  const struct {
    const char* what;
    Page after;
    int cursor;
    size_t bytes;
  } rows[] = {
      {"nothing", Page(), -1, 0},
      {"one cell: cup, the foreground, the glyph", Page().Put(5, 10, "A", 0x17), -1, 7 + 11 + 1},
      {"on the cursor's row: the glyph alone", Page().Put(24, 0, "A", 0x17), -1, 11 + 1},
      {"a run repeated", Page().Put(10, 0, std::string(20, '='), 0x17), -1, 5 + 11 + 6},
      {"the cursor's cell, then back onto it", Page(), 12 * 80 + 40, 8 + 11 + 1 + 1},
  };
  for (const auto& r : rows)
    EXPECT_EQ(cheapest.Update(blank, r.after.Styles(ColourDepth::kXterm256), 0, 0, r.cursor), r.bytes) << r.what;
}

TEST(TerminalCheapestStream, NeverMoreThanTheWriter) {
  const struct {
    const char* name;
    Capabilities caps;
    ColourDepth depth;
  } terminals[] = {
      {"xterm-256color", Xterm256(), ColourDepth::kXterm256},
      {"xterm", Xterm8(), ColourDepth::kAnsi8},
      {"tmux-256color", Tmux256(), ColourDepth::kXterm256},
      {"vt100", Vt100(), ColourDepth::kMono},
  };
  for (const auto& t : terminals) {
    SCOPED_TRACE(t.name);
    std::mt19937 random(11);
    const Vocabulary words(t.caps, 25, 80);
    Writer writer(&words);
    writer.Cleared();
    bench::CheapestStream cheapest(words);
    Page page;
    size_t written = 0, least = 0;
    for (int step = 0; step < 60; ++step) {
      RandomChange(page, random);
      const int cursor = random() % 3 == 0 ? static_cast<int>(random() % pc::kPageCells) : -1;
      const auto want = page.Styles(t.depth, random() % 2 == 0);
      const size_t bound = cheapest.Update(StateOf(writer), want, 0, 0, cursor);
      std::string out;
      writer.Draw(want, 0, 0, cursor, out);
      if (cursor >= 0) writer.MoveTo({cursor / 80, cursor % 80}, out);
      ASSERT_LE(bound, out.size()) << "step " << step;
      written += out.size();
      least += bound;
    }
    // And the writer is not far from it.
    EXPECT_LE(static_cast<double>(written), 1.15 * static_cast<double>(least));
  }
}

}  // namespace
