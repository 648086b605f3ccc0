// The browser host: the game in a web page. The program keeps its blocking
// shape: a key wait or a frame's pause hands the browser its event loop
// through Asyncify (emscripten_sleep and the EM_ASYNC_JS calls below) and
// takes up the program where it stood; the real-time base (real_time_host.h)
// decides when, as for the terminal and the window. The page side (page/*.js) draws the
// rasterizer's pixels on a canvas, turns key events and taps into calls of
// web_key and web_tap, plays the speaker through Web Audio, keeps the folder
// in localStorage and mirrors the screen's text for screen readers.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/talven.h"
#include "hosts/common/adapter_choice.h"
#include "hosts/common/blink.h"
#include "hosts/common/clock.h"
#include "hosts/common/raster.h"
#include "hosts/common/real_time_host.h"
#include "hosts/common/run_frame.h"
#include "hosts/common/speaker_synth.h"
#include "hosts/common/tap.h"
#include "hosts/web/folder_disk.h"
#include "hosts/web/keys.h"
#include "hosts/web/settings.h"
#include "hosts/web/shared_disk.h"
#include "hosts/web/speaker.h"
#include "hosts/web/timer.h"
#include "pc/machine.h"

// --- The page's side, in page/*.js ---------------------------------------------

// The page's JavaScript, kept as written.
// clang-format off
EM_JS(void, PageDraw, (const uint32_t* pixels, int width, int height, int x, int y, int w, int h), {
  Module.talven.draw(pixels, width, height, x, y, w, h);
});
// Resolves at the next key, or after timeout_ms (never when negative).
EM_ASYNC_JS(void, PageWait, (double timeout_ms), { await Module.talven.wait(timeout_ms); });
// The audio clock's now in seconds, -1 while the page may not sound yet; and
// its sample rate.
EM_JS(double, PageAudioNow, (), { return Module.talven.audioNow(); });
EM_JS(int, PageAudioRate, (), { return Module.talven.audioRate(); });
// A square wave of odd_harmonics odd harmonics at level, as every speaker
// sounds it.
EM_JS(void, PagePlay, (double hz, double start_s, double duration_s, double level, int odd_harmonics), {
  Module.talven.play(hz, start_s, duration_s, level, odd_harmonics);
});
// Every tone with the machine's clock and the audio clock when it was queued,
// and where it went on the audio clock (-1: nowhere, no audio yet).
EM_JS(void, PageLogTone, (uint32_t freq_hz, uint32_t duration_us, double start_us, int melody_start, double clock_us,
                          double audio_now, double at_s), {
  Module.talven.logTone(freq_hz, duration_us, start_us, melody_start, clock_us, audio_now, at_s);
});
EM_JS(void, PageKeyWait, (int waiting), { Module.talven.keyWait(waiting); });
// The sound control's setting: the SoundChoice's number times 1000, plus the
// level in percent.
EM_JS(int, PageSoundSetting, (), { return Module.talven.soundSetting(); });
// 0 when this browser keeps files for the page.
EM_JS(int, PageStorage, (), { return Module.talven.storage(); });
EM_ASYNC_JS(int, PageLock, (const char* name, int exclusive), {
  return await Module.talven.lock(UTF8ToString(name), exclusive);
});
EM_JS(void, PageUnlock, (int id), { Module.talven.unlock(id); });
// Whether the files of an earlier version of the page have been taken over
// (folder.js), and a wait until they have.
EM_JS(int, PageFolderReady, (), { return Module.talven.folderReady() ? 1 : 0; });
EM_ASYNC_JS(void, PageFolderWait, (), { await Module.talven.folderWait(); });
// The stored folder's bytes: their number (-1 when the storage cannot be
// read), then the bytes themselves. Both at once, as localStorage is read.
EM_JS(int, PageFolderSize, (), { return Module.talven.folderSize(); });
EM_JS(void, PageFolderRead, (char* bytes), { Module.talven.folderRead(bytes); });
// Stores the folder's bytes before it returns.
EM_JS(void, PageFolderWrite, (const char* bytes, int size), { Module.talven.folderWrite(bytes, size); });
EM_JS(void, PageMessage, (const char* text), { Module.talven.message(UTF8ToString(text)); });
// Page 0's cells (character, attribute), for the screen's words.
EM_JS(void, PageScreenText, (const uint8_t* cells), {
  Module.talven.screenText(HEAPU8.subarray(cells, cells + 4000));
});
// Shows the way to a new run and resolves when the player takes it.
EM_ASYNC_JS(void, PageRunEnded, (), { await Module.talven.runEnded(); });
// The coach's (coach.js), when the page has one: a finished hand's cards
// (suit * 100 + rank) in dealt order and the box (1..25) of each.
EM_JS(void, PageHandFinished, (const int16_t* cards, const int16_t* boxes), {
  if (globalThis.talvenCoach)
    talvenCoach.hand(Array.from(HEAP16.subarray(cards >> 1, (cards >> 1) + 25)),
                     Array.from(HEAP16.subarray(boxes >> 1, (boxes >> 1) + 25)));
});
// The local date and time of day as the browser has them: year, month, day,
// hour, minute, second and hundredths in parts[0..6]. (The C library's
// localtime would bring its time zone code and script for the same answer.)
EM_JS(void, PageNow, (int* parts), {
  const d = new Date();
  HEAP32.set([d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds(),
              Math.floor(d.getMilliseconds() / 10)], parts >> 2);
});
// The address's query; the browser's reduced-motion setting adds
// motion=reduced where the address does not say motion= itself.
EM_JS(int, PageQuery, (char* buffer, int size), {
  let query = window.location.search;
  const reduce = window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches;
  if (reduce && !new URLSearchParams(query).has('motion')) query += (query ? '&' : '?') + 'motion=reduced';
  return stringToUTF8(query, buffer, size);
});
// clang-format on

namespace hosts::web {

namespace {

// Locks and storage from the page. The folder is read and stored at once,
// with no wait between the program's call and the stored bytes, so a save
// made while the page is closing is kept. A lock cannot be had without
// waiting: while the page is closing it is refused (the locks this tab holds
// stay held, and the page's end gives them back).
class BrowserStore final : public TabStore {
 public:
  int Lock(const std::string& name, bool exclusive) override {
    return closing_ ? 0 : PageLock(name.c_str(), exclusive ? 1 : 0);
  }
  void Unlock(int id) override { PageUnlock(id); }
  bool Load(FolderFiles* files) override {
    if (PageFolderReady() == 0) {
      if (closing_) return false;
      PageFolderWait();
    }
    const int size = PageFolderSize();
    if (size < 0) return false;
    if (size == 0) {  // nothing stored yet
      files->clear();
      return true;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    PageFolderRead(bytes.data());
    if (FolderFromBytes(bytes, files)) return true;
    // Not what this page stores: kept as it is, never written over.
    damaged_ = true;
    PageMessage(
        "The files this browser keeps for the page are damaged: they are left alone, and the all-time "
        "table lasts until the page closes.");
    return false;
  }
  void Save(const FolderFiles& files) override {
    if (damaged_) return;
    const std::string bytes = FolderBytes(files);
    PageFolderWrite(bytes.data(), static_cast<int>(bytes.size()));
  }
  void SetClosing() { closing_ = true; }

 private:
  bool closing_ = false;
  bool damaged_ = false;  // the stored folder could not be read
};

// The real-time base (real_time_host.h) keeps the machine's clock in step
// with the page's: the page sleeps by its timer, a key wakes it.
class WebHost final : public RealTimeHost {
 public:
  WebHost(const PageSettings& settings, BrowserStore& store)
      : settings_(settings),
        raster_(AdapterFor(settings.options), PixelFormat::kRgba32, PhosphorFor(settings.options)),
        disk_(store) {}

  pc::AdapterKind adapter() const { return AdapterFor(settings_.options); }

  // The screen's cells for the page's words, when they changed; and the
  // disk's problem lines not shown yet.
  void Settled() {
    const TextScreen screen = ScreenOf(pc::machine());
    if (screen.cells != told_) {
      static_assert(pc::kPageBytes == 4000);
      PageScreenText(screen.cells.data());
      told_ = screen.cells;
    }
    const std::vector<std::string> problems = disk_.Problems();
    for (size_t i = problems_shown_; i < problems.size(); ++i) PageMessage(problems[i].c_str());
    problems_shown_ = problems.size();
  }

  void Present() override {
    const DirtyRect r = raster_.Update(ScreenOf(pc::machine()));
    if (r.empty()) return;
    const Picture& p = raster_.picture();
    PageDraw(p.pixels.data(), p.width, p.height, r.x, r.y, r.width, r.height);
  }

  // The page's words and status around the base's wait.
  void WaitForKey() override {
    Settled();
    PageKeyWait(1);
    RealTimeHost::WaitForKey();
    PageKeyWait(0);
  }

  // Every frame gives the browser its turn, late or not, so the canvas
  // shows it.
  void Frame() override {
    slept_ = false;
    RealTimeHost::Frame();
    if (!slept_) emscripten_sleep(0);
  }

  void Sound(const pc::Tone& tone) override {
    const double audio_now = PageAudioNow();
    double at = -1;
    if (audio_now >= 0) {
      at = clock_.StartOf(tone.start_us, pc::ClockUs(), audio_now);
      const int setting = PageSoundSetting();
      const auto sound = static_cast<SoundChoice>(std::clamp(setting / 1000, 0, 2));
      for (const Note& n : NotesFor(tone, sound, std::clamp(setting % 1000, 0, 100), at, PageAudioRate()))
        PagePlay(n.hz, n.start_s, n.duration_s, n.level, n.odd_harmonics);
    }
    PageLogTone(tone.freq_hz, tone.duration_us, static_cast<double>(tone.start_us), tone.melody_start ? 1 : 0,
                static_cast<double>(pc::ClockUs()), audio_now, at);
  }

  pc::DateTime Now() override {
    if (settings_.fixed_clock) return settings_.clock;
    int parts[7];
    PageNow(parts);
    return {parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]};
  }

  pc::Dos* Disk() override { return &disk_; }

 protected:
  void Sleep(int64_t deadline_ns) override {
    slept_ = true;
    PageWait(deadline_ns < 0 ? -1.0 : static_cast<double>(TimerMs(deadline_ns, MonotonicNs())));
  }
  void Woke(bool awaiting_key) override {
    if (awaiting_key) Present();
  }
  bool TextBlinks() const override { return PageBlinks(pc::machine()); }
  bool CursorBlinks() const override { return CursorShown(pc::machine()); }

 private:
  PageSettings settings_;
  bool slept_ = false;  // the frame's pump slept
  Rasterizer raster_;
  ToneClock clock_;
  SharedDisk disk_;
  std::array<uint8_t, pc::kPageBytes> told_{};  // the cells the page's words were last given
  size_t problems_shown_ = 0;
};

BrowserStore* the_store = nullptr;
RunFrame* the_run = nullptr;  // the run in progress
bool run_live = false;
char key_text[128];  // the page writes a key event's code and key here

}  // namespace

}  // namespace hosts::web

// --- What the page calls --------------------------------------------------------

extern "C" {

// Where the page puts a key event's code and key, each ending in a zero byte.
EMSCRIPTEN_KEEPALIVE char* web_key_text() { return hosts::web::key_text; }
EMSCRIPTEN_KEEPALIVE int web_key_text_size() { return static_cast<int>(sizeof hosts::web::key_text); }

// A key event; 1 when it gave the game a key, so the page cancels the
// browser's default action.
EMSCRIPTEN_KEEPALIVE int web_key(int modifiers) {
  using namespace hosts::web;
  key_text[sizeof key_text - 1] = '\0';
  const std::string_view code(key_text);
  const char* key = key_text + code.size() + 1;
  if (key >= key_text + sizeof key_text) key = key_text + sizeof key_text - 1;
  const EventModifiers mods{(modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0, (modifiers & 8) != 0};
  const std::optional<pc::Key> pc_key = KeyFromEvent(code, key, mods);
  if (!pc_key || !run_live) return pc_key ? 1 : 0;
  pc::PushKey(*pc_key);
  return 1;
}

// A tap on the cell at row and column (0-based): the keys it stands for.
EMSCRIPTEN_KEEPALIVE void web_tap(int row, int column) {
  using namespace hosts::web;
  if (!run_live || row < 0 || row >= pc::kRows || column < 0 || column >= pc::kColumns) return;
  for (const pc::Key& key : hosts::KeysForTap(hosts::ScreenOf(pc::machine()).cells, row, column)) pc::PushKey(key);
}

// Less motion (1) or not (0), as the address's motion= says until the page
// calls this (the browser's prefers-reduced-motion, and its changes): the
// next window drawn and the next blink follow it.
EMSCRIPTEN_KEEPALIVE void web_set_reduced_motion(int reduced) { pc::SetReducedMotion(reduced != 0); }

// The page is being closed: keep what a quit would keep, without waiting.
EMSCRIPTEN_KEEPALIVE void web_page_closing() {
  using namespace hosts::web;
  if (the_store) the_store->SetClosing();
  if (run_live) {
    run_live = false;
    the_run->End({hosts::Ending::kPageGone, 0});
  }
}

}  // extern "C"

int main() {
  using namespace hosts::web;
  char query[512];
  PageQuery(query, static_cast<int>(sizeof query));
  PageSettings settings;
  std::string error;
  if (!ParsePageQuery(query, &settings, &error)) PageMessage(("The address says " + error + ".").c_str());
  pc::SetReducedMotion(settings.options.reduced_motion);
  if (PageStorage() != 0)
    PageMessage("This browser keeps no files for this page: the all-time table lasts until it closes.");

  BrowserStore store;
  the_store = &store;
  // The coach rates every finished hand in its own worker.
  talven::HandFinished = [](const talven::FinishedHand& hand) { PageHandFinished(&hand.Dealt[1], &hand.Box[1]); };
  WebHost host(settings, store);
  for (;;) {
    // The run's frame, step by step: the page's waits cannot unwind the
    // program, so a run ends when the program returns, or when the page goes
    // away in the middle of it (web_page_closing).
    hosts::RunFrame frame({talven::Main, talven::EndRunNow, talven::ShowClosingScreen});
    the_run = &frame;
    frame.PowerOn(host, host.adapter());
    run_live = true;
    frame.Enter();
    run_live = false;
    host.Present();  // the closing screen stays
    frame.PowerOff();
    the_run = nullptr;
    host.Settled();  // the problems the program told, under the screen
    PageRunEnded();
  }
}
