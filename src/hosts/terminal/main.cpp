// talven: the game on this terminal.
#include "game/talven.h"
#include "hosts/terminal/terminal.h"

int main() { return hosts::terminal::RunInTerminal(talven::Main, talven::EndRunNow); }
