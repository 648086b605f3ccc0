// talven_hostcheck: the terminal host without the game (tests/hostcheck/pattern.h).
#include "hostcheck/pattern.h"
#include "hosts/terminal/terminal.h"

int main() {
  return hosts::terminal::RunInTerminal(
      {[] { hostcheck::Check("terminal"); }, hostcheck::EndRunNow, [] { hostcheck::Closing("terminal"); }});
}
