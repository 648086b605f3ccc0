// File operations on POSIX descriptors with DOS-style results.
//
// Each operation copies its name into NameBuffer (79 characters and a zero
// byte), arms the error trap, makes its system call or calls and disarms the
// trap, which turns a failure into a DOS error number. The trap stands in for
// the DOS critical-error handler: the signals with which the system would stop
// the process in the middle of a file operation (SIGXFSZ when a write passes
// the file-size limit, SIGPIPE when a pipe has no reader) are caught and
// recorded for the length of the operation only, and the caller's own
// dispositions are back when the operation returns.
//
// Sharing modes are kept with flock() on the open file description: 0
// (compatibility) and 1 (deny all) take an exclusive lock, 2 (deny write) and
// 3 (deny read) a shared one, 4 (deny none) none. A lock held by another open
// of the file refuses the open with 32 (sharing violation). flock() is used
// rather than fcntl() record locks because an exclusive record lock needs a
// descriptor open for writing, and a file in use must be kept from others
// whatever its access. Locks are never waited for.
//
// Names and handles are opened with O_NONBLOCK, so that neither the open of a
// FIFO nor a read of one waits for another process; regular files are not
// affected.
#include "highscores/dosfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace highscores {

namespace {

// DOS error numbers.
constexpr int16_t kShortTransfer = -1;
constexpr int16_t kFileNotFound = 2;
constexpr int16_t kPathNotFound = 3;
constexpr int16_t kTooManyOpenFiles = 4;
constexpr int16_t kAccessDenied = 5;
constexpr int16_t kInvalidHandle = 6;
constexpr int16_t kInvalidMemoryBlock = 9;
constexpr int16_t kInvalidAccess = 12;
constexpr int16_t kGeneralFailure = 31;
constexpr int16_t kSharingViolation = 32;
constexpr int16_t kDiskFull = 39;
constexpr int16_t kFileExists = 80;

char NameBuffer[80];

// Copies the name as DOS would see it: at most 79 characters and a zero byte,
// so that an embedded zero byte ends the name. False for an empty name.
bool CopyName(std::string_view name) {
  if (name.empty()) return false;
  const size_t length = std::min(name.size(), sizeof NameBuffer - 1);
  std::memcpy(NameBuffer, name.data(), length);
  NameBuffer[length] = '\0';
  return true;
}

// ENOENT covers both a missing file and a missing folder on the way to it;
// DOS tells them apart (2 and 3), so look at the folder part of the name.
bool FolderMissing() {
  const char* slash = std::strrchr(NameBuffer, '/');
  if (slash == nullptr) return false;
  char folder[sizeof NameBuffer];
  const auto length = static_cast<size_t>(slash - NameBuffer);
  if (length == 0) return false;  // the root
  std::memcpy(folder, NameBuffer, length);
  folder[length] = '\0';
  struct stat info {};
  return stat(folder, &info) != 0 || !S_ISDIR(info.st_mode);
}

// The trap: one for the whole library.
constexpr int kTrappedSignals[] = {SIGXFSZ, SIGPIPE};
constexpr size_t kTrapped = std::size(kTrappedSignals);

struct ErrorTrap {
  bool installed = false;
  struct sigaction previous[kTrapped] {};
};
ErrorTrap Trap;

// The signal that interrupted the current operation, 0 if none.
volatile sig_atomic_t DeviceError = 0;

void DeviceErrorHandler(int signal) { DeviceError = signal; }

void ArmErrorTrap() {
  DeviceError = 0;
  if (Trap.installed) return;
  struct sigaction catcher {};
  catcher.sa_handler = DeviceErrorHandler;
  sigemptyset(&catcher.sa_mask);
  catcher.sa_flags = 0;
  for (size_t i = 0; i < kTrapped; ++i) sigaction(kTrappedSignals[i], &catcher, &Trap.previous[i]);
  Trap.installed = true;
}

int16_t DeviceErrorNumber(int signal) { return signal == SIGXFSZ ? kDiskFull : kGeneralFailure; }

// Reinstates the caller's dispositions; then 0 for a call that succeeded
// (systemError 0), else the DOS number of its failure, a recorded signal
// taking precedence over errno.
int16_t DisarmErrorTrap(int systemError) {
  if (Trap.installed) {
    for (size_t i = 0; i < kTrapped; ++i) sigaction(kTrappedSignals[i], &Trap.previous[i], nullptr);
    Trap.installed = false;
  }
  if (systemError == 0) return 0;
  if (DeviceError != 0) return DeviceErrorNumber(DeviceError);
  return DosErrorNumber(systemError);
}

// A failure of a call that took NameBuffer.
int16_t DisarmNamedErrorTrap(int systemError) {
  const int16_t err = DisarmErrorTrap(systemError);
  return err == kFileNotFound && FolderMissing() ? kPathNotFound : err;
}

// An interrupted call is made again: EINTR is no failure.
template <typename Call>
auto Retry(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result == -1 && errno == EINTR);
  return result;
}

// Opens NameBuffer and takes the sharing lock (LOCK_EX, LOCK_SH or 0).
// Gives the descriptor, or -1 with systemError set; sharingViolation tells a
// lock held elsewhere from other failures.
int OpenShared(int flags, mode_t mode, int lock, int& systemError, bool& sharingViolation) {
  systemError = 0;
  sharingViolation = false;
  const int fd = Retry([&] { return open(NameBuffer, flags | O_NONBLOCK, mode); });
  if (fd < 0) {
    systemError = errno;
    return -1;
  }
  if (lock != 0 && Retry([&] { return flock(fd, lock | LOCK_NB); }) != 0) {
    systemError = errno;
    sharingViolation = systemError == EWOULDBLOCK;
    close(fd);
    return -1;
  }
  if (fd > INT16_MAX) {  // beyond what a handle can hold
    close(fd);
    systemError = EMFILE;
    return -1;
  }
  return fd;
}

int32_t ToPosition(off_t offset) { return static_cast<int32_t>(offset); }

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
// A lock held by another open gives 32 (sharing violation), a transfer larger
// than its buffer 9 (invalid memory block); both are decided before this table.
int16_t DosErrorNumber(int systemError) {
  switch (systemError) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EISDIR:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case EINVAL:
      return kInvalidAccess;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EEXIST:
      return kFileExists;
    case EIO:
    default:
      return kGeneralFailure;
  }
}

void FileExists(std::string_view name, int16_t& exists) {
  exists = 0;
  if (!CopyName(name)) return;
  ArmErrorTrap();
  const int fd = Retry([] { return open(NameBuffer, O_RDONLY | O_NONBLOCK); });
  if (fd >= 0) close(fd);
  DisarmErrorTrap(0);
  exists = fd >= 0 ? -1 : 0;
}

int16_t FileExists(std::string_view name) {
  int16_t exists = 0;
  FileExists(name, exists);
  return exists;
}

void FileOpen(std::string_view name, int16_t access, int16_t sharing, int16_t& handle, int16_t& err) {
  if (!CopyName(name)) {
    err = kPathNotFound;
    return;
  }
  static constexpr int kAccessFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  static constexpr int kSharingLocks[] = {LOCK_EX, LOCK_EX, LOCK_SH, LOCK_SH, 0};
  const int accessCode = access & 3;
  const int sharingCode = sharing & 7;
  if (accessCode >= 3 || sharingCode >= 5) {
    err = kInvalidAccess;
    return;
  }
  int systemError = 0;
  bool sharingViolation = false;
  ArmErrorTrap();
  const int fd =
      OpenShared(kAccessFlags[accessCode], 0, kSharingLocks[sharingCode], systemError, sharingViolation);
  const int16_t failure = DisarmNamedErrorTrap(systemError);
  err = sharingViolation ? kSharingViolation : failure;
  if (fd >= 0) handle = static_cast<int16_t>(fd);
}

void FileCreate(std::string_view name, int16_t attributes, int16_t& handle, int16_t& err) {
  if (!CopyName(name)) {
    err = kPathNotFound;
    return;
  }
  const mode_t mode = (attributes & 1) != 0 ? 0444 : 0666;
  int systemError = 0;
  bool sharingViolation = false;
  ArmErrorTrap();
  // Emptied only once the lock is held, so that a file in use elsewhere keeps
  // its content.
  int fd = OpenShared(O_CREAT | O_RDWR, mode, LOCK_EX, systemError, sharingViolation);
  if (fd >= 0) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || (S_ISREG(info.st_mode) && Retry([&] { return ftruncate(fd, 0); }) != 0)) {
      systemError = errno;
      close(fd);
      fd = -1;
    }
  }
  const int16_t failure = DisarmNamedErrorTrap(systemError);
  err = sharingViolation ? kSharingViolation : failure;
  handle = static_cast<int16_t>(fd >= 0 ? fd : systemError);
}

namespace {

// Read and write differ only in the system call: one call moving up to count
// bytes, a short transfer reported as -1, a failure as its error number.
template <typename Call>
void Transfer(size_t bufferSize, uint16_t count, uint16_t& done, int16_t& err, Call call) {
  if (count == 0) return;
  if (count > bufferSize) {
    done = count;
    err = kInvalidMemoryBlock;
    return;
  }
  ArmErrorTrap();
  const ssize_t moved = Retry(call);
  const int16_t failure = DisarmErrorTrap(moved < 0 ? errno : 0);
  if (moved < 0) {
    done = count;
    err = failure;
    return;
  }
  done = static_cast<uint16_t>(moved);
  err = done == count ? 0 : kShortTransfer;
}

}  // namespace

void FileRead(int16_t handle, std::span<uint8_t> buffer, uint16_t count, uint16_t& done, int16_t& err) {
  Transfer(buffer.size(), count, done, err, [&] { return read(handle, buffer.data(), count); });
}

void FileWrite(int16_t handle, std::span<const uint8_t> buffer, uint16_t count, uint16_t& done,
               int16_t& err) {
  Transfer(buffer.size(), count, done, err, [&] { return write(handle, buffer.data(), count); });
}

void FileSeek(int16_t handle, int32_t position) {
  ArmErrorTrap();
  lseek(handle, static_cast<off_t>(position) - 1, SEEK_SET);
  DisarmErrorTrap(0);
}

void FileClose(int16_t handle) {
  ArmErrorTrap();
  close(handle);  // not retried: the descriptor is gone even when interrupted
  DisarmErrorTrap(0);
}

// 0 when the position cannot be had: no 1-based position is 0.
void FilePosition(int16_t handle, int32_t& position) {
  ArmErrorTrap();
  const off_t offset = lseek(handle, 0, SEEK_CUR);
  DisarmErrorTrap(0);
  position = offset < 0 ? 0 : ToPosition(offset + 1);
}

int32_t FilePosition(int16_t handle) {
  int32_t position = 0;
  FilePosition(handle, position);
  return position;
}

void FileSeekEnd(int16_t handle) {
  ArmErrorTrap();
  lseek(handle, 0, SEEK_END);
  DisarmErrorTrap(0);
}

void FileSeekRelative(int16_t handle, int32_t offset) {
  ArmErrorTrap();
  lseek(handle, offset, SEEK_CUR);
  DisarmErrorTrap(0);
}

void FileSeekRecord(int16_t handle, uint16_t recordLength, uint16_t recordNumber) {
  const auto index = static_cast<uint16_t>(recordNumber - 1);
  const uint32_t distance = static_cast<uint32_t>(index) * recordLength;
  ArmErrorTrap();
  lseek(handle, static_cast<off_t>(distance), SEEK_SET);
  DisarmErrorTrap(0);
}

// DOS sets the length with a write of zero bytes at the position; POSIX
// needs ftruncate for that, since a zero-byte write changes nothing there.
void FileSetLength(int16_t handle, int32_t length, int16_t& err) {
  ArmErrorTrap();
  const off_t moved = lseek(handle, length, SEEK_SET);
  err = DisarmErrorTrap(moved < 0 ? errno : 0);
  if (err != 0) return;
  ArmErrorTrap();
  const int cut = Retry([&] { return ftruncate(handle, length); });
  err = DisarmErrorTrap(cut != 0 ? errno : 0);
}

void FileSize(int16_t handle, int32_t& size) {
  ArmErrorTrap();
  const off_t here = lseek(handle, 0, SEEK_CUR);
  const off_t end = here < 0 ? -1 : lseek(handle, 0, SEEK_END);
  if (end >= 0) lseek(handle, here, SEEK_SET);
  DisarmErrorTrap(0);
  size = end < 0 ? 0 : ToPosition(end);
}

int32_t FileSize(int16_t handle) {
  int32_t size = 0;
  FileSize(handle, size);
  return size;
}

}  // namespace highscores
