// The POSIX disk's failures in DOS's words: the table from errno to DOS's
// error numbers, the trap that stands in for DOS's critical-error handler,
// and the readings of a failure that depend on the name or its folder.
#pragma once

#include <csignal>
#include <cstdint>

namespace hosts::posix {

// errno -> DOS error number; any failure gives a positive number.
int16_t DosError(int system_error);

// Armed for the life of one service; the caller's disposition is back when it
// ends. SIGXFSZ caught meanwhile makes the failing call fail with 105 (over
// the file-size limit) instead of ending the process.
class Trap {
 public:
  Trap();
  ~Trap();
  Trap(const Trap&) = delete;
  Trap& operator=(const Trap&) = delete;

  // The DOS number of a failed call: the trapped signal's, else errno's.
  static int16_t Failure(int system_error);

 private:
  struct sigaction previous_ {};
};

// A failed call on a name: 3 rather than 2 when a folder on its path is
// missing, which ENOENT does not tell apart from a missing file.
int16_t NamedFailure(const char* name, int system_error);
// A file that could not be made, renamed or deleted in its folder: the
// folder is what may not be written, or what is gone.
int16_t FolderFailure(const char* name, int system_error);
// An open for writing that the system refused: a link is not followed
// (O_NOFOLLOW gives ELOOP), a folder or a FIFO without a reader is no file.
int16_t WriteOpenFailure(const char* name, int system_error);

}  // namespace hosts::posix
