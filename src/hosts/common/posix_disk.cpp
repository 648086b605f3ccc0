#include "hosts/common/posix_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "hosts/common/problem_lines.h"
#include "hosts/common/save_way.h"

namespace hosts {

namespace e = pc::dos_error;

namespace {

// --- The trap ----------------------------------------------------------------

// The signal that came during the current service, 0 if none.
volatile sig_atomic_t trapped_signal = 0;

void Trapped(int signal) { trapped_signal = signal; }

// Armed for the life of one service; the caller's disposition is back when it
// ends. SIGXFSZ caught meanwhile makes the failing call fail with 105 (over
// the file-size limit) instead of ending the process.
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
    if (trapped_signal == SIGXFSZ) return e::kOverSizeLimit;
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

// A file that could not be made, renamed or deleted in its folder: the
// folder is what may not be written.
int16_t FolderFailure(const char* name, int system_error) {
  if (system_error == EACCES || system_error == EPERM || system_error == EROFS) return e::kFolderNotWritable;
  return NamedFailure(name, system_error);
}

// The process's file-size limit in bytes, UINT64_MAX for none.
uint64_t SizeLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
  return limit.rlim_cur;
}

// Whether a write of count bytes at offset at would pass the limit, which the
// system would cut it short at.
bool PassesSizeLimit(off_t at, size_t count) { return static_cast<uint64_t>(at) + count > SizeLimit(); }

// A write that fell short of count bytes: for the limit, or for want of room.
int ShortWriteError(off_t at, size_t count) { return PassesSizeLimit(at, count) ? EFBIG : ENOSPC; }

// The longest write that a power cut cannot tear: one sector, at offset 0.
constexpr uint16_t kSectorBytes = 512;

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

// A rename is part of the folder: it is on the disk once the folder is
// committed. A folder that cannot be committed has nothing more to do.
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

// A name CreateTemporary gives: eight hex digits in capitals and ".TMP".
bool IsTemporaryName(const char* base) {
  if (std::strlen(base) != 12 || std::strcmp(base + 8, ".TMP") != 0) return false;
  return std::all_of(base, base + 8, [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// The temporary files of saves that were stopped, in folder: see the header
// for which ones. Each is opened and locked before it goes, so that one a
// living program holds, or has just made, is left alone.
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
//   ENOSPC EDQUOT                          39  disk full (no room, or the quota)
//   EEXIST                                 80  file exists
//   EFBIG                                 105  over the file-size limit
//   anything else                          31  general failure
// A lock held by another open gives 32 (sharing violation), a file that may
// not be written 100 to 102, and a folder that may not be written 104; they
// are decided before this table.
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
    case EDQUOT: return e::kDiskFull;
    case EEXIST: return e::kFileExists;
    case EFBIG: return e::kOverSizeLimit;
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

// --- New files beside old ones ------------------------------------------------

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
    const std::string path = TemporaryName(prefix);
    const int fd = Retry([&] { return open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NONBLOCK | O_NOFOLLOW, mode); });
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return errno;
    struct stat info {};
    if (fstat(fd, &info) != 0) {
      const int failed = errno;
      close(fd);
      unlink(path.c_str());
      return failed;
    }
    // Another open holding it, or the name gone, is a sweep of leftovers that
    // met the file before its lock: the name is given up, and another tried.
    if (lock != 0 && Retry([&] { return flock(fd, lock | LOCK_NB); }) != 0) {
      const int failed = errno;
      close(fd);
      if (failed == EWOULDBLOCK) continue;
      unlink(path.c_str());
      return failed;
    }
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
    // No call puts a file without a name over another: a temporary name
    // first, as briefly as the two calls take.
    int failed = EEXIST;
    for (int tries = 0; tries < 100 && failed == EEXIST; ++tries) {
      const std::string temporary = TemporaryName(to.substr(0, to.rfind('/') + 1));
      failed = LinkAnonymous(file.fd, temporary.c_str());
      if (failed == 0) file = NewFile{file.fd, temporary, false};
    }
    if (failed != 0) return failed;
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

// --- Rewrite -------------------------------------------------------------------

ssize_t PosixDisk::WriteAt(int fd, const void* bytes, size_t count, off_t at) {
  return options_.write_at ? options_.write_at(fd, bytes, count, at) : pwrite(fd, bytes, count, at);
}

int PosixDisk::CommitFile(int fd) {
  // A file that cannot be committed (EINVAL) keeps nothing in memory.
  const int done = Retry([&] { return options_.commit ? options_.commit(fd) : fsync(fd); });
  return done == 0 || errno == EINVAL ? 0 : errno;
}

// The rename way: a new file beside the held one, whole and committed, then
// given the held one's name (over it when replace is set), and the handle
// made to hold it with its lock. 0, or the system error that stopped it,
// with nothing changed; EEXIST when another file has the name now.
int PosixDisk::SaveByRename(int16_t handle, const OpenFile& held, const struct stat& mine, const uint8_t* bytes,
                            uint16_t count, bool replace) {
  NewFile fresh;
  if (const int failed = MakeNewFile(held.name.substr(0, held.name.rfind('/') + 1), 0600, held.lock, fresh);
      failed != 0)
    return failed;
  int failed = 0;
  const ssize_t wrote = Retry([&] { return WriteAt(fresh.fd, bytes, count, 0); });
  if (wrote != count) failed = wrote < 0 ? errno : ShortWriteError(0, count);
  if (failed == 0) {
    // The held file's permissions and group (the group only where allowed).
    fchmod(fresh.fd, mine.st_mode & 0777);
    [[maybe_unused]] const int kept = fchown(fresh.fd, static_cast<uid_t>(-1), mine.st_gid);
    failed = CommitFile(fresh.fd);
  }
  if (failed == 0) {
    // The name looked at once more, just before it is given.
    struct stat now {};
    if (lstat(held.name.c_str(), &now) == 0) {
      if (!SameFile(now, mine)) failed = EEXIST;
    } else if (errno == ENOENT) {
      replace = false;
    } else {
      failed = errno;
    }
  }
  if (failed == 0) failed = NameNewFile(fresh, held.name, replace);
  if (failed != 0) {
    if (!fresh.anonymous) unlink(fresh.name.c_str());
    close(fresh.fd);
    return failed;
  }
  CommitFolderOf(held.name);
  // The handle keeps its number and takes the new file and its lock; the old
  // file, and its lock, go with the descriptor dup2() closes.
  const off_t at = lseek(handle, 0, SEEK_CUR);
  if (at > 0) lseek(fresh.fd, at, SEEK_SET);
  Retry([&] { return dup2(fresh.fd, handle); });
  close(fresh.fd);
  return 0;
}

// The in-place way: one write of count bytes (at most a sector) at offset 0,
// within the limit the caller has checked, then committed. A write that fails
// or falls short, or a commit that fails, puts back the old bytes and the old
// length. 0, or the system error that stopped it.
int PosixDisk::WriteInPlace(int fd, const uint8_t* bytes, uint16_t count, off_t old_size) {
  uint8_t old[kSectorBytes];
  const ssize_t had = Retry([&] { return pread(fd, old, count, 0); });
  if (had < 0) return errno;
  const ssize_t wrote = Retry([&] { return WriteAt(fd, bytes, count, 0); });
  int failed = 0;
  if (wrote == count) {
    failed = CommitFile(fd);
    if (failed == 0) return 0;
  } else {
    failed = wrote < 0 ? errno : ShortWriteError(0, count);
  }
  if (wrote > 0) {
    const ssize_t back = std::min(wrote, had);
    if (back > 0) Retry([&] { return WriteAt(fd, old, static_cast<size_t>(back), 0); });
    if (old_size < wrote) Retry([&] { return ftruncate(fd, old_size); });
    CommitFile(fd);
  }
  return failed;
}

int16_t PosixDisk::Rewrite(int16_t handle, const uint8_t* bytes, uint16_t count) {
  OpenFile* held = Find(handle);
  if (held == nullptr) return e::kInvalidHandle;
  if (!held->for_writing) return e::kAccessDenied;
  if (count > kSectorBytes) return e::kInvalidAccess;
  Trap trap;
  struct stat mine {};
  if (fstat(handle, &mine) != 0) return Trap::Failure(errno);
  SaveFacts facts;
  facts.count = count;
  facts.size_limit = SizeLimit();
  if (held->anonymous) {
    // A temporary file without a name: no one else sees it, only its bytes change.
    if (count > facts.size_limit) return e::kOverSizeLimit;
    const int failed = WriteInPlace(handle, bytes, count, mine.st_size);
    return failed == 0 ? 0 : Trap::Failure(failed);
  }
  struct stat now {};
  if (lstat(held->name.c_str(), &now) == 0) {
    facts.name = SameFile(now, mine) ? SaveFacts::Name::kHeld : SaveFacts::Name::kOther;
  } else if (errno == ENOENT) {
    facts.name = SaveFacts::Name::kGone;
  } else {
    return NamedFailure(held->name.c_str(), errno);
  }
  const std::string folder = FolderOf(held->name);
  facts.folder_writable = access(folder.c_str(), W_OK | X_OK) == 0;
  facts.mount_point = MountPoint(held->name.c_str(), mine, folder);
  facts.links = static_cast<uint64_t>(mine.st_nlink);
  facts.size = static_cast<uint64_t>(mine.st_size);
  for (;;) {
    const SaveChoice choice = ChooseSaveWay(facts);
    if (choice.way == SaveWay::kNone) return choice.err;
    if (choice.way == SaveWay::kInPlace) {
      if (const int failed = WriteInPlace(handle, bytes, count, mine.st_size); failed != 0)
        return Trap::Failure(failed);
      break;
    }
    const int failed = SaveByRename(handle, *held, mine, bytes, count, choice.way == SaveWay::kRename);
    if (failed == 0) break;
    facts.rename_failed = failed;
  }
  held->written = false;
  Changed(held->name);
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

std::vector<std::string> PosixDisk::Problems() const { return ProblemLines(standard_error_); }

}  // namespace hosts
