// The headless host: scripted keys, a settable clock, a tone log, frame
// recording, and the screen readable as text and attributes. With RunSession it
// runs a program entry point from power-on, so tests can drive the whole game.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/common/keymap.h"
#include "hosts/common/posix_disk.h"
#include "hosts/common/run_frame.h"
#include "pc/machine.h"

namespace hosts {

// One picture of page 0 with its cursor.
struct Snapshot {
  std::string name;
  std::array<uint8_t, pc::kPageBytes> cells{};
  pc::Cursor cursor;
  bool cursor_visible = false;
  uint64_t scan_lines = 0;

  uint8_t Char(int row, int col) const { return cells[((row - 1) * 80 + col - 1) * 2]; }
  uint8_t Attr(int row, int col) const { return cells[((row - 1) * 80 + col - 1) * 2 + 1]; }
  // The 25 rows as UTF-8 text, each ending in '\n'.
  std::string Text() const;
  // Row row, columns from to to (1-based, inclusive), as UTF-8.
  std::string Text(int row, int from = 1, int to = 80) const;
  // The characters and, below them, the attributes as one letter per distinct
  // attribute with a legend: a golden file a person can read.
  std::string Golden() const;
};

class HeadlessHost final : public pc::Host {
 public:
  // --- Script, consumed in order whenever the program waits for a key ---
  HeadlessHost& Press(pc::Key key);
  HeadlessHost& Press(NamedKey key) { return Press(KeyFor(key)); }
  HeadlessHost& Type(std::string_view cp437);  // each byte as its key
  // Take a snapshot named name the next time the program waits for a key.
  HeadlessHost& Capture(std::string name);
  // Run fn the next time the program waits for a key (to check state mid-run).
  // What fn adds to the script comes right after it, before the steps that
  // followed it.
  HeadlessHost& At(std::function<void()> fn);
  // Keys left in the script.
  size_t PendingKeys() const;

  void SetClock(const pc::DateTime& now) { now_ = now; }
  void RecordFrames(bool on) { record_frames_ = on; }

  // --- What happened ---
  const std::vector<pc::Tone>& tones() const { return tones_; }
  const std::vector<Snapshot>& frames() const { return frames_; }
  const Snapshot& capture(std::string_view name) const;
  bool HasCapture(std::string_view name) const;
  int key_waits() const { return key_waits_; }
  int presents() const { return presents_; }
  Snapshot Screen() const;  // page 0 now
  const PosixDisk& disk() const { return disk_; }

  // --- pc::Host ---
  void Present() override { ++presents_; }
  void WaitForKey() override;
  void Frame() override;
  void Sound(const pc::Tone& tone) override { tones_.push_back(tone); }
  pc::DateTime Now() override { return now_; }
  pc::Dos* Disk() override { return &disk_; }

 private:
  struct Step {
    enum Kind { kKey, kCapture, kCall } kind;
    pc::Key key{};
    std::string name;
    std::function<void()> fn;
  };
  void Add(Step step);

  std::vector<Step> script_;
  size_t next_ = 0;
  long insert_at_ = -1;  // while a call runs: where its steps go
  pc::DateTime now_{2026, 12, 20, 14, 30, 15, 25};
  bool record_frames_ = false;
  std::vector<pc::Tone> tones_;
  std::vector<Snapshot> frames_;
  std::vector<Snapshot> captures_;
  int key_waits_ = 0;
  int presents_ = 0;
  PosixDisk disk_;  // the current folder
};

// Tones as the machine queues them when they come one right after another from
// start_us on: each start is the end of the one before (a test's expected log).
std::vector<pc::Tone> OneAfterAnother(std::vector<pc::Tone> tones, uint64_t start_us = 0);

struct SessionResult {
  bool ended_by_program = false;  // the entry point returned by itself
  int power_off_signal = -1;      // when the host ended it: 0 end of input
  RunEnd end;                     // as the run's frame saw it
};

// The run's frame (RunFrame) with host and the display adapter: power on, run entry, and stop it when
// the script runs out (kInputEnded) or a step ends it by throwing
// pc::PowerOff (a signal's number: kSignal). Nothing is kept at such an end,
// so that a test sees what the program saved by itself.
SessionResult RunSession(HeadlessHost& host, const std::function<void()>& entry,
                         pc::AdapterKind adapter = pc::AdapterKind::kVga);
// The same for a whole program: ended from outside, its end_run_now and
// closing screen run as in every host.
SessionResult RunSession(HeadlessHost& host, const Program& program, pc::AdapterKind adapter = pc::AdapterKind::kVga);

}  // namespace hosts
