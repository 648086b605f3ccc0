// What saves stopped by SIGKILL leave in a folder, and their removal.
//
// A save's new file has a name in its folder only where the system cannot
// make a file without one, or for the instant between its first name and the
// rename over the table: the name then is the file's own, eight hex digits
// drawn from its inode number and ".TMP" (LeftoverName). A file of such a
// name that the sweep finds is removed only if it can be nobody's but a
// stopped save's: its name is the one its inode gives, it is a regular file
// of the user's own with that one name, no longer than a save writes (a
// sector), and no open file holds its lock. A player's file of any name,
// "DEADBEEF.TMP" too, has another inode than the one its name would need
// (one chance in 2^32 for a name made up at random), and a copy of a leftover
// has an inode of its own: both are left alone.
#pragma once

#include <sys/types.h>

#include <string>

namespace hosts::posix {

// The name a new file of inode ino takes in the folder of prefix ("" or a
// folder and "/").
std::string LeftoverName(const std::string& prefix, ino_t ino);

// Removes the leftovers of stopped saves in folder, and nothing else.
void SweepLeftovers(const std::string& folder);

}  // namespace hosts::posix
