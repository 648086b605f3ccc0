#include "hosts/common/posix_leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "hosts/common/posix_calls.h"

namespace hosts::posix {

namespace {

// The eight hex digits of an inode number: a mix that no pattern of inode
// numbers (one after another, a few bits set) keeps apart from a made-up name.
uint32_t Digits(ino_t ino) {
  uint64_t x = static_cast<uint64_t>(ino) ^ 0x54414C56454E2E48ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>(x ^ (x >> 31));
}

std::string Base(ino_t ino) {
  char base[16];
  std::snprintf(base, sizeof base, "%08X.TMP", static_cast<unsigned>(Digits(ino)));
  return base;
}

// Whether base could be a leftover's name at all: twelve characters, ".TMP"
// at the end (what readdir gives is looked at no further for others).
bool LooksLikeLeftover(const char* base) { return std::strlen(base) == 12 && std::strcmp(base + 8, ".TMP") == 0; }

}  // namespace

std::string LeftoverName(const std::string& prefix, ino_t ino) { return prefix + Base(ino); }

// Each is opened without following a link and locked before it goes, so that
// one a living program holds, or has just made, is left alone.
void SweepLeftovers(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> found;
  while (const dirent* entry = readdir(dir))
    if (LooksLikeLeftover(entry->d_name)) found.push_back(entry->d_name);
  closedir(dir);
  for (const std::string& base : found) {
    const std::string path = folder + "/" + base;
    const int fd = Retry([&] { return open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK); });
    if (fd < 0) continue;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && base == Base(info.st_ino) && info.st_uid == geteuid() &&
        info.st_nlink == 1 && info.st_size <= kSectorBytes &&
        Retry([&] { return flock(fd, LOCK_EX | LOCK_NB); }) == 0 && StillNamed(path.c_str(), info, true))
      unlink(path.c_str());
    close(fd);
  }
}

}  // namespace hosts::posix
