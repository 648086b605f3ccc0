// Terminals as their terminfo entries describe them (infocmp), written out so
// that the terminal host's tests do not depend on the entries installed.
#pragma once

#include "hosts/terminal/terminfo.h"

namespace terminal_test {

using hosts::terminal::Capabilities;

// The parts every ECMA-48 terminal here shares.
inline Capabilities Ecma48() {
  Capabilities c;
  c.cup = "\x1b[%i%p1%d;%p2%dH";
  c.hpa = "\x1b[%i%p1%dG";
  c.vpa = "\x1b[%i%p1%dd";
  c.cuf = "\x1b[%p1%dC";
  c.cuf1 = "\x1b[C";
  c.cub = "\x1b[%p1%dD";
  c.cub1 = "\b";
  c.cud = "\x1b[%p1%dB";
  c.cud1 = "\n";
  c.cuu = "\x1b[%p1%dA";
  c.cuu1 = "\x1b[A";
  c.cr = "\r";
  c.home = "\x1b[H";
  c.el = "\x1b[K";
  c.bold = "\x1b[1m";
  c.rev = "\x1b[7m";
  c.smul = "\x1b[4m";
  c.rmul = "\x1b[24m";
  c.smcup = "\x1b[?1049h";
  c.rmcup = "\x1b[?1049l";
  c.civis = "\x1b[?25l";
  c.cnorm = "\x1b[?12l\x1b[?25h";
  c.clear = "\x1b[H\x1b[2J";
  c.csr = "\x1b[%i%p1%d;%p2%dr";
  c.bel = "\a";
  c.am = true;
  c.xenl = true;
  return c;
}

inline Capabilities Xterm256() {
  Capabilities c = Ecma48();
  c.ech = "\x1b[%p1%dX";
  c.rep = "%p1%c\x1b[%p2%{1}%-%db";
  c.bce = true;
  c.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  c.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  c.sgr0 = "\x1b(B\x1b[m";
  c.colours = 256;
  return c;
}

inline Capabilities Xterm8() {
  Capabilities c = Xterm256();
  c.setaf = "\x1b[3%p1%dm";
  c.setab = "\x1b[4%p1%dm";
  c.colours = 8;
  return c;
}

// tmux-256color: no bce, ech or rep; cursor up is a reverse index.
inline Capabilities Tmux256() {
  Capabilities c = Xterm256();
  c.ech.clear();
  c.rep.clear();
  c.bce = false;
  c.cuu1 = "\x1bM";
  c.cnorm = "\x1b[34h\x1b[?25h";
  c.clear = "\x1b[H\x1b[J";
  c.sgr0 = "\x1b[m\x0f";
  return c;
}

// vt100: no colours, no hpa or vpa, underlining ended by a reset.
inline Capabilities Vt100() {
  Capabilities c = Ecma48();
  c.hpa.clear();
  c.vpa.clear();
  c.rmul = "\x1b[m";
  c.sgr0 = "\x1b[m\x0f";
  c.smcup.clear();
  c.rmcup.clear();
  c.civis.clear();
  c.cnorm.clear();
  c.clear = "\x1b[H\x1b[J";
  return c;
}

// The line-drawing sets: xterm's in G0 (its sgr0 ends it), tmux's and the
// vt100's in G1, shifted in and out.
inline Capabilities WithLineDrawing(Capabilities c, bool shifted) {
  c.acsc = shifted ? "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"
                   : "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  c.smacs = shifted ? "\x0e" : "\x1b(0";
  c.rmacs = shifted ? "\x0f" : "\x1b(B";
  if (shifted) c.enacs = "\x1b(B\x1b)0";
  return c;
}

}  // namespace terminal_test
