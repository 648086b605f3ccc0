#include "hosts/common/posix_errors.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "hosts/common/posix_calls.h"
#include "pc/dos.h"

namespace hosts::posix {

namespace e = pc::dos_error;

namespace {

// The signal that came during the current service, 0 if none.
volatile sig_atomic_t trapped_signal = 0;

void Trapped(int signal) { trapped_signal = signal; }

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
int16_t DosError(int system_error) {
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

Trap::Trap() {
  trapped_signal = 0;
  struct sigaction catcher {};
  catcher.sa_handler = Trapped;
  sigemptyset(&catcher.sa_mask);
  sigaction(SIGXFSZ, &catcher, &previous_);
}

Trap::~Trap() { sigaction(SIGXFSZ, &previous_, nullptr); }

int16_t Trap::Failure(int system_error) {
  if (trapped_signal == SIGXFSZ) return e::kOverSizeLimit;
  return DosError(system_error);
}

int16_t NamedFailure(const char* name, int system_error) {
  const int16_t err = Trap::Failure(system_error);
  return err == e::kFileNotFound && FolderMissing(name) ? e::kPathNotFound : err;
}

int16_t FolderFailure(const char* name, int system_error) {
  // A removed folder refuses new files with ENOENT, or EPERM for one without
  // a name (O_TMPFILE): either way it is gone, not unwritable.
  const bool refused = system_error == EACCES || system_error == EPERM || system_error == EROFS;
  if ((refused || system_error == ENOENT) && FolderRemoved(FolderOf(name))) return e::kFolderGone;
  if (refused) return e::kFolderNotWritable;
  return NamedFailure(name, system_error);
}

int16_t WriteOpenFailure(const char* name, int system_error) {
  if (system_error == ELOOP) return e::kSymbolicLink;
  if (system_error == EISDIR || system_error == ENXIO) return e::kNotARegularFile;
  return NamedFailure(name, system_error);
}

}  // namespace hosts::posix
