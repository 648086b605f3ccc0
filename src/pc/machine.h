// The machine beneath the program: what the BIOS, the display adapter, the
// keyboard, the speaker and the clock were to a PC program. Plain data and a few
// services, no I/O of its own; a host is plugged in at power-on and is asked to
// present the screen, wait for input, keep pace and sound tones.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <span>

namespace pc {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr int kPageCells = kColumns * kRows;  // 2,000 cells
inline constexpr int kPageBytes = kPageCells * 2;    // 4,000 bytes
inline constexpr int kPageStride = 4096;             // colour adapter page size
inline constexpr int kColourPages = 8;

inline constexpr uint8_t kModeColour80 = 3;
inline constexpr uint8_t kModeMono80 = 7;

// The display adapters the machine can have, each in its 80 x 25 text mode.
enum class AdapterKind : uint8_t { kVga, kMda, kCga };

// One display adapter: everything timed or drawn reads it. A frame is
// scan_lines_per_frame lines, of which the first visible_lines show the text
// and the rest are the vertical blank (borders and the vertical retrace); each
// line ends in a horizontal retrace. The blink bit's characters and the cursor
// blink at a whole number of frames a cycle, shown for half of it.
struct Adapter {
  AdapterKind kind;
  const char* name;
  uint8_t mode;                    // the text mode it runs: 3 colour, 7 monochrome
  uint32_t scan_lines_per_second;  // the horizontal rate
  uint32_t scan_lines_per_frame;   // every line of a frame, the blank's included
  uint32_t visible_lines;          // the lines that show the text
  uint32_t blink_frames;           // one cycle of the blink bit
  uint32_t cursor_frames;          // one cycle of the cursor
  // The screen routines' snow guard: each cell written waits for a horizontal
  // retrace. Without it (the monochrome adapter shows no snow) cells move as
  // one block.
  bool retrace_waits;
  uint8_t cell_width;    // dots a character cell
  uint8_t cell_height;   // font rows a cell: the font is cell_width x cell_height
  uint8_t cursor_first;  // the font rows of the BIOS's underline cursor
  uint8_t cursor_last;
  int8_t underline_row;  // the font row of the monochrome underline, -1 for none

  bool colour() const { return mode != kModeMono80; }
  uint32_t blank_lines() const { return scan_lines_per_frame - visible_lines; }
  double frame_hz() const { return static_cast<double>(scan_lines_per_second) / scan_lines_per_frame; }
};

// The VGA in text mode 3: 720 x 400 at 70 Hz. Its BIOS emulates the CGA's
// cursor (rows 6-7 of 8) on rows 13-14 of 16.
inline constexpr Adapter kVga{.kind = AdapterKind::kVga,
                              .name = "VGA",
                              .mode = kModeColour80,
                              .scan_lines_per_second = 31469,
                              .scan_lines_per_frame = 449,
                              .visible_lines = 400,
                              .blink_frames = 32,
                              .cursor_frames = 16,
                              .retrace_waits = true,
                              .cell_width = 9,
                              .cell_height = 16,
                              .cursor_first = 13,
                              .cursor_last = 14,
                              .underline_row = -1};
// The monochrome display adapter in mode 7: 720 x 350 at 50 Hz, one page, no
// snow to guard against, the underline on its font's row 12.
inline constexpr Adapter kMda{.kind = AdapterKind::kMda,
                              .name = "MDA",
                              .mode = kModeMono80,
                              .scan_lines_per_second = 18432,
                              .scan_lines_per_frame = 370,
                              .visible_lines = 350,
                              .blink_frames = 32,
                              .cursor_frames = 16,
                              .retrace_waits = false,
                              .cell_width = 9,
                              .cell_height = 14,
                              .cursor_first = 11,
                              .cursor_last = 12,
                              .underline_row = 12};
// The colour graphics adapter in 80-column text: 640 x 200 at 60 Hz on the
// 8 x 8 font, with the snow that the retrace waits guard against.
inline constexpr Adapter kCga{.kind = AdapterKind::kCga,
                              .name = "CGA",
                              .mode = kModeColour80,
                              .scan_lines_per_second = 15700,
                              .scan_lines_per_frame = 262,
                              .visible_lines = 200,
                              .blink_frames = 32,
                              .cursor_frames = 16,
                              .retrace_waits = true,
                              .cell_width = 8,
                              .cell_height = 8,
                              .cursor_first = 6,
                              .cursor_last = 7,
                              .underline_row = -1};

const Adapter& AdapterOf(AdapterKind kind);

// One key as the BIOS keyboard services deliver it.
struct Key {
  uint8_t ascii = 0;  // character code, 0 for keys without one
  uint8_t scan = 0;   // scan code
  friend bool operator==(const Key&, const Key&) = default;
};

// An enhanced keyboard marks its new keys with E0h: the separate cursor block
// in the character code, the keypad's Enter and / in the scan code.
inline constexpr uint8_t kEnhancedMarker = 0xE0;
// The highest scan code a standard keyboard's BIOS gives (Ctrl-PgUp).
inline constexpr uint8_t kLastStandardScan = 0x84;

// One entry of the speaker's queue. freq_hz 0 is a rest. start_us is set by
// the machine when the tone is queued: the moment on the machine's clock it
// begins to sound, which is when it was queued or when the tone before it
// ends, whichever is later.
struct Tone {
  uint32_t freq_hz = 0;
  uint32_t duration_us = 0;
  bool melody_start = false;  // first note of a melody (hosts without a speaker ring once)
  uint64_t start_us = 0;
  friend bool operator==(const Tone&, const Tone&) = default;
};

struct DateTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// Thrown out of a wait when the host ends the run from outside the program
// (end of input, a terminating signal). signal is 0 for end of input.
struct PowerOff {
  int signal = 0;
};

struct Cursor {
  uint8_t row = 0;  // 0-based, as the BIOS counts
  uint8_t col = 0;
};

class Dos;

class Host {
 public:
  virtual ~Host() = default;
  // Show video page 0 and the cursor as they stand now.
  virtual void Present() = 0;
  // Block until the key queue holds a key. May throw PowerOff.
  virtual void WaitForKey() = 0;
  // The scan-line clock crossed at least one frame boundary: show a frame and,
  // for a real-time host, sleep to stay in step with the clock.
  virtual void Frame() = 0;
  // Sound (or log) one tone at its start on the machine's clock; tones never
  // overlap, and the program never waits for one to end.
  virtual void Sound(const Tone& tone) = 0;
  // The date and the time of day.
  virtual DateTime Now() = 0;
  // The disk's file services; nullptr for a machine without a disk.
  virtual Dos* Disk() { return nullptr; }
};

// The whole machine state. One instance, as there was one PC.
struct Machine {
  std::array<uint8_t, kColourPages * kPageStride> video{};
  std::array<Cursor, kColourPages> cursor{};
  bool cursor_visible = true;
  uint8_t mode = kModeColour80;
  uint8_t columns = kColumns;
  uint8_t active_page = 0;
  bool enhanced_keyboard = true;       // BIOS data area 0040:0096 bit 4
  bool intensity_backgrounds = false;  // blink bit selects bright backgrounds
  std::deque<Key> keys;                // at most kKeyBufferKeys
  Adapter adapter = kVga;
  uint64_t scan_lines = 0;  // the machine's clock, in scan lines since power-on
  uint64_t next_frame_at = kVga.scan_lines_per_frame;
  uint64_t speaker_free_at_us = 0;  // when the last queued tone ends
  bool dropping_melody = false;     // the melody being queued came too far ahead
  Host* host = nullptr;
  Dos* dos = nullptr;  // the host's disk, or none
};

Machine& machine();

// The player asked for less motion (a host's option, kept from one power-on
// to the next): windows appear whole at once instead of growing out of their
// centre, and blinking characters stay shown. The program's timing is the
// same either way.
void SetReducedMotion(bool reduced);
bool ReducedMotion();

// Power on with a display adapter: clear video memory, home and show the
// cursor, empty the key queue, set the adapter's text mode (colour 3 or
// monochrome 7) and plug in the host.
void PowerOn(Host* host, AdapterKind adapter = AdapterKind::kVga);
inline const Adapter& InstalledAdapter() { return machine().adapter; }

// --- Display -------------------------------------------------------------
// A page's 2,000 cells in the cell layout. A monochrome adapter has one page;
// every page number then names it.
std::span<uint8_t, kPageBytes> Page(int page);
inline std::span<uint8_t, kPageBytes> VisiblePage() { return Page(0); }

struct VideoState {
  uint8_t mode;
  uint8_t columns;
  uint8_t active_page;
};
VideoState GetVideoState();                          // video service 0Fh
bool IsColourAdapter();                              // CRT controller at 3D4h, not 3B4h
void SetCursorPosition(int page, int row, int col);  // 02h, 0-based
Cursor GetCursorPosition(int page);                  // 03h
void SetCursorVisible(bool visible);
bool CursorVisible();
// 09h: character and attribute at the page's cursor, count times along the
// row; the cursor does not move. Cells beyond the page are dropped.
void WriteCharAttr(int page, uint8_t ch, uint8_t attr, int count = 1);
// 0Eh: teletype on the active page: bell, backspace, line feed and carriage
// return act; any other code is written (attribute kept) and the cursor moves on.
void Teletype(uint8_t ch);

// The 8x8 font of the colour-graphics ROM: eight rows, top first, bit 7 left.
std::span<const uint8_t, 8> Glyph(uint8_t code);

// --- The machine's clock ---------------------------------------------------
// One clock, counted in scan lines, for everything that takes time: retrace
// waits and pauses advance it, and a host advances it through key waits in
// step with real time (the headless host only when a test says so). Blink
// phases and tone starts are read from it, so every host agrees on them.
//
// Wait for count horizontal retraces: the clock advances, and the host is told
// when a frame boundary is crossed. Only the visible lines end in a retrace
// that ends a wait: a wait that meets the vertical blank lasts until the
// blank is over and the next frame's first line has been drawn.
void WaitRetrace(uint64_t count);
inline uint64_t ScanLines() { return machine().scan_lines; }
// Host side: time passed while the program waited for a key. The clock moves
// on to scan_lines (never back); frames passed meanwhile are not announced.
void AdvanceClockTo(uint64_t scan_lines);
// The clock in microseconds, and a moment of it in scan lines.
uint64_t ClockUs();
uint64_t UsToScanLines(uint64_t us);
uint64_t ScanLinesToUs(uint64_t scan_lines);

// --- Keyboard ------------------------------------------------------------
// The BIOS keyboard buffer holds 15 keys; one typed while it is full is lost
// (the PC beeped; a pasted flood would be a flood of beeps, so it is silent).
inline constexpr size_t kKeyBufferKeys = 15;
void PushKey(Key key);  // host side: a key arrives (a full buffer drops it)
// The key queue holds keys as the enhanced services deliver them (a host
// looks them up in the enhanced keyboard's table). The standard services give
// what a standard keyboard would: the keypad's Enter and / with the main
// block's scan codes, the cursor block's E0h marker as 0, and none of the
// keys it lacks (scan codes above 84h: F11, F12, the new Ctrl and Alt
// combinations), which they skip.
bool KeyWaiting(Key* peek = nullptr);  // 11h
bool KeyWaitingStandard();             // 01h: skips what the standard read would
Key ReadKeyEnhanced();                 // 10h: waits
Key ReadKeyStandard();                 // 00h: waits
// The standard services' form of a queued key; false for a key they skip.
bool StandardForm(Key key, Key* out);
bool MousePresent();  // no mouse driver is ever installed

// --- Speaker and clock ---------------------------------------------------
// Queue a tone: it gets its start on the machine's clock and goes to the host.
// The speaker sounds one tone at a time, so what is asked for faster than it
// plays piles up ahead of the clock: a melody that would start more than
// kSpeakerAheadUs ahead is dropped whole, which keeps the queue short under
// any flood of refused keys.
inline constexpr uint64_t kSpeakerAheadUs = 1'000'000;
void Sound(const Tone& tone);
// The rule: whether a melody whose first note would start at start_us, with
// the clock at now_us, is kept.
bool KeepMelody(uint64_t start_us, uint64_t now_us);
DateTime Now();

}  // namespace pc
