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
  if (setupterm(term, STDOUT_FILENO, &status) != OK) {
    *reason = std::string("cannot use the terminal type '") + term + "'";
    return false;
  }
  const bool addressable = !TerminfoString("cup").empty();
  del_curterm(cur_term);
  if (!addressable) {
    *reason = std::string("the terminal type '") + term + "' cannot place the cursor";
    return false;
  }
  return true;
}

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
