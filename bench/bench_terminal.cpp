// What the terminal host sends, set against the cheapest byte stream for the
// same change (cheapest_stream.h: a search over what the terminal's
// capabilities allow, from the same state of the terminal), and the time a
// present takes. The changes are the real game's, played on a host that keeps
// every picture it presents: one card placed (the mean of a hand's 24), the
// blink of the hidden mode's banner, a whole first hand from power-on to the
// score sheet; and three made up: a whole-screen change, one card box, no
// change. For each terminal named, 80 x 25; the screen writes to a socket
// whose other end is counted. A name with ":truecolor" is that terminal with
// COLORTERM=truecolor: the PC's own 24-bit colours; with ":C", in a locale
// that is not UTF-8: the line-drawing set.
//
//   build/release/bench/bench_terminal [--terms=xterm-256color,tmux-256color,xterm-256color:truecolor,tmux-256color:C]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cheapest_stream.h"
#include "game/talven.h"
#include "hosts/common/blink.h"
#include "hosts/common/keymap.h"
#include "hosts/common/posix_disk.h"
#include "hosts/terminal/look.h"
#include "hosts/terminal/screen.h"
#include "hosts/terminal/terminfo.h"
#include "pc/machine.h"

namespace {

using hosts::terminal::Capabilities;
using hosts::terminal::Screen;
using hosts::terminal::Style;

using PageBytes = std::array<uint8_t, pc::kPageBytes>;

// One picture as the program presents it.
struct Picture {
  PageBytes page{};
  pc::Cursor cursor;
  bool cursor_visible = false;
  bool blink_on = true;
  friend bool operator==(const Picture& a, const Picture& b) {
    return a.page == b.page && a.cursor.row == b.cursor.row && a.cursor.col == b.cursor.col &&
           a.cursor_visible == b.cursor_visible && a.blink_on == b.blink_on;
  }
};

// The pictures of a run, and where in them each key was waited for.
struct Film {
  std::vector<Picture> pictures;
  std::vector<size_t> key_waits;  // the number of pictures before each wait
};

// A folder of its own, so that no TALVEN.HGH is touched.
struct ScratchFolder {
  ScratchFolder() {
    char tmpl[] = "/tmp/talven-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  ~ScratchFolder() {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir, old;
};

// The program on a host that types the keys given and keeps every picture.
class FilmingHost final : public pc::Host {
 public:
  explicit FilmingHost(std::string keys) : keys_(std::move(keys)) {}
  void Present() override {
    const pc::Machine& m = pc::machine();
    Picture p;
    std::copy(m.video.begin(), m.video.begin() + pc::kPageBytes, p.page.begin());
    p.cursor = m.cursor[0];
    p.cursor_visible = m.cursor_visible;
    p.blink_on = hosts::BlinkOn(m);
    if (film_.pictures.empty() || !(film_.pictures.back() == p)) film_.pictures.push_back(p);
  }
  void Frame() override { Present(); }
  void WaitForKey() override {
    film_.key_waits.push_back(film_.pictures.size());
    if (next_ >= keys_.size()) throw pc::PowerOff{0};
    pc::PushKey(hosts::KeyForCharacter(static_cast<uint8_t>(keys_[next_++])));
  }
  void Sound(const pc::Tone&) override {}
  pc::DateTime Now() override { return {2026, 12, 20, 14, 30, 15, 25}; }
  pc::Dos* Disk() override { return &disk_; }
  Film film() const { return film_; }

 private:
  std::string keys_;
  size_t next_ = 0;
  Film film_;
  hosts::PosixDisk disk_;
};

Film Play(const std::string& keys) {
  ScratchFolder folder;
  FilmingHost host(keys);
  pc::PowerOn(&host);
  try {
    talven::Main();
  } catch (const pc::PowerOff&) {
  }
  pc::machine().host = nullptr;
  return host.film();
}

std::string HandKeys() {
  std::string keys;
  for (int k = 1; k <= 24; ++k) keys += std::to_string(k) + "\r";
  return keys + " ";
}

// Space skips the rules; 24 cards and the last; the score sheet.
const Film& FirstHand() {
  static const Film film = Play(" " + HandKeys());
  return film;
}

// A hand, then the next in hidden mode with three cards placed: its banner blinks.
const Film& HiddenBoard() {
  static const Film film = Play(" " + HandKeys() + "knh1\r2\r3\r");
  return film;
}

// --- Made-up pages ------------------------------------------------------------

void Put(PageBytes& p, int row, int col, uint8_t ch, uint8_t attr) {
  p[(row * 80 + col) * 2] = ch;
  p[(row * 80 + col) * 2 + 1] = attr;
}

Picture TextPage() {
  Picture p;
  const std::string text = "The twelve lines of the grid are scored as poker hands. ";
  for (int i = 0; i < pc::kPageCells; ++i)
    Put(p.page, i / 80, i % 80, static_cast<uint8_t>(text[i % text.size()]), 0x1E);
  return p;
}

Picture BoardPage() {
  Picture p;
  for (int i = 0; i < pc::kPageCells; ++i) {
    const int row = i / 80, col = i % 80;
    const bool frame = row % 5 == 0 || col % 10 == 0;
    Put(p.page, row, col, frame ? (row % 5 == 0 ? 0xC4 : 0xB3) : static_cast<uint8_t>('0' + (row + col) % 10),
        frame ? 0x1F : 0x17);
  }
  return p;
}

Picture WithCard(Picture p) {
  const uint8_t box[4][5] = {{0xDA, 0xC4, 0xC4, 0xC4, 0xBF},
                             {0xB3, 'Q', ' ', ' ', 0xB3},
                             {0xB3, ' ', ' ', 0x03, 0xB3},
                             {0xC0, 0xC4, 0xC4, 0xC4, 0xD9}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c)
      Put(p.page, 11 + r, 33 + c, box[r][c], r == 0 || r == 3 || c == 0 || c == 4 ? 0x1F : 0x74);
  return p;
}

// --- Playing pictures to a terminal -------------------------------------------

// A terminal's capabilities and what COLORTERM says of it (null: unset).
struct Setup {
  Capabilities caps;
  const char* colorterm = nullptr;
  bool utf8 = true;
};

// A screen of 80 x 25 on a socket, and the cheapest stream beside it.
class Terminal {
 public:
  explicit Terminal(const Setup& setup) : caps_(setup.caps) {
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds_) != 0) std::abort();
    fcntl(fds_[0], F_SETFL, fcntl(fds_[0], F_GETFL) | O_NONBLOCK);
    const int size = 1 << 20;
    setsockopt(fds_[1], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    setsockopt(fds_[0], SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    screen_ = std::make_unique<Screen>(caps_, Screen::ChooseDepth(caps_, false, setup.colorterm), setup.utf8, pc::kRows,
                                       pc::kColumns, fds_[1]);
    screen_->Enter();
    cheapest_ = std::make_unique<bench::CheapestStream>(screen_->words());
  }
  ~Terminal() {
    screen_.reset();
    close(fds_[0]);
    close(fds_[1]);
  }

  struct Sent {
    size_t bytes = 0;     // what the screen wrote
    size_t cheapest = 0;  // the cheapest stream for the same change
  };

  // Shows p; with cheapest, also prices the cheapest stream for it.
  Sent Show(const Picture& p, bool cheapest) {
    const bench::TerminalState before = cheapest ? State() : bench::TerminalState{};
    pc::Machine& m = pc::machine();
    std::copy(p.page.begin(), p.page.end(), m.video.begin());
    m.cursor[0] = p.cursor;
    m.cursor_visible = p.cursor_visible;
    screen_->Present(m, p.blink_on);
    Sent sent;
    sent.bytes = Drain();
    if (first_) sent.bytes -= Prefix().size();
    const int visibility = p.cursor_visible ? 1 : 0;
    const size_t visibility_bytes = visibility == visibility_ ? 0
                                                              : (visibility ? caps_.cnorm.size() : caps_.civis.size());
    visibility_ = visibility;
    if (cheapest) {
      hosts::terminal::CellContext context = screen_->context();
      context.blink_on = p.blink_on;
      std::array<Style, pc::kPageCells> want;
      for (int i = 0; i < pc::kPageCells; ++i) want[i] = StyleOf(p.page[2 * i], p.page[2 * i + 1], context);
      const int cell = p.cursor_visible ? p.cursor.row * pc::kColumns + p.cursor.col : -1;
      sent.cheapest = cheapest_->Update(before, want, 0, 0, cell) + visibility_bytes;
    }
    first_ = false;
    return sent;
  }

 private:
  // What the terminal shows now, as the writer knows it: after taking the
  // terminal, cleared.
  bench::TerminalState State() const {
    bench::TerminalState state;
    if (first_) {
      state.shown.fill(Style{U' ', {hosts::terminal::kErasedColour, hosts::terminal::kDefaultColour, 0}});
      state.known.fill(true);
      state.cursor = {0, 0};
      state.pen = hosts::terminal::Pen{};
      return state;
    }
    const hosts::terminal::Writer& w = screen_->writer();
    state.shown = w.shown();
    state.known = w.known();
    state.cursor = w.cursor();
    if (w.pen()) state.pen = *w.pen();
    return state;
  }
  // What taking the terminal sends before the first picture.
  std::string Prefix() const {
    const Capabilities& c = screen_->caps();
    return c.smcup + c.smkx + c.enacs + hosts::terminal::Expand(c.csr, 0, pc::kRows - 1) + c.sgr0 + c.rmacs + c.clear;
  }
  size_t Drain() {
    size_t total = 0;
    char buf[65536];
    for (ssize_t n; (n = read(fds_[0], buf, sizeof buf)) > 0;) total += static_cast<size_t>(n);
    return total;
  }

  Capabilities caps_;
  int fds_[2] = {-1, -1};
  std::unique_ptr<Screen> screen_;
  std::unique_ptr<bench::CheapestStream> cheapest_;
  bool first_ = true;
  int visibility_ = -1;
};

struct Totals {
  size_t bytes = 0, cheapest = 0, changes = 0;
};

void Report(benchmark::State& state, const Totals& t) {
  const double n = static_cast<double>(std::max<size_t>(t.changes, 1));
  state.counters["bytes"] = static_cast<double>(t.bytes) / n;
  state.counters["cheapest"] = static_cast<double>(t.cheapest) / n;
  state.counters["ratio"] = t.cheapest > 0 ? static_cast<double>(t.bytes) / static_cast<double>(t.cheapest) : 0;
}

// Plays pictures [0, end) to a fresh terminal each iteration; counts the
// changes of the pictures in each of spans (from, to) after the first.
void Replay(benchmark::State& state, const Setup& caps, const std::vector<Picture>& pictures,
            const std::vector<std::pair<size_t, size_t>>& spans, size_t end) {
  Totals totals;
  bool priced = false;
  for (auto _ : state) {
    Terminal terminal(caps);
    Totals t;
    for (size_t i = 0; i < end; ++i) {
      bool counted = false;
      for (const auto& [from, to] : spans) counted = counted || (i >= from && i < to);
      const Terminal::Sent sent = terminal.Show(pictures[i], counted && !priced);
      if (counted) {
        t.bytes += sent.bytes;
        t.cheapest += sent.cheapest;
      }
    }
    t.changes = spans.size();
    if (!priced) totals = t;
    priced = true;
  }
  Report(state, totals);
}

// Each iteration shows the other of two pictures; the first changes after
// both were shown once are priced.
void Alternate(benchmark::State& state, const Setup& caps, const Picture& a, const Picture& b) {
  Terminal terminal(caps);
  terminal.Show(a, false);
  terminal.Show(b, false);
  Totals priced;
  bool to_b = false;
  for (; priced.changes < 4; ++priced.changes, to_b = !to_b) {
    const Terminal::Sent sent = terminal.Show(to_b ? b : a, true);
    priced.bytes += sent.bytes;
    priced.cheapest += sent.cheapest;
  }
  for (auto _ : state) {
    terminal.Show(to_b ? b : a, false);
    to_b = !to_b;
  }
  Report(state, priced);
}

void RegisterFor(const std::string& term, const Setup& caps) {
  const std::string suffix = "/" + term;
  benchmark::RegisterBenchmark(("CardPlaced" + suffix).c_str(), [caps](benchmark::State& state) {
    // The 24 placements: from the wait for a card's first digit to the wait
    // for the next card's.
    const Film& film = FirstHand();
    std::vector<std::pair<size_t, size_t>> spans;
    // Key waits: [0] the title, [1] the board's first; then each card takes
    // its digits and Enter.
    size_t w = 1;
    for (int card = 1; card <= 24; ++card) {
      const size_t keys = std::to_string(card).size() + 1;
      spans.emplace_back(film.key_waits[w], film.key_waits[w + keys]);
      w += keys;
    }
    Replay(state, caps, film.pictures, spans, spans.back().second);
  });
  benchmark::RegisterBenchmark(("BlinkToggle" + suffix).c_str(), [caps](benchmark::State& state) {
    Picture on = HiddenBoard().pictures.back(), off = on;
    on.blink_on = true;
    off.blink_on = false;
    Alternate(state, caps, on, off);
  });
  benchmark::RegisterBenchmark(("WholeFirstHand" + suffix).c_str(), [caps](benchmark::State& state) {
    const Film& film = FirstHand();
    Replay(state, caps, film.pictures, {{1, film.pictures.size()}}, film.pictures.size());
    state.counters["pictures"] = static_cast<double>(film.pictures.size());
  });
  benchmark::RegisterBenchmark(("FullScreenChange" + suffix).c_str(),
                               [caps](benchmark::State& state) { Alternate(state, caps, TextPage(), BoardPage()); });
  benchmark::RegisterBenchmark(("CardBoxChange" + suffix).c_str(), [caps](benchmark::State& state) {
    Alternate(state, caps, BoardPage(), WithCard(BoardPage()));
  });
  benchmark::RegisterBenchmark(("NoChange" + suffix).c_str(),
                               [caps](benchmark::State& state) { Alternate(state, caps, BoardPage(), BoardPage()); });
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  std::string terms = "xterm-256color,tmux-256color";
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--terms=", 8) == 0) terms = argv[i] + 8;
  for (size_t at = 0; at < terms.size();) {
    size_t comma = terms.find(',', at);
    if (comma == std::string::npos) comma = terms.size();
    const std::string name = terms.substr(at, comma - at);
    at = comma + 1;
    const size_t colon = name.find(':');
    const std::string term = name.substr(0, colon);
    setenv("TERM", term.c_str(), 1);
    std::string why;
    if (!hosts::terminal::TerminalUsable(&why)) {
      std::fprintf(stderr, "bench_terminal: %s\n", why.c_str());
      continue;
    }
    const std::string variant = colon != std::string::npos ? name.substr(colon + 1) : "";
    RegisterFor(name,
                {hosts::terminal::ReadCapabilities(), variant == "truecolor" ? "truecolor" : nullptr, variant != "C"});
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
