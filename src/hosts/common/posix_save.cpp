// The POSIX disk's save (Rewrite): the facts gathered, the way ChooseSaveWay
// gives taken (save_way.h).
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
#include "hosts/common/save_way.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/xattr.h>
#endif

namespace hosts {

using namespace posix;
namespace e = pc::dos_error;

namespace {

// Whether a new file of the player's, made beside the held one, could have
// its owner, its group and its mode: the player's own file, of a group the
// player may give, with no bits past the permissions, and no access list.
bool RenameKeepsOwner(int fd, const struct stat& held) {
  if (held.st_uid != geteuid()) return false;
  if (geteuid() != 0 && !InPlayersGroups(held.st_gid)) return false;
  if ((held.st_mode & 07000) != 0) return false;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  if (fgetxattr(fd, "system.posix_acl_access", nullptr, 0) >= 0) return false;
#else
  (void)fd;
#endif
  return true;
}

}  // namespace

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
    // A new file that would not stand for the old one as its owner, group or
    // mode (a folder that gives its own group, an ACL's mask) leaves the
    // table to the in-place way (EPERM).
    struct stat made {};
    if (replace && (fstat(fresh.fd, &made) != 0 || made.st_uid != mine.st_uid || made.st_gid != mine.st_gid ||
                    (made.st_mode & 07777) != (mine.st_mode & 07777)))
      failed = EPERM;
    if (failed == 0) failed = CommitFile(fresh.fd);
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
  // The folder the held file was in, removed or no longer on the path to it.
  struct stat around {};
  facts.folder_gone = FolderRemoved(folder) ||
                      (stat(folder.c_str(), &around) != 0 && (errno == ENOENT || errno == ENOTDIR));
  facts.rename_keeps_owner = RenameKeepsOwner(handle, mine);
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

}  // namespace hosts
