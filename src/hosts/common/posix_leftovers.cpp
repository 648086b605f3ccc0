#include "hosts/common/posix_leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "hosts/common/posix_calls.h"

namespace hosts::posix {

namespace {

// A name CreateTemporary gives: eight hex digits in capitals and ".TMP".
bool IsTemporaryName(const char* base) {
  if (std::strlen(base) != 12 || std::strcmp(base + 8, ".TMP") != 0) return false;
  return std::all_of(base, base + 8, [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

}  // namespace

// Each is opened and locked before it goes, so that one a living program
// holds, or has just made, is left alone.
void SweepLeftovers(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> found;
  while (const dirent* entry = readdir(dir))
    if (IsTemporaryName(entry->d_name)) found.push_back(folder + "/" + entry->d_name);
  closedir(dir);
  for (const std::string& path : found) {
    const int fd = Retry([&] { return open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK); });
    if (fd < 0) continue;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() && info.st_nlink == 1 &&
        info.st_size <= kSectorBytes && Retry([&] { return flock(fd, LOCK_EX | LOCK_NB); }) == 0 &&
        StillNamed(path.c_str(), info, true))
      unlink(path.c_str());
    close(fd);
  }
}

}  // namespace hosts::posix
