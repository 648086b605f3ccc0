// The machine's page 0 and cursor drawn with ncurses: 80 x 25 cells centred in
// the terminal, only the cells that changed sent, or a plain message while the
// terminal is too small. Expects an ncurses screen set up by the caller.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "hosts/terminal/look.h"
#include "pc/machine.h"

namespace hosts::terminal {

class Screen {
 public:
  // What the current terminal shows best; mono when no_color.
  static ColourDepth ChooseDepth(bool no_color);

  // Sets up the colour pairs for depth.
  Screen(ColourDepth depth, bool utf8);

  // Draw page 0 and its cursor as they stand, in the given blink phase.
  void Present(const pc::Machine& m, bool blink_on);
  // The terminal's content is unknown (resized, resumed): draw everything.
  void Invalidate();
  // Something on the screen as last presented blinks.
  bool blinking() const { return blinking_ && !too_small_; }
  bool blink_on() const { return blink_on_; }
  // The terminal is too small and shows the message instead.
  bool too_small() const { return too_small_; }

  const CellContext& context() const { return context_; }
  ColourDepth depth() const { return context_.depth; }
  // The closing picture for the terminal as it is now.
  std::string Closing(const pc::Machine& m) const;

  // "Talven needs a terminal of 80 x 25; this one is 70 x 20."
  static std::string TooSmallMessage(int cols, int rows);

 private:
  void SetCursor(int visibility);

  GlyphTable glyphs_{};
  CellContext context_;
  std::array<Style, pc::kPageCells> shown_{};
  bool valid_ = false;      // shown_ is what the terminal has
  bool too_small_ = false;  // the message is up instead of the page
  int lines_ = -1, cols_ = -1;  // the terminal's size at the last present
  int cursor_visibility_ = -1;
  bool blinking_ = false;
  bool blink_on_ = true;
};

}  // namespace hosts::terminal
