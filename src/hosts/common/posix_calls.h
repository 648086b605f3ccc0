// The system calls the POSIX disk makes in more than one of its parts, each
// with what the system leaves to its caller: an interrupted call made again,
// a rename that replaces nothing, a first name for a file that has none, the
// folder committed after a rename.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <string>

namespace hosts::posix {

// An interrupted call is made again: EINTR is no failure.
template <typename Call>
auto Retry(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result == -1 && errno == EINTR);
  return result;
}

// The folder part of a name, "." for none.
std::string FolderOf(const std::string& name);

// Whether a folder on the name's path is missing, where ENOENT does not say
// whether the file or its folder is.
bool FolderMissing(const char* name);

// Whether the folder was removed while it was entered: it is there for the
// process, with no name left.
bool FolderRemoved(const std::string& folder);

// The process's file-size limit in bytes, UINT64_MAX for none.
uint64_t SizeLimit();
// Whether a write of count bytes at offset at would pass the limit, which the
// system would cut it short at.
bool PassesSizeLimit(off_t at, size_t count);
// A write that fell short of count bytes: for the limit, or for want of room.
int ShortWriteError(off_t at, size_t count);

// The longest write that a power cut cannot tear: one sector, at offset 0.
constexpr uint16_t kSectorBytes = 512;

bool SameFile(const struct stat& a, const struct stat& b);
// Whether group is the process's group or one of its other groups.
bool InPlayersGroups(gid_t group);
// Whether name still stands for the open file (a write open looks at the name
// itself, a read open at what a link leads to).
bool StillNamed(const char* name, const struct stat& opened, bool for_writing);

// rename() that leaves an existing file of the new name alone (EEXIST).
int RenameNoReplace(const char* from, const char* to);
// A first name for a file open as fd that has none (O_TMPFILE), never over
// an existing name: 0 or the system error (EEXIST).
int LinkAnonymous(int fd, const char* to);
// A rename is part of the folder: it is on the disk once the folder is
// committed. A folder that cannot be committed has nothing more to do.
void CommitFolderOf(const std::string& name);
// Whether something is mounted on the name (a file bind-mounted there), which
// a rename cannot replace.
bool MountPoint(const char* name, const struct stat& file, const std::string& folder);

// Eight hex digits, different from one name to the next and from one process
// to another.
uint32_t TemporaryNumber(unsigned tries);

}  // namespace hosts::posix
