/*
 * Loads the terminfo entry named by TERM and turns its capabilities into plain strings, flags and
 * numbers. The lookups read the library's global current terminal, so TerminalUsable has to
 * succeed before ReadCapabilities, and ReleaseTerminal comes last.
 */
#include "hosts/terminal/terminfo.h"

#include <curses.h>
#include <term.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace hosts::terminal {

bool TerminalUsable(std::string* reason) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    *reason = "the terminal type is not set (TERM)";
    return false;
  }
  int status = 0;
  // With a status pointer given, setupterm returns an error instead of printing a message and
  // exiting the process.
  if (setupterm(term, STDOUT_FILENO, &status) != OK) {
    *reason = std::string("cannot use the terminal type '") + term + "'";
    return false;
  }
  if (TerminfoString("cup").empty()) {
    // The entry is already loaded here, so it is freed before the terminal is refused.
    del_curterm(cur_term);
    *reason = std::string("the terminal type '") + term + "' cannot place the cursor";
    return false;
  }
  return true;
}

Capabilities ReadCapabilities() {
  Capabilities c;
  const struct {
    std::string* to;
    const char* name;
  } strings[] = {
      {&c.cup, "cup"},     {&c.hpa, "hpa"},     {&c.vpa, "vpa"},     {&c.cuf, "cuf"},     {&c.cuf1, "cuf1"},
      {&c.cub, "cub"},     {&c.cub1, "cub1"},   {&c.cud, "cud"},     {&c.cud1, "cud1"},   {&c.cuu, "cuu"},
      {&c.cuu1, "cuu1"},   {&c.cr, "cr"},       {&c.home, "home"},   {&c.el, "el"},       {&c.ech, "ech"},
      {&c.rep, "rep"},     {&c.setaf, "setaf"}, {&c.setab, "setab"}, {&c.bold, "bold"},   {&c.rev, "rev"},
      {&c.smul, "smul"},   {&c.rmul, "rmul"},   {&c.sgr0, "sgr0"},   {&c.smcup, "smcup"}, {&c.rmcup, "rmcup"},
      {&c.civis, "civis"}, {&c.cnorm, "cnorm"}, {&c.clear, "clear"}, {&c.csr, "csr"},     {&c.bel, "bel"},
      {&c.rmam, "rmam"},   {&c.smam, "smam"},   {&c.smkx, "smkx"},   {&c.rmkx, "rmkx"},   {&c.acsc, "acsc"},
      {&c.smacs, "smacs"}, {&c.rmacs, "rmacs"}, {&c.enacs, "enacs"},
  };
  for (const auto& s : strings) *s.to = TerminfoString(s.name);
  c.bce = TerminfoFlag("bce");
  c.am = TerminfoFlag("am");
  c.xenl = TerminfoFlag("xenl");
  // Negative when the entry has no such number; Vocabulary clamps it to 0.
  c.colours = TerminfoNumber("colors");
  // RGB is a flag, a number or a string, as the entry's author chose.
  c.rgb = TerminfoFlag("RGB") || TerminfoFlag("Tc") || TerminfoNumber("RGB") > 0 || !TerminfoString("RGB").empty();
  return c;
}

void ReleaseTerminal() {
  if (cur_term != nullptr) del_curterm(cur_term);
}

int TerminfoNumber(const char* name) { return tigetnum(const_cast<char*>(name)); }

// tigetflag gives 0 for an absent flag and -1 for a name that is not a flag, so only a positive
// result counts.
bool TerminfoFlag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

std::string TerminfoString(const char* name) {
  std::string out;
  const char* s = tigetstr(const_cast<char*>(name));
  // Null means absent, and the pointer value -1 means the name is not a string capability; neither
  // may be dereferenced.
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return out;
  for (; *s; ++s) {
    // Leaves s on the '>' for the loop to step over, so "\x1b[H$<5>" becomes "\x1b[H". A "$<" that
    // is never closed is kept as text.
    if (s[0] == '$' && s[1] == '<') {
      if (const char* close = std::strchr(s, '>')) {
        s = close;
        continue;
      }
    }
    out += *s;
  }
  return out;
}

std::string Expand(const std::string& capability, int p1, int p2) {
  if (capability.empty()) return {};
  // For example "\x1b[%i%p1%d;%p2%dH" with 4 and 9 gives "\x1b[5;10H", as %i makes both count from
  // 1. The result lies in the library's own buffer, so it is copied before the next call.
  const char* s = tiparm(capability.c_str(), p1, p2);
  return s != nullptr ? s : std::string();
}

}  // namespace hosts::terminal
