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
#include "hosts/common/standard_error.h"
#include "hosts/common/write_rule.h"

namespace hosts {

using namespace posix;
namespace e = pc::dos_error;

namespace {

// Why an open file may not be written, 0 when it may (write_rule.h).
int16_t NotWritable(const struct stat& info) {
  WriteFacts facts;
  facts.regular = S_ISREG(info.st_mode);
  facts.mode = info.st_mode & 07777;
  facts.player_owns = info.st_uid == geteuid();
  facts.player_in_group = InPlayersGroups(info.st_gid);
  facts.player_is_root = geteuid() == 0;
  facts.links = static_cast<uint64_t>(info.st_nlink);
  return WhyNotWritable(facts);
}

}  // namespace

int16_t PosixDisk::ErrorNumber(int system_error) { return DosError(system_error); }

PosixDisk::~PosixDisk() {
  // A run that ended without closing its files: the system would close them.
  while (!files_.empty()) Close(files_.begin()->first);
}

PosixDisk::OpenFile* PosixDisk::Find(int16_t handle) {
  const auto it = files_.find(handle);
  return it == files_.end() ? nullptr : &it->second;
}

int16_t PosixDisk::Opened(int fd, const OpenFile& file, int16_t& handle) {
  if (fd <= STDERR_FILENO) {  // a standard stream the process lacks: keep its number free
    const int above = fcntl(fd, F_DUPFD, STDERR_FILENO + 1);
    close(fd);
    if (above < 0) return e::kTooManyOpenFiles;
    fd = above;
  }
  if (fd > INT16_MAX) {  // beyond what a handle can hold
    close(fd);
    return e::kTooManyOpenFiles;
  }
  handle = static_cast<int16_t>(fd);
  files_[handle] = file;
  return 0;
}

void PosixDisk::Changed(const std::string& name) {
  if (written_closed_) written_closed_(name);
}

int16_t PosixDisk::Open(const char* name, uint8_t mode, int16_t& handle) {
  static constexpr int kAccessFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  static constexpr int kSharingLocks[] = {LOCK_EX, LOCK_EX, LOCK_SH, LOCK_SH, 0};
  const int access = mode & 7;
  const int sharing = (mode >> 4) & 7;
  if (access >= 3 || sharing >= 5) return e::kInvalidAccess;
  const bool for_writing = access != 0;
  const int lock = kSharingLocks[sharing];
  Trap trap;
  // A file put in the name's place between the open and the lock is opened
  // again: the lock must be on the file the name stands for.
  for (int attempt = 0;; ++attempt) {
    const int flags = kAccessFlags[access] | O_NONBLOCK | (for_writing ? O_NOFOLLOW : 0);
    const int fd = Retry([&] { return open(name, flags); });
    if (fd < 0) return for_writing ? WriteOpenFailure(name, errno) : NamedFailure(name, errno);
    struct stat info {};
    int16_t err = 0;
    if (fstat(fd, &info) != 0) {
      err = Trap::Failure(errno);
    } else if (for_writing) {
      err = NotWritable(info);
    }
    if (err == 0 && lock != 0 && Retry([&] { return flock(fd, lock | LOCK_NB); }) != 0)
      err = errno == EWOULDBLOCK ? e::kSharingViolation : Trap::Failure(errno);
    if (err == 0 && lock != 0 && attempt < 10 && !StillNamed(name, info, for_writing)) {
      close(fd);
      continue;
    }
    if (err != 0) {
      close(fd);
      return err;
    }
    err = Opened(fd, OpenFile{name, false, for_writing, lock, false}, handle);
    // Held for writing, and no other copy with it: what stopped saves of
    // this folder left behind goes.
    if (err == 0 && for_writing && lock == LOCK_EX) SweepLeftovers(FolderOf(name));
    return err;
  }
}

int16_t PosixDisk::Create(const char* name, uint16_t attributes, int16_t& handle) {
  const mode_t mode = (attributes & 1) != 0 ? 0444 : 0666;
  Trap trap;
  // A new file may be read-only from the start and still be written through
  // this handle; an existing one is opened as it is and must be writable.
  bool existed = false;
  int fd = Retry([&] { return open(name, O_CREAT | O_EXCL | O_RDWR | O_NONBLOCK, mode); });
  int16_t err = 0;
  if (fd < 0 && errno == EEXIST) {
    existed = true;
    fd = Retry([&] { return open(name, O_RDWR | O_NONBLOCK | O_NOFOLLOW); });
    if (fd < 0) err = WriteOpenFailure(name, errno);
  } else if (fd < 0) {
    err = FolderFailure(name, errno);
  }
  if (fd < 0) {
    handle = err;
    return err;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    err = Trap::Failure(errno);
  } else if (existed) {
    err = NotWritable(info);
  }
  if (err == 0 && Retry([&] { return flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
    err = errno == EWOULDBLOCK ? e::kSharingViolation : Trap::Failure(errno);
  } else if (err == 0 && existed && Retry([&] { return ftruncate(fd, 0); }) != 0) {
    // Emptied only once its lock is held, so that a file in use elsewhere
    // keeps its content.
    err = Trap::Failure(errno);
  }
  if (err == 0) err = Opened(fd, OpenFile{name, true, true, LOCK_EX, false}, handle);
  else close(fd);
  if (err != 0) handle = err;
  return err;
}

int16_t PosixDisk::Commit(int16_t handle) {
  if (Find(handle) == nullptr) return e::kInvalidHandle;
  Trap trap;
  // A file that cannot be committed (EINVAL) keeps nothing in memory.
  if (Retry([&] { return fsync(handle); }) != 0 && errno != EINVAL) return Trap::Failure(errno);
  return 0;
}

int16_t PosixDisk::Delete(const char* name) {
  // A temporary file without a name: nothing in the folder stands for it.
  if (anonymous_names_.count(name) != 0) return 0;
  Trap trap;
  if (Retry([&] { return unlink(name); }) != 0) return FolderFailure(name, errno);
  Changed(name);
  return 0;
}

int16_t PosixDisk::Read(int16_t handle, uint8_t* buffer, uint16_t count, uint16_t& moved) {
  if (Find(handle) == nullptr) return e::kInvalidHandle;
  Trap trap;
  const ssize_t n = Retry([&] { return read(handle, buffer, count); });
  if (n < 0) return Trap::Failure(errno);
  moved = static_cast<uint16_t>(n);
  return 0;
}

int16_t PosixDisk::Write(int16_t handle, const uint8_t* buffer, uint16_t count, uint16_t& moved) {
  if (handle == pc::kStandardError) {
    standard_error_.Write(buffer, count);
    moved = count;
    return 0;
  }
  OpenFile* file = Find(handle);
  if (file == nullptr) return e::kInvalidHandle;
  Trap trap;
  if (count == 0) {
    // DOS makes the position the file's length; POSIX needs ftruncate for it.
    const off_t at = lseek(handle, 0, SEEK_CUR);
    if (at < 0 || Retry([&] { return ftruncate(handle, at); }) != 0) return Trap::Failure(errno);
    file->written = true;
    moved = 0;
    return 0;
  }
  // The system would write what fits below the file-size limit and drop the
  // rest: a write that would pass it is not begun.
  if (const off_t at = lseek(handle, 0, SEEK_CUR); at >= 0 && PassesSizeLimit(at, count)) return e::kOverSizeLimit;
  const ssize_t n = Retry([&] { return write(handle, buffer, count); });
  if (n < 0) return Trap::Failure(errno);
  if (n > 0) file->written = true;
  moved = static_cast<uint16_t>(n);
  return 0;
}

int16_t PosixDisk::Seek(int16_t handle, int32_t distance, pc::SeekFrom from, int32_t& position) {
  if (Find(handle) == nullptr) return e::kInvalidHandle;
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  Trap trap;
  const off_t at = lseek(handle, distance, kWhence[static_cast<int>(from) % 3]);
  if (at < 0) return Trap::Failure(errno);
  position = static_cast<int32_t>(at);
  return 0;
}

int16_t PosixDisk::Close(int16_t handle) {
  const auto it = files_.find(handle);
  if (it == files_.end()) return e::kInvalidHandle;
  const OpenFile file = it->second;
  files_.erase(it);
  int16_t err = 0;
  {
    Trap trap;
    // Not retried: the descriptor is gone even when interrupted.
    if (close(handle) != 0 && errno != EINTR) err = Trap::Failure(errno);
  }
  if (file.written && !file.anonymous) Changed(file.name);
  return err;
}

std::vector<std::string> PosixDisk::Problems() const { return standard_error_.Lines(); }

}  // namespace hosts
