#include "hosts/terminal/terminfo.h"

#include <curses.h>
#include <term.h>

#include <cstring>

namespace hosts::terminal {

int TerminfoNumber(const char* name) { return tigetnum(const_cast<char*>(name)); }

bool TerminfoFlag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

std::string TerminfoString(const char* name) {
  std::string out;
  const char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return out;
  for (; *s; ++s) {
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

}  // namespace hosts::terminal
