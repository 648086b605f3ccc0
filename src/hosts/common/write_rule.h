// Which open file the disk writes: the rule alone, decided from what the disk
// found out about the file and the player (posix_disk.cpp gathers the facts).
//
// - Only a regular file: never a folder, a device or a FIFO (101). A name
//   that is a symbolic link is never opened for writing at all (100).
// - Only what the mode bits let the player write, root included, as a
//   read-only file was read-only for everyone under DOS (5): the bits of the
//   player's class (owner, group, others) where the system lets root write
//   anything; for any other player the system has judged, and a file with no
//   write bit at all is read-only still.
// - Another user's file only with one name (102): a second name can be one
//   someone else made, in a folder open to them, to a file that is not the
//   table, and the game must not write through it. The player's own file may
//   have a second name (a backup link): the save keeps both.
//
// A table the player may read and write is used whoever owns it (a shared
// table of a group, or root's, open to all); the save keeps its owner, group
// and mode (save_way.h).
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace hosts {

struct WriteFacts {
  bool regular = true;  // a regular file
  mode_t mode = 0644;   // its permission bits
  bool player_owns = true;
  bool player_in_group = false;  // the file's group is one of the player's
  bool player_is_root = false;   // for whom the system judges no mode bit
  uint64_t links = 1;            // names the file has
};

// Why the file may not be written (a DOS error number), 0 when it may.
int16_t WhyNotWritable(const WriteFacts& facts);

}  // namespace hosts
