// The POSIX disk's new files: made beside an old one, without a name where
// the system allows, and given a name without replacing another file.
#include "hosts/common/posix_disk.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "hosts/common/posix_calls.h"
#include "hosts/common/posix_errors.h"
#include "hosts/common/posix_leftovers.h"

namespace hosts {

using namespace posix;
namespace e = pc::dos_error;

std::string PosixDisk::TemporaryName(const std::string& prefix) {
  char base[16];
  std::snprintf(base, sizeof base, "%08X.TMP", static_cast<unsigned>(TemporaryNumber(++temporary_names_)));
  return prefix + base;
}

// A new file in the folder of prefix ("" or a folder and "/"), open for
// reading and writing and holding lock (0 for none) before any other program
// could open it: without a name where the system allows, else under a
// temporary name. 0, or the system error that stopped it.
int PosixDisk::MakeNewFile(const std::string& prefix, mode_t mode, int lock, NewFile& made) {
#ifdef O_TMPFILE
  if (options_.anonymous_temporaries) {
    const std::string folder = prefix.empty() ? "." : prefix;
    const int fd = Retry([&] { return open(folder.c_str(), O_TMPFILE | O_RDWR | O_NONBLOCK, mode); });
    struct stat info {};
    if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        (lock == 0 || Retry([&] { return flock(fd, lock | LOCK_NB); }) == 0)) {
      made = NewFile{fd, TemporaryName(prefix), true};
      return 0;
    }
    if (fd >= 0) {
      close(fd);
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOSYS) {
      return errno;  // the folder, not the kind of file, is what failed
    }
  }
#endif
  for (int tries = 0; tries < 100; ++tries) {
    // A first name at random, then at once the file's own (posix_leftovers.h),
    // the one a sweep can tell from a player's file.
    const std::string first = TemporaryName(prefix);
    const int fd = Retry(
        [&] { return open(first.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NONBLOCK | O_NOFOLLOW, mode); });
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return errno;
    struct stat info {};
    int failed = fstat(fd, &info) == 0 ? 0 : errno;
    // Another open holding it is a program that met the file before its lock.
    if (failed == 0 && lock != 0 && Retry([&] { return flock(fd, lock | LOCK_NB); }) != 0) failed = errno;
    const std::string path = LeftoverName(prefix, info.st_ino);
    if (failed == 0 && Retry([&] { return RenameNoReplace(first.c_str(), path.c_str()); }) != 0) failed = errno;
    if (failed == EWOULDBLOCK) {  // held elsewhere since it was made: the name is given up
      close(fd);
      continue;
    }
    if (failed != 0) {
      close(fd);
      unlink(first.c_str());
      if (failed == EEXIST) continue;
      return failed;
    }
    // The name gone meanwhile is a sweep that met the file before its lock.
    if (!StillNamed(path.c_str(), info, true)) {
      close(fd);
      continue;
    }
    made = NewFile{fd, path, false};
    return 0;
  }
  return EEXIST;
}

// Gives the new file the name to, over the file that has it when replace is
// set, else only if no file has it (EEXIST). 0, or the system error.
int PosixDisk::NameNewFile(NewFile& file, const std::string& to, bool replace) {
  if (file.anonymous && !replace) {
    if (const int failed = LinkAnonymous(file.fd, to.c_str()); failed != 0) return failed;
  } else if (file.anonymous) {
    // No call puts a file without a name over another: the file's own name
    // first (posix_leftovers.h), as briefly as the two calls take. That name
    // taken by another file leaves the way to the bytes in place (EBUSY).
    struct stat info {};
    if (fstat(file.fd, &info) != 0) return errno;
    const std::string own = LeftoverName(to.substr(0, to.rfind('/') + 1), info.st_ino);
    if (const int failed = LinkAnonymous(file.fd, own.c_str()); failed != 0) return failed == EEXIST ? EBUSY : failed;
    file = NewFile{file.fd, own, false};
    if (Retry([&] { return rename(file.name.c_str(), to.c_str()); }) != 0) return errno;
  } else if (replace) {
    if (Retry([&] { return rename(file.name.c_str(), to.c_str()); }) != 0) return errno;
  } else if (Retry([&] { return RenameNoReplace(file.name.c_str(), to.c_str()); }) != 0) {
    return errno;
  }
  file = NewFile{file.fd, to, false};
  return 0;
}

int16_t PosixDisk::CreateTemporary(const char* folder, uint16_t attributes, int16_t& handle, std::string& name) {
  const mode_t mode = (attributes & 1) != 0 ? 0444 : 0666;
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  Trap trap;
  NewFile made;
  if (const int failed = MakeNewFile(prefix, mode, LOCK_EX, made); failed != 0)
    return FolderFailure((prefix + "00000000.TMP").c_str(), failed);
  if (made.anonymous) anonymous_names_.insert(made.name);
  const std::string path = made.name;
  const bool anonymous = made.anonymous;
  const int16_t err = Opened(made.fd, OpenFile{path, true, true, LOCK_EX, anonymous}, handle);
  if (err != 0) {
    if (!anonymous) unlink(path.c_str());
    return err;
  }
  name = path;
  return 0;
}

int16_t PosixDisk::Rename(const char* from, const char* to) {
  Trap trap;
  if (anonymous_names_.count(from) != 0) {
    // A temporary file without a name: open, or gone with its last handle.
    const auto it = std::find_if(files_.begin(), files_.end(), [&](const auto& f) { return f.second.name == from; });
    if (it == files_.end()) return e::kFileNotFound;
    if (const int failed = LinkAnonymous(it->first, to); failed != 0)
      return failed == EEXIST ? e::kFileExists : FolderFailure(to, failed);
    it->second.anonymous = false;
  } else if (Retry([&] { return RenameNoReplace(from, to); }) != 0) {
    const int16_t err = FolderFailure(from, errno);
    return err == e::kFileNotFound && FolderMissing(to) ? e::kPathNotFound : err;
  }
  CommitFolderOf(to);
  for (auto& [handle, file] : files_)
    if (file.name == from) {
      file.name = to;
      file.written = false;
    }
  Changed(to);
  return 0;
}

}  // namespace hosts
