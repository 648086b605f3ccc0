// The whole game on the headless host, from power-on, under a stream of keys
// (with a fixed clock) until the stream runs out or the game ends. After each
// key, while the game waits for the next: no cell written outside page 0, the
// grid holds only cards dealt in this hand, the counters agree with the hands
// played, restarted and replayed, and the table's file is whole.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "check.h"
#include "game/talven.h"
#include "hosts/common/keymap.h"
#include "hosts/headless/headless.h"

namespace {

using hosts::NamedKey;

// Keys a player uses, and a few that nobody should.
const std::vector<pc::Key>& Keys() {
  static const std::vector<pc::Key> keys = [] {
    std::vector<pc::Key> k;
    for (const char c : std::string("0123456789 hHxXqQrRyYnNkabc!\x01\x7f"))
      k.push_back(hosts::KeyForCharacter(static_cast<uint8_t>(c)));
    for (const NamedKey n : {NamedKey::kEnter, NamedKey::kEnter, NamedKey::kBackspace, NamedKey::kEscape, NamedKey::kUp,
                             NamedKey::kF1, NamedKey::kTab, NamedKey::kPad5})
      k.push_back(hosts::KeyFor(n));
    k.push_back({0, 0});
    k.push_back({0xE0, 0x48});
    return k;
  }();
  return keys;
}

// What the harness has seen, to check the game's counters against.
struct Model {
  std::array<talven::Card, 53> deck{};
  int placed = -1;  // cards in the grid at the last wait; -1 before the first hand
  bool ended = true;
  bool replay = false;
  int finished = 0;  // hands played to the end that were not replays
  int restarts = 0;
  double sum = 0;
};

int Placed() {
  int n = 0;
  for (int k = 1; k <= 25; ++k) n += talven::Run.Grid[k] != 0;
  return n;
}

void CheckMachine(const std::array<uint8_t, pc::kColourPages * pc::kPageStride>& powerOn) {
  const auto& video = pc::machine().video;
  FUZZ_CHECK(std::equal(video.begin() + pc::kPageBytes, video.end(), powerOn.begin() + pc::kPageBytes),
             "a cell outside page 0 was written");
}

void CheckGrid() {
  const auto& run = talven::Run;
  const int n = Placed();
  std::vector<talven::Card> grid, dealt(run.Deck.begin() + 1, run.Deck.begin() + 1 + n);
  for (int k = 1; k <= 25; ++k)
    if (run.Grid[k] != 0) grid.push_back(run.Grid[k]);
  std::sort(grid.begin(), grid.end());
  std::sort(dealt.begin(), dealt.end());
  FUZZ_CHECK(grid == dealt, "the grid's %d cards are not the first %d dealt", n, n);
}

void CheckFiles() {
  for (const auto& entry : std::filesystem::directory_iterator(fuzz::ScratchFolder())) {
    const std::string name = entry.path().filename();
    FUZZ_CHECK(name == "TALVEN.HGH", "a file %s in the folder", name.c_str());
    FUZZ_CHECK(entry.is_regular_file() && entry.file_size() == 150, "TALVEN.HGH is not 150 bytes");
  }
}

// Follows the hands from the grid and the deck between two waits, then checks
// the counters while a hand is being dealt.
void CheckCounters(Model& m) {
  const auto& run = talven::Run;
  const int placed = Placed();
  const bool started = m.placed >= 0 && (placed < m.placed || run.Deck != m.deck);
  const bool first = m.placed < 0 && run.Deck != m.deck;  // the first shuffle
  if (started || first) {
    if (!m.ended) ++m.restarts;
    m.ended = false;
    m.replay = run.ReplayMode;
  }
  if (placed == 25 && !m.ended) {
    m.ended = true;
    if (!m.replay) {
      ++m.finished;
      m.sum += run.TotalScore;
    }
  }
  if (m.placed >= 0 || first) m.placed = placed;
  m.deck = run.Deck;
  if (m.placed < 0 || m.ended) return;
  FUZZ_CHECK(run.GamesPlayed == std::min(m.finished + 1, 32767), "GamesPlayed %d while dealing, %d hands played",
             run.GamesPlayed, m.finished);
  FUZZ_CHECK(run.GamesRestarted == std::min(m.restarts, 32767), "GamesRestarted %d, %d restarts", run.GamesRestarted,
             m.restarts);
  FUZZ_CHECK(static_cast<double>(run.ScoreSum) == m.sum, "ScoreSum %f, hands scored %f",
             static_cast<double>(run.ScoreSum), m.sum);
}

}  // namespace

// Input: one byte a step. Bytes from C0h type the number of a free box,
// chosen by the byte, and Enter (most of a hand is that); the others pick a
// key from the list above.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EmptyScratchFolder();
  hosts::HeadlessHost host;
  host.SetClock({2026, 3, 5, 14, 30, 15, 25});
  std::array<uint8_t, pc::kColourPages * pc::kPageStride> powerOn{};
  Model model;
  size_t next = 0;
  std::deque<pc::Key> typing;  // the rest of a box number, a key a step
  std::function<void()> step = [&] {
    CheckMachine(powerOn);
    CheckGrid();
    CheckCounters(model);
    CheckFiles();
    if (typing.empty()) {
      if (next >= size) return;  // the script runs out: the machine is switched off
      const uint8_t b = data[next++];
      if (b >= 0xC0) {
        std::vector<int> free;
        for (int k = 1; k <= 25; ++k)
          if (talven::Run.Grid[k] == 0) free.push_back(k);
        const std::string number = free.empty() ? " " : std::to_string(free[(b - 0xC0) % free.size()]) + "\r";
        for (const char c : number) typing.push_back(hosts::KeyForCharacter(static_cast<uint8_t>(c)));
      } else {
        typing.push_back(Keys()[b % Keys().size()]);
      }
    }
    host.Press(typing.front());
    typing.pop_front();
    host.At(step);
  };
  host.At([&] {
    powerOn = pc::machine().video;  // page 0 is the program's from here; the rest stays as power-on left it
    for (size_t i = pc::kPageBytes; i < powerOn.size(); i += 2) {
      FUZZ_CHECK(powerOn[i] == ' ' && powerOn[i + 1] == 0x07, "video memory at %zu before the first key", i);
    }
    model.deck = talven::Run.Deck;
    step();
  });
  const hosts::SessionResult result = hosts::RunSession(host, talven::Main);
  if (result.ended_by_program) {
    FUZZ_CHECK(host.Screen().Text(5, 12, 33) == "Thank you for playing.", "ended without the closing screen");
    CheckFiles();
  } else {
    FUZZ_CHECK(result.power_off_signal == 0, "ended by signal %d", result.power_off_signal);
  }
  return 0;
}
