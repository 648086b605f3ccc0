// The current terminal's capabilities, from its terminfo entry. Kept apart
// because <term.h> makes every capability name a macro.
#pragma once

#include <string>

namespace hosts::terminal {

// The capabilities the terminal host uses, as the entry gives them (with
// their parameters still to fill in, and their padding removed); empty when
// the terminal has none. A test writes one out by hand.
struct Capabilities {
  // Placing the cursor: absolute, by column or row alone, and relative.
  std::string cup, hpa, vpa, cuf, cuf1, cub, cub1, cud, cud1, cuu, cuu1, cr, home;
  // Erasing to the end of the line or n cells, and repeating a character n
  // times; with bce erased cells take the current background.
  std::string el, ech, rep;
  bool bce = false;
  // Renditions and colours.
  std::string setaf, setab, bold, rev, smul, rmul, sgr0;
  int colours = 0;
  // The entry says the terminal shows 24-bit colour (RGB, or tmux's Tc).
  bool rgb = false;
  // The screen: alternate screen in and out, cursor hidden and normal, cleared,
  // the scrolling region, the bell.
  std::string smcup, rmcup, civis, cnorm, clear, csr, bel;
  // Writing the last column wraps (am), after the next character only (xenl).
  bool am = false, xenl = false;
  // Auto-margins off and on again.
  std::string rmam, smam;
  // The keypad's transmit mode on and off: the keys send what the entry says.
  std::string smkx, rmkx;
  // The line-drawing set: its characters (pairs of the vt100's and the
  // terminal's own), in and out, and what makes it ready once.
  std::string acsc, smacs, rmacs, enacs;
};

// Whether the terminal that TERM names can be used (known, able to place the
// cursor), asked before anything is written; false with the reason. When it
// can, it is the current terminal from then on.
bool TerminalUsable(std::string* reason);

// The current terminal's.
Capabilities ReadCapabilities();
// The current terminal's entry is no longer needed.
void ReleaseTerminal();

int TerminfoNumber(const char* name);  // -1 when absent
bool TerminfoFlag(const char* name);
// The string capability without its padding ("$<5>"), ready to write as it
// is; empty when absent.
std::string TerminfoString(const char* name);

// A capability with its parameters filled in; empty for an empty capability.
std::string Expand(const std::string& capability, int p1, int p2 = 0);

}  // namespace hosts::terminal
