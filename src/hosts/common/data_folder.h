// Where a run started from the desktop's menu keeps the all-time table: the
// game's folder in the user's data folder (the XDG base directories), instead
// of whatever folder the menu starts it in. The program keeps TALVEN.HGH in
// the current folder; the launcher makes this folder the current one.
#pragma once

#include <string>

namespace hosts {

// $XDG_DATA_HOME/talven when the variable is an absolute path, else
// $HOME/.local/share/talven; empty when neither gives an absolute path.
std::string DataFolder(const char* xdg_data_home, const char* home);

// Makes the folder, and any missing folder above it, private to the user
// (mode 0700), as the base directories ask, and makes it the current folder;
// a folder that is there already is entered as it is. False with the reason.
bool EnterFolder(const std::string& folder, std::string* error);

}  // namespace hosts
