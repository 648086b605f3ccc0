#include "hosts/common/posix_calls.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace hosts::posix {

std::string FolderOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

// ENOENT covers both a missing file and a missing folder on the way to it;
// DOS tells them apart (2 and 3), so look at the folder part of the name.
bool FolderMissing(const char* name) {
  if (std::strchr(name, '/') == nullptr) return false;
  struct stat info {};
  return stat(FolderOf(name).c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
}

bool FolderRemoved(const std::string& folder) {
  struct stat info {};
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_nlink == 0;
}

uint64_t SizeLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
  return limit.rlim_cur;
}

bool PassesSizeLimit(off_t at, size_t count) { return static_cast<uint64_t>(at) + count > SizeLimit(); }

int ShortWriteError(off_t at, size_t count) { return PassesSizeLimit(at, count) ? EFBIG : ENOSPC; }

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool InPlayersGroups(gid_t group) {
  if (group == getegid()) return true;
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  const int got = getgroups(count, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

bool StillNamed(const char* name, const struct stat& opened, bool for_writing) {
  struct stat now {};
  const int found = for_writing ? lstat(name, &now) : stat(name, &now);
  return found == 0 && SameFile(now, opened);
}

// rename() that leaves an existing file of the new name alone (EEXIST).
// Where the system cannot refuse in one step, a second name and the first
// taken away do it; where there are no second names, a look first.
int RenameNoReplace(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  if (link(from, to) == 0) return unlink(from) == 0 || errno == ENOENT ? 0 : -1;
  // A folder without second names (EMLINK is the browser's file system).
  if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP && errno != EMLINK && errno != EXDEV) return -1;
  struct stat info {};
  if (lstat(to, &info) == 0) {
    errno = EEXIST;
    return -1;
  }
  return rename(from, to);
}

// A first name for a file open as fd that has none (O_TMPFILE): never over
// an existing name (EEXIST). Through /proc, which any user may do; where /proc
// is missing, by the descriptor itself, which needs a privilege.
int LinkAnonymous(int fd, const char* to) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  if (linkat(AT_FDCWD, path, AT_FDCWD, to, AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno != ENOENT || access("/proc/self/fd", F_OK) == 0) return errno;
#ifdef AT_EMPTY_PATH
  return linkat(fd, "", AT_FDCWD, to, AT_EMPTY_PATH) == 0 ? 0 : errno;
#else
  return ENOENT;
#endif
}

void CommitFolderOf(const std::string& name) {
  const int fd = Retry([&] { return open(FolderOf(name).c_str(), O_RDONLY | O_DIRECTORY); });
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Whether something is mounted on the name (a file bind-mounted there), which
// a rename cannot replace: the system says so, or the file lies on another
// file system than its folder.
bool MountPoint([[maybe_unused]] const char* name, const struct stat& file, const std::string& folder) {
#ifdef STATX_ATTR_MOUNT_ROOT
  struct statx x {};
  if (statx(AT_FDCWD, name, AT_SYMLINK_NOFOLLOW, STATX_INO, &x) == 0 &&
      (x.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 && (x.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0)
    return true;
#endif
  struct stat around {};
  return stat(folder.c_str(), &around) == 0 && around.st_dev != file.st_dev;
}

uint32_t TemporaryNumber(unsigned tries) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  uint64_t x = static_cast<uint64_t>(getpid()) << 40 ^ static_cast<uint64_t>(now.tv_nsec) << 8 ^
               static_cast<uint64_t>(now.tv_sec) ^ tries;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>(x ^ (x >> 31));
}

}  // namespace hosts::posix
