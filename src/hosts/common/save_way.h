// How the disk puts new bytes at the start of a file it holds open, so that
// the file's name stands for the old bytes or the new ones, never a mix:
// the rule alone, decided from what the disk found out about the file. The
// disk (posix_save.cpp) gathers the facts and does what the choice says.
//
// The two ways:
// - Rename: a new file beside the old one, whole and committed before it takes
//   the old one's name in one step. It needs a folder the player may write, a
//   name that a rename can replace (not a mount point), and it would split a
//   second name from the file, drop any bytes past the new ones, and give the
//   file the player as its owner, so it is taken only for a file of the
//   player's own of one name, no more bytes than are written, and a group,
//   mode and access list a new file can have too (a shared table of another
//   user's or of a group goes in place, and stays theirs).
// - In place: one write of the bytes over the old ones at offset 0, never more
//   than a sector, checked first against the file-size limit so that it cannot
//   be cut short, then committed. It needs no room and no folder, and keeps
//   every name and every byte past the new ones.
#pragma once

#include <cstdint>

namespace hosts {

enum class SaveWay : uint8_t {
  kRename,     // a new file renamed over the old one
  kInPlace,    // one write over the old bytes
  kNameAgain,  // the name is gone: a new file given it, unless a file took it meanwhile
  kNone,       // not at all, for the reason in err
};

struct SaveFacts {
  enum class Name : uint8_t {
    kHeld,   // the name stands for the file held open
    kGone,   // no file has the name now
    kOther,  // the name stands for another file now
  };
  uint16_t count = 0;                // bytes to write at offset 0
  uint64_t size_limit = UINT64_MAX;  // the file-size limit in bytes (UINT64_MAX for none)
  Name name = Name::kHeld;
  bool folder_writable = true;     // the player may make and rename files in the file's folder
  bool folder_gone = false;        // the file's folder was removed
  bool rename_keeps_owner = true;  // a new file could have the file's owner, group and mode
  bool mount_point = false;        // something is mounted on the name: a rename cannot replace it
  uint64_t links = 1;              // names the file has
  uint64_t size = 0;               // the file's length in bytes
  int rename_failed = 0;           // the system error (errno) that stopped a try of a rename way, 0 if none
};

struct SaveChoice {
  SaveWay way;
  int16_t err = 0;  // the DOS error number, for kNone
};

// Once rename_failed is set, the choice is never a rename way again.
SaveChoice ChooseSaveWay(const SaveFacts& facts);

}  // namespace hosts
