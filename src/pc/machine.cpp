/*
 * Keeps one machine in a single static object and gives the program its text screen, keyboard,
 * clock, speaker and disk through free functions over it. PowerOn has to run first with the host,
 * because it resets the state and derives the frame timing from the adapter. After that, screen
 * writes change video memory, and the host shows them when a key wait or a frame boundary calls
 * it. Time is a count of scan lines that retrace waits and the host move forward, and tone starts
 * are computed from it.
 */
#include "pc/machine.h"

#include <algorithm>

#include "pc/dos.h"
#include "pc/font8x8.h"

namespace pc {

namespace {
Machine the_machine;
// Held outside Machine so that the reset in PowerOn leaves it as it was.
bool reduced_motion = false;

// A drive with no disk in it.
class NoDisk final : public Dos {
 public:
  // The overrides leave their output parameters untouched, so a caller has to test the error
  // number before using a handle, count or position.
  int16_t Open(const char*, uint8_t, int16_t&) override { return dos_error::kDriveNotReady; }
  int16_t Create(const char*, uint16_t, int16_t&) override { return dos_error::kDriveNotReady; }
  int16_t CreateTemporary(const char*, uint16_t, int16_t&, std::string&) override { return dos_error::kDriveNotReady; }
  int16_t Rename(const char*, const char*) override { return dos_error::kDriveNotReady; }
  int16_t Rewrite(int16_t, const uint8_t*, uint16_t) override { return dos_error::kDriveNotReady; }
  int16_t Commit(int16_t) override { return dos_error::kDriveNotReady; }
  int16_t Delete(const char*) override { return dos_error::kDriveNotReady; }
  int16_t Read(int16_t, uint8_t*, uint16_t, uint16_t&) override { return dos_error::kDriveNotReady; }
  int16_t Write(int16_t, const uint8_t*, uint16_t, uint16_t&) override { return dos_error::kDriveNotReady; }
  int16_t Seek(int16_t, int32_t, SeekFrom, int32_t&) override { return dos_error::kDriveNotReady; }
  int16_t Close(int16_t) override { return dos_error::kDriveNotReady; }
};
NoDisk no_disk;

// Two bytes a cell, character then attribute: row 1, column 2 gives (80 + 2) * 2 = 164. Nothing is
// range-checked here.
int CellOffset(int row, int col) { return (row * kColumns + col) * 2; }
}  // namespace

Machine& machine() { return the_machine; }

void SetReducedMotion(bool reduced) { reduced_motion = reduced; }
bool ReducedMotion() { return reduced_motion; }

const Adapter& AdapterOf(AdapterKind kind) {
  switch (kind) {
    case AdapterKind::kVga: return kVga;
    case AdapterKind::kMda: return kMda;
    case AdapterKind::kCga: return kCga;
  }
  return kVga;
}

void PowerOn(Host* host, AdapterKind adapter) {
  Machine& m = the_machine;
  m = Machine{};
  m.adapter = AdapterOf(adapter);
  m.mode = m.adapter.mode;
  // The reset left the VGA's frame length here; another adapter needs its own, since WaitRetrace
  // subtracts that length to find where the frame began.
  m.next_frame_at = m.adapter.scan_lines_per_frame;
  m.host = host;
  m.dos = host ? host->Disk() : nullptr;
  // Power-on screen: blanks in light grey on black on every page.
  for (size_t i = 0; i < m.video.size(); i += 2) {
    m.video[i] = ' ';
    m.video[i + 1] = 0x07;
  }
}

std::span<uint8_t, kPageBytes> Page(int page) {
  Machine& m = the_machine;
  if (!m.adapter.colour() || page < 0 || page >= kColourPages) page = 0;
  // Pages start 4,096 bytes apart but show 4,000, so the last 96 bytes of each lie outside the
  // span. The span is a view of video memory, not a copy.
  return std::span<uint8_t, kPageBytes>(m.video.data() + page * kPageStride, kPageBytes);
}

VideoState GetVideoState() {
  const Machine& m = the_machine;
  return {m.mode, m.columns, m.active_page};
}

bool IsColourAdapter() { return the_machine.adapter.colour(); }

void SetCursorPosition(int page, int row, int col) {
  Machine& m = the_machine;
  // A bad page is ignored here, whereas GetCursorPosition reads page 0 for it.
  if (page < 0 || page >= kColourPages) return;
  m.cursor[page].row = static_cast<uint8_t>(std::clamp(row, 0, kRows - 1));
  m.cursor[page].col = static_cast<uint8_t>(std::clamp(col, 0, kColumns - 1));
}

Cursor GetCursorPosition(int page) {
  if (page < 0 || page >= kColourPages) page = 0;
  return the_machine.cursor[page];
}

void SetCursorVisible(bool visible) { the_machine.cursor_visible = visible; }
bool CursorVisible() { return the_machine.cursor_visible; }

void WriteCharAttr(int page, uint8_t ch, uint8_t attr, int count) {
  const Cursor c = GetCursorPosition(page);
  auto cells = Page(page);
  int offset = CellOffset(c.row, c.col);
  // The last cell starts at offset 3,998. A run that passes column 79 goes on in the next row.
  for (int i = 0; i < count && offset + 1 < kPageBytes; ++i, offset += 2) {
    cells[offset] = ch;
    cells[offset + 1] = attr;
  }
}

void Teletype(uint8_t ch) {
  Machine& m = the_machine;
  const int page = m.active_page;
  Cursor c = m.cursor[page];
  auto cells = Page(page);
  int row = c.row, col = c.col;
  switch (ch) {
    // Returns at once, as the bell leaves the cursor and the screen alone.
    case 7: Sound({880, 100000, true}); return;
    case 8:
      if (col > 0) --col;
      break;
    case 10: ++row; break;
    case 13: col = 0; break;
    default:
      cells[CellOffset(row, col)] = ch;
      if (++col >= kColumns) {
        col = 0;
        ++row;
      }
      break;
  }
  if (row >= kRows) {
    // Scroll the page up one row; the new bottom row keeps the old bottom row's attribute.
    const uint8_t attr = cells[CellOffset(kRows - 1, 0) + 1];
    // The ranges overlap; copying forwards works because the destination begins before the source.
    std::copy(cells.begin() + kColumns * 2, cells.end(), cells.begin());
    for (int i = 0; i < kColumns; ++i) {
      cells[CellOffset(kRows - 1, i)] = ' ';
      cells[CellOffset(kRows - 1, i) + 1] = attr;
    }
    row = kRows - 1;
  }
  m.cursor[page] = {static_cast<uint8_t>(row), static_cast<uint8_t>(col)};
}

std::span<const uint8_t, 8> Glyph(uint8_t code) { return std::span<const uint8_t, 8>(kFont8x8[code].data(), 8); }

namespace {

// The clock after count retrace waits from scan_lines, in the frame that
// began at frame_start: a wait on a visible line ends with that line; one that
// meets the vertical blank ends with the first line of the next frame.
uint64_t AfterRetraces(uint64_t scan_lines, uint64_t frame_start, uint64_t count, const Adapter& a) {
  const uint64_t visible_end = frame_start + a.visible_lines;
  if (scan_lines + count <= visible_end) return scan_lines + count;  // within this frame's visible lines
  if (scan_lines < visible_end) count -= visible_end - scan_lines;
  // The count is at least 1 here. Subtracting 1 lets exactly 400 waits end on the VGA frame's last
  // visible line instead of running into another frame.
  const uint64_t whole_frames = (count - 1) / a.visible_lines;
  return frame_start + (whole_frames + 1) * a.scan_lines_per_frame + (count - whole_frames * a.visible_lines);
}

// The next frame boundary after the clock moved to scan_lines.
void CatchUpFrames(Machine& m) {
  if (m.next_frame_at > m.scan_lines) return;
  const uint64_t frame = m.adapter.scan_lines_per_frame;
  // Lands strictly after the clock: with 449-line frames, a boundary at 449 and the clock at 1,000
  // give 449 + 2 * 449 = 1,347.
  m.next_frame_at += ((m.scan_lines - m.next_frame_at) / frame + 1) * frame;
}

}  // namespace

void WaitRetrace(uint64_t count) {
  Machine& m = the_machine;
  if (count == 0) return;
  // The clock stays in the frame before next_frame_at.
  const uint64_t frame_start = m.next_frame_at - m.adapter.scan_lines_per_frame;
  m.scan_lines = AfterRetraces(m.scan_lines, frame_start, count, m.adapter);
  if (m.scan_lines < m.next_frame_at) return;
  CatchUpFrames(m);
  // Called once however many boundaries the wait crossed, and after next_frame_at is up to date.
  if (m.host) m.host->Frame();
}

void AdvanceClockTo(uint64_t scan_lines) {
  Machine& m = the_machine;
  if (scan_lines <= m.scan_lines) return;
  m.scan_lines = scan_lines;
  CatchUpFrames(m);
}

uint64_t ScanLinesToUs(uint64_t scan_lines) {
  const uint64_t rate = the_machine.adapter.scan_lines_per_second;
  // Whole seconds and the remainder are converted apart to keep the products small. Both
  // conversions round down: 449 VGA lines give 14,268 us, which converts back to 448.
  return scan_lines / rate * 1'000'000 + scan_lines % rate * 1'000'000 / rate;
}

uint64_t UsToScanLines(uint64_t us) {
  const uint64_t rate = the_machine.adapter.scan_lines_per_second;
  return us / 1'000'000 * rate + us % 1'000'000 * rate / 1'000'000;
}

uint64_t ClockUs() { return ScanLinesToUs(the_machine.scan_lines); }

void PushKey(Key key) {
  if (the_machine.keys.size() < kKeyBufferKeys) the_machine.keys.push_back(key);
}

bool KeyWaiting(Key* peek) {
  Machine& m = the_machine;
  if (m.keys.empty()) return false;
  if (peek) *peek = m.keys.front();
  return true;
}

bool StandardForm(Key key, Key* out) {
  // The keypad's Enter (and Ctrl-Enter) and / carry E0h for a scan code.
  if (key.scan == kEnhancedMarker) key.scan = key.ascii == 0x0D || key.ascii == 0x0A ? 0x1C : 0x35;
  // The E0h scan codes must be replaced before this test, since E0h is itself above 84h.
  if (key.scan > kLastStandardScan) return false;
  // With scan code 0, E0h is kept as a character in its own right.
  if (key.ascii == kEnhancedMarker && key.scan != 0) key.ascii = 0;
  *out = key;
  return true;
}

// Skipped keys are removed from the queue for good, so a later enhanced read won't see them
// either. The key found stays queued in its enhanced form.
bool KeyWaitingStandard() {
  Machine& m = the_machine;
  Key standard;
  while (!m.keys.empty() && !StandardForm(m.keys.front(), &standard)) m.keys.pop_front();
  return !m.keys.empty();
}

Key ReadKeyEnhanced() {
  Machine& m = the_machine;
  while (m.keys.empty()) {
    // Without a host nothing could end the wait, so it ends as end of input.
    if (!m.host) throw PowerOff{0};
    m.host->Present();
    m.host->WaitForKey();
  }
  const Key k = m.keys.front();
  m.keys.pop_front();
  return k;
}

Key ReadKeyStandard() {
  for (;;) {
    Key standard;
    if (StandardForm(ReadKeyEnhanced(), &standard)) return standard;
  }
}

bool MousePresent() { return false; }

bool KeepMelody(uint64_t start_us, uint64_t now_us) { return start_us <= now_us + kSpeakerAheadUs; }

void Sound(const Tone& tone) {
  Machine& m = the_machine;
  Tone queued = tone;
  const uint64_t now = ClockUs();
  queued.start_us = std::max(now, m.speaker_free_at_us);
  // Decided on a melody's first note and kept for the notes after it, so a melody is never cut
  // partway.
  if (tone.melody_start) m.dropping_melody = !KeepMelody(queued.start_us, now);
  // Leaves before speaker_free_at_us moves, so a dropped melody takes up no speaker time.
  if (m.dropping_melody) return;
  m.speaker_free_at_us = queued.start_us + queued.duration_us;
  if (m.host) m.host->Sound(queued);
}

Dos& Disk() {
  if (the_machine.dos) return *the_machine.dos;
  return no_disk;
}

DateTime Now() {
  if (the_machine.host) return the_machine.host->Now();
  return DateTime{};
}

}  // namespace pc
