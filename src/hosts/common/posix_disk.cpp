#include "hosts/common/posix_disk.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace hosts {

namespace e = pc::dos_error;

namespace {

// --- The trap ----------------------------------------------------------------

// The signal that came during the current service, 0 if none.
volatile sig_atomic_t trapped_signal = 0;

void Trapped(int signal) { trapped_signal = signal; }

// Armed for the life of one service; the caller's disposition is back when it
// ends. SIGXFSZ caught meanwhile makes the failing write fail with 39 (disk
// full) instead of ending the process.
class Trap {
 public:
  Trap() {
    trapped_signal = 0;
    struct sigaction catcher {};
    catcher.sa_handler = Trapped;
    sigemptyset(&catcher.sa_mask);
    sigaction(SIGXFSZ, &catcher, &previous_);
  }
  ~Trap() { sigaction(SIGXFSZ, &previous_, nullptr); }
  Trap(const Trap&) = delete;
  Trap& operator=(const Trap&) = delete;

  // The DOS number of a failed call: the trapped signal's, else errno's.
  static int16_t Failure(int system_error) {
    if (trapped_signal == SIGXFSZ) return e::kDiskFull;
    return PosixDisk::ErrorNumber(system_error);
  }

 private:
  struct sigaction previous_ {};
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

// The folder part of a name, "." for none.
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

int16_t NamedFailure(const char* name, int system_error) {
  const int16_t err = Trap::Failure(system_error);
  return err == e::kFileNotFound && FolderMissing(name) ? e::kPathNotFound : err;
}

// An open for writing that the system refused: a link is not followed
// (O_NOFOLLOW gives ELOOP), a folder or a FIFO without a reader is no file.
int16_t WriteOpenFailure(const char* name, int system_error) {
  if (system_error == ELOOP) return e::kSymbolicLink;
  if (system_error == EISDIR || system_error == ENXIO) return e::kNotARegularFile;
  return NamedFailure(name, system_error);
}

bool Writable(const struct stat& info) { return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0; }

// Why an open file may not be written, 0 when it may.
int16_t NotWritable(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return e::kNotARegularFile;
  if (!Writable(info)) return e::kAccessDenied;
  if (info.st_uid != geteuid()) return e::kNotTheOwner;
  return 0;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether name still stands for the open file (a write open looks at the name
// itself, a read open at what a link leads to).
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

// A rename is part of the folder: it is on the disk once the folder is
// committed. A folder that cannot be committed has nothing more to do.
void CommitFolderOf(const std::string& name) {
  const int fd = Retry([&] { return open(FolderOf(name).c_str(), O_RDONLY | O_DIRECTORY); });
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The file that takes another's place takes its permissions and group too.
void TakeOverPermissions(const char* name, const struct stat& from) {
  const int fd = Retry([&] { return open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK); });
  if (fd < 0) return;
  fchmod(fd, from.st_mode & 0777);
  [[maybe_unused]] const int kept = fchown(fd, static_cast<uid_t>(-1), from.st_gid);  // only where allowed
  close(fd);
}

// Eight hex digits, different from one name to the next and from one process
// to another.
uint32_t TemporaryNumber(unsigned tries) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  uint64_t x = static_cast<uint64_t>(getpid()) << 40 ^ static_cast<uint64_t>(now.tv_nsec) << 8 ^
               static_cast<uint64_t>(now.tv_sec) ^ tries;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>(x ^ (x >> 31));
}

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
// A lock held by another open gives 32 (sharing violation), and a file that
// may not be written 100 to 102; they are decided before this table.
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

int16_t PosixDisk::Opened(int fd, const std::string& name, bool written, int16_t& handle) {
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
  files_[handle] = OpenFile{name, written};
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
    return Opened(fd, name, false, handle);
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
    err = NamedFailure(name, errno);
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
  if (err == 0) err = Opened(fd, name, true, handle);
  else close(fd);
  if (err != 0) handle = err;
  return err;
}

int16_t PosixDisk::CreateTemporary(const char* folder, uint16_t attributes, int16_t& handle,
                                   std::string& name) {
  const mode_t mode = (attributes & 1) != 0 ? 0444 : 0666;
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  Trap trap;
  for (int tries = 0; tries < 100; ++tries) {
    char base[16];
    std::snprintf(base, sizeof base, "%08X.TMP", static_cast<unsigned>(TemporaryNumber(++temporary_names_)));
    const std::string path = prefix + base;
    const int fd = Retry([&] { return open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NONBLOCK | O_NOFOLLOW, mode); });
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return NamedFailure(path.c_str(), errno);
    // Locked before anyone can know its name.
    if (Retry([&] { return flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
      const int16_t err = errno == EWOULDBLOCK ? e::kSharingViolation : Trap::Failure(errno);
      close(fd);
      unlink(path.c_str());
      return err;
    }
    const int16_t err = Opened(fd, path, true, handle);
    if (err != 0) {
      unlink(path.c_str());
      return err;
    }
    name = path;
    return 0;
  }
  return e::kAccessDenied;
}

int16_t PosixDisk::Rename(const char* from, const char* to) {
  Trap trap;
  if (Retry([&] { return RenameNoReplace(from, to); }) != 0) {
    const int16_t err = NamedFailure(from, errno);
    return err == e::kFileNotFound && FolderMissing(to) ? e::kPathNotFound : err;
  }
  CommitFolderOf(to);
  for (auto& [handle, file] : files_)
    if (file.name == from) file = OpenFile{to, false};
  Changed(to);
  return 0;
}

int16_t PosixDisk::Replace(int16_t handle, const char* from) {
  OpenFile* held = Find(handle);
  if (held == nullptr) return e::kInvalidHandle;
  const std::string to = held->name;
  Trap trap;
  struct stat mine {};
  if (fstat(handle, &mine) != 0) return Trap::Failure(errno);
  struct stat now {};
  if (lstat(to.c_str(), &now) == 0) {
    if (!SameFile(now, mine)) return e::kReplaced;
    TakeOverPermissions(from, mine);
    if (Retry([&] { return rename(from, to.c_str()); }) != 0) return NamedFailure(from, errno);
  } else if (errno == ENOENT) {
    // Deleted meanwhile: the name is given again, unless a file took it.
    TakeOverPermissions(from, mine);
    if (Retry([&] { return RenameNoReplace(from, to.c_str()); }) != 0)
      return errno == EEXIST ? e::kReplaced : NamedFailure(from, errno);
  } else {
    return NamedFailure(to.c_str(), errno);
  }
  CommitFolderOf(to);
  for (auto& [h, file] : files_)
    if (file.name == from) file = OpenFile{to, false};
  Changed(to);
  return 0;
}

int16_t PosixDisk::Commit(int16_t handle) {
  if (Find(handle) == nullptr) return e::kInvalidHandle;
  Trap trap;
  // A file that cannot be committed (EINVAL) keeps nothing in memory.
  if (Retry([&] { return fsync(handle); }) != 0 && errno != EINVAL) return Trap::Failure(errno);
  return 0;
}

int16_t PosixDisk::Delete(const char* name) {
  Trap trap;
  if (Retry([&] { return unlink(name); }) != 0) return NamedFailure(name, errno);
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
    if (count > 0) standard_error_.append(reinterpret_cast<const char*>(buffer), count);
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
  if (file.written) Changed(file.name);
  return err;
}

std::vector<std::string> PosixDisk::Problems() const {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < standard_error_.size()) {
    size_t end = standard_error_.find('\n', start);
    if (end == std::string::npos) end = standard_error_.size();
    std::string line = standard_error_.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace hosts
