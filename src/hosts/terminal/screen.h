// The machine's page 0 and cursor on the terminal: 80 x 25 cells centred in
// it, only what changed sent (writer.h), each update in one write, or a plain
// message while the terminal is too small. Writes to a descriptor whose
// terminal the caller has put in the program's modes (modes.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "hosts/terminal/look.h"
#include "hosts/terminal/terminfo.h"
#include "hosts/terminal/vocabulary.h"
#include "hosts/terminal/writer.h"
#include "pc/machine.h"

namespace hosts::terminal {

class Screen {
 public:
  // What the terminal shows best; mono when no_color. 24-bit colour where
  // COLORTERM (colorterm, null when unset) says truecolor or 24bit, or the
  // entry says so (RGB, Tc, more than 256 colours), and its colours are SGR's.
  static ColourDepth ChooseDepth(const Capabilities& caps, bool no_color, const char* colorterm = nullptr);

  // For a terminal of lines x cols with these capabilities, written to fd.
  Screen(const Capabilities& caps, ColourDepth depth, bool utf8, int lines, int cols, int fd);

  // Takes the terminal: its alternate screen, cleared and drawn afresh; sent
  // with the first update.
  void Enter();
  // Gives it back, at once: the plain pen, the cursor shown, the normal
  // screen (without one, the cursor on the last line). Nothing at all when
  // nothing was drawn.
  void Leave();
  // The terminal's size now; when it changed everything is drawn afresh.
  void Resize(int lines, int cols);
  // The terminal's content is unknown (resumed): draw everything.
  void Invalidate() { valid_ = false; }

  // Draw page 0 and its cursor as they stand, in the given blink phase.
  void Present(const pc::Machine& m, bool blink_on);
  // The terminal's bell, at once.
  void Bell();

  // Something on the screen as last presented blinks.
  bool blinking() const { return blinking_ && !too_small_; }
  bool blink_on() const { return blink_on_; }
  // The terminal is too small and shows the message instead.
  bool too_small() const { return too_small_; }

  const CellContext& context() const { return context_; }
  // The capabilities it uses: the terminal's, without the line-drawing set
  // where it is not needed.
  const Capabilities& caps() const { return caps_; }
  // What the writer knows of the terminal, and the words it speaks to it in.
  const Writer& writer() const { return *writer_; }
  const Vocabulary& words() const { return *words_; }
  ColourDepth depth() const { return context_.depth; }
  // The closing picture for the terminal as it is now.
  std::string Closing(const pc::Machine& m) const;

  // "Talven needs a terminal of 80 x 25; this one is 70 x 20."
  static std::string TooSmallMessage(int cols, int rows);
  // The line under that message which says what to do (fit.h's Advice).
  void set_advice(std::string advice) { advice_ = std::move(advice); }

 private:
  void Resized();
  void Clear();
  void SetCursor(int visibility);
  void Flush();

  Capabilities caps_;
  std::string advice_;
  int fd_;
  GlyphTable glyphs_{};
  CellContext context_;
  int lines_, cols_;
  std::unique_ptr<Vocabulary> words_;
  std::unique_ptr<Writer> writer_;
  std::array<Style, pc::kPageCells> page_{};
  // Each attribute's pen, and whether it hides the glyph, in the context they
  // were made for (StyleOf's, 256 at a time rather than 2,000).
  std::array<Style, 256> attributes_{};
  int attributes_for_ = -1;
  std::string out_;             // what the next write sends
  bool entered_ = false;        // the terminal is ours
  bool drawn_ = false;          // and something was written to it
  bool valid_ = false;          // the writer knows what the terminal shows
  bool too_small_ = false;      // the message is up instead of the page
  int cursor_visibility_ = -1;  // -1: not known
  bool blinking_ = false;
  bool blink_on_ = true;
};

}  // namespace hosts::terminal
