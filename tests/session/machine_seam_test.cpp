// What the program and the machine keep from one run to the next: nothing.
// And what the machine's clock tells a host: when each tone sounds.
#include <algorithm>
#include <array>
#include <string>

#include "console/console.h"
#include "play.h"
#include "screen/video.h"
#include "session.h"

namespace session {
namespace {

struct RunRecord {
  std::array<int16_t, 53> first_deck{};
  std::string title_golden;
  std::string statistics;
  int foreground_at_start = -1;
  size_t tones = 0;
};

// One run: the title, the first deck as dealt, one hand placed in box order,
// the statistics after it; extra steps are the run's own keys.
RunRecord PlayOneRun(hosts::HeadlessHost& host, const std::string& extra_keys) {
  RunRecord r;
  host.Capture("title");
  host.Type(" ");
  host.At([&] {
    r.first_deck = talven::Run.Deck;
    r.foreground_at_start = console::Foreground();
  });
  for (int k = 1; k <= 24; ++k) host.Type(std::to_string(k) + "\r");
  host.Type(" ").Type("k").Type("n").Capture("statistics");
  host.Type(extra_keys);
  hosts::RunSession(host, talven::Main);
  r.title_golden = host.capture("title").Golden();
  r.statistics = host.capture("statistics").Text();
  r.tones = host.tones().size();
  return r;
}

TEST_F(Session, TwoRunsInOneProcessShareNothing) {
  // The first run leaves a trace in everything a run can change: random
  // numbers drawn for a second and third hand, hidden mode, refusals that play
  // melodies, colours, a restart, keys still queued when it ended.
  // The support routines' own settings are changed as well: the music
  // interpreter's octave, tempo and articulation, the blink-mode record.
  host.At([] {
    console::Play("O2T200MSP64");
    screen::SetBlinkMode(1);
  });
  const RunRecord first = PlayOneRun(host, "h26\r99\r");
  EXPECT_NE(talven::Run.GamesPlayed, 0);

  NewHost();
  host.At([] {
    int fg = 0, bg = 0;
    screen::SplitAttribute(fg, bg, 0x9F);
    EXPECT_EQ(fg, 15) << "the blink-mode record starts at 0";
  });
  const RunRecord second = PlayOneRun(host, "h26\rq");

  EXPECT_EQ(second.title_golden, first.title_golden);
  EXPECT_EQ(second.first_deck, first.first_deck) << "the same clock seeds the same first shuffle";
  EXPECT_EQ(second.statistics, first.statistics) << "today's scores and counters start empty";
  EXPECT_EQ(second.foreground_at_start, first.foreground_at_start);
  EXPECT_EQ(talven::Run.GamesPlayed, 2) << "the first hand and the hidden one";
  EXPECT_EQ(pc::machine().keys.size(), 0u);
  // The refusal of box 26 in the second run is the plain "L20B".
  ASSERT_GE(host.tones().size(), 2u);
  const std::vector<pc::Tone> last(host.tones().end() - 2, host.tones().end());
  EXPECT_EQ(Sounds(last), (std::vector<pc::Tone>{{1976, 87500, true}, {0, 12500, false}}));
}

// The question's tone is queued before its window is drawn: on the machine's
// clock it starts before the first frame that shows the window.
TEST_F(Session, AToneSoundsBeforeTheWindowThatFollowsIt) {
  host.RecordFrames(true);
  host.Type(" ");
  PlaceInOrder();
  host.Type("k").Capture("question").Type("n").Type("q");
  Run();
  ASSERT_GT(host.tones().size(), 0u);
  const pc::Tone question = host.tones().front();
  EXPECT_EQ(question.freq_hz, 5000u);
  const auto shows_window = [](const hosts::Snapshot& f) { return f.Text(8).find("HIT Y OR N") != std::string::npos; };
  const auto& frames = host.frames();
  const auto first = std::find_if(frames.begin(), frames.end(), shows_window);
  ASSERT_NE(first, frames.end());
  EXPECT_LT(question.start_us, pc::ScanLinesToUs(first->scan_lines));
  EXPECT_LE(pc::ScanLinesToUs(first->scan_lines), pc::ScanLinesToUs(host.capture("question").scan_lines));
}

}  // namespace
}  // namespace session
