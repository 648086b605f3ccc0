#include "hosts/common/posix_disk.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

namespace hosts {

namespace e = pc::dos_error;

namespace {

// --- The trap ----------------------------------------------------------------

constexpr int kTrappedSignals[] = {SIGXFSZ, SIGPIPE};
constexpr size_t kTrapped = std::size(kTrappedSignals);

// The signal that came during the current service, 0 if none.
volatile sig_atomic_t trapped_signal = 0;

void Trapped(int signal) { trapped_signal = signal; }

// Armed for the life of one service; the caller's dispositions are back when
// it ends. A signal caught meanwhile makes the failing call fail with its
// error number instead of ending the process.
class Trap {
 public:
  Trap() {
    trapped_signal = 0;
    struct sigaction catcher {};
    catcher.sa_handler = Trapped;
    sigemptyset(&catcher.sa_mask);
    for (size_t i = 0; i < kTrapped; ++i) sigaction(kTrappedSignals[i], &catcher, &previous_[i]);
  }
  ~Trap() {
    for (size_t i = 0; i < kTrapped; ++i) sigaction(kTrappedSignals[i], &previous_[i], nullptr);
  }
  Trap(const Trap&) = delete;
  Trap& operator=(const Trap&) = delete;

  // The DOS number of a failed call: the trapped signal's, else errno's.
  static int16_t Failure(int system_error) {
    if (trapped_signal == SIGXFSZ) return e::kDiskFull;
    if (trapped_signal != 0) return e::kGeneralFailure;
    return PosixDisk::ErrorNumber(system_error);
  }

 private:
  struct sigaction previous_[kTrapped] {};
};

// An interrupted call is made again: EINTR is no failure.
template <typename Call>
auto Retry(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result == -1 && errno == EINTR);
  return result;
}

// ENOENT covers both a missing file and a missing folder on the way to it;
// DOS tells them apart (2 and 3), so look at the folder part of the name.
bool FolderMissing(const char* name) {
  const char* slash = std::strrchr(name, '/');
  if (slash == nullptr || slash == name) return false;
  const std::string folder(name, static_cast<size_t>(slash - name));
  struct stat info {};
  return stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
}

int16_t NamedFailure(const char* name, int system_error) {
  const int16_t err = Trap::Failure(system_error);
  return err == e::kFileNotFound && FolderMissing(name) ? e::kPathNotFound : err;
}

bool Writable(const struct stat& info) { return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0; }

}  // namespace

// errno -> DOS error number:
//   ENOENT                                  2  file not found (3 when a folder of the path is missing)
//   ENOTDIR                                 3  path not found
//   EMFILE ENFILE                           4  too many open files
//   EACCES EPERM EROFS ETXTBSY EISDIR       5  access denied
//   EBADF                                   6  invalid handle
//   EINVAL                                 12  invalid access code
//   EIO                                    31  general failure (a failing device)
//   ENOSPC EDQUOT EFBIG                    39  disk full (no room, quota or file-size limit)
//   EEXIST                                 80  file exists
//   anything else                          31  general failure
// A lock held by another open gives 32 (sharing violation); it is decided
// before this table.
int16_t PosixDisk::ErrorNumber(int system_error) {
  switch (system_error) {
    case ENOENT: return e::kFileNotFound;
    case ENOTDIR: return e::kPathNotFound;
    case EMFILE:
    case ENFILE: return e::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EISDIR: return e::kAccessDenied;
    case EBADF: return e::kInvalidHandle;
    case EINVAL: return e::kInvalidAccess;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return e::kDiskFull;
    case EEXIST: return e::kFileExists;
    case EIO:
    default: return e::kGeneralFailure;
  }
}

PosixDisk::~PosixDisk() {
  // A run that ended without closing its files: the system would close them.
  while (!files_.empty()) Close(files_.begin()->first);
}

PosixDisk::OpenFile* PosixDisk::Find(int16_t handle) {
  const auto it = files_.find(handle);
  return it == files_.end() ? nullptr : &it->second;
}

int16_t PosixDisk::Opened(int fd, const char* name, bool written, int16_t& handle) {
  if (fd > INT16_MAX) {  // beyond what a handle can hold
    close(fd);
    return e::kTooManyOpenFiles;
  }
  handle = static_cast<int16_t>(fd);
  files_[handle] = OpenFile{name, written};
  return 0;
}

int16_t PosixDisk::Open(const char* name, uint8_t mode, int16_t& handle) {
  static constexpr int kAccessFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  static constexpr int kSharingLocks[] = {LOCK_EX, LOCK_EX, LOCK_SH, LOCK_SH, 0};
  const int access = mode & 7;
  const int sharing = (mode >> 4) & 7;
  if (access >= 3 || sharing >= 5) return e::kInvalidAccess;
  Trap trap;
  const int fd = Retry([&] { return open(name, kAccessFlags[access] | O_NONBLOCK); });
  if (fd < 0) return NamedFailure(name, errno);
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    close(fd);
    return Trap::Failure(error);
  }
  // Root may write anything; a file without write permission is still read-only.
  if (access != 0 && S_ISREG(info.st_mode) && !Writable(info)) {
    close(fd);
    return e::kAccessDenied;
  }
  if (const int lock = kSharingLocks[sharing]; lock != 0 && Retry([&] { return flock(fd, lock | LOCK_NB); }) != 0) {
    const int error = errno;
    close(fd);
    return error == EWOULDBLOCK ? e::kSharingViolation : Trap::Failure(error);
  }
  return Opened(fd, name, false, handle);
}

int16_t PosixDisk::Create(const char* name, uint16_t attributes, int16_t& handle) {
  const mode_t mode = (attributes & 1) != 0 ? 0444 : 0666;
  Trap trap;
  // A new file may be read-only from the start and still be written through
  // this handle; an existing one is opened as it is and must be writable.
  bool existed = false;
  int fd = Retry([&] { return open(name, O_CREAT | O_EXCL | O_RDWR | O_NONBLOCK, mode); });
  if (fd < 0 && errno == EEXIST) {
    existed = true;
    fd = Retry([&] { return open(name, O_RDWR | O_NONBLOCK); });
  }
  if (fd < 0) {
    handle = NamedFailure(name, errno);
    return handle;
  }
  int16_t err = 0;
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    err = Trap::Failure(errno);
  } else if (existed && S_ISREG(info.st_mode) && !Writable(info)) {
    err = e::kAccessDenied;
  } else if (Retry([&] { return flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
    err = errno == EWOULDBLOCK ? e::kSharingViolation : Trap::Failure(errno);
  } else if (existed && S_ISREG(info.st_mode) && Retry([&] { return ftruncate(fd, 0); }) != 0) {
    // Emptied only once its lock is held, so that a file in use elsewhere
    // keeps its content.
    err = Trap::Failure(errno);
  }
  if (err == 0) err = Opened(fd, name, true, handle);
  else close(fd);
  if (err != 0) handle = err;
  return err;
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
  if (file.written && written_closed_) written_closed_(file.name);
  return err;
}

}  // namespace hosts
