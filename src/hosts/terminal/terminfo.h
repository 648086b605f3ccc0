// The current terminal's capabilities by name. Kept apart because <term.h>
// makes every capability name a macro.
#pragma once

#include <string>

namespace hosts::terminal {

// Whether the terminal that TERM names can be used (known, able to place the
// cursor), asked before anything is set up or written; false with the reason.
bool TerminalUsable(std::string* reason);

int TerminfoNumber(const char* name);  // -1 when absent
bool TerminfoFlag(const char* name);
// The string capability without its padding ("$<5>"), ready to write as it
// is; empty when absent.
std::string TerminfoString(const char* name);

}  // namespace hosts::terminal
