// What saves stopped by SIGKILL leave in a folder, and their removal.
#pragma once

#include <string>

namespace hosts::posix {

// The temporary files of saves that were stopped, in folder (posix_disk.h
// says which ones).
void SweepLeftovers(const std::string& folder);

}  // namespace hosts::posix
