// The machine's disk on a POSIX system: DOS's file services on descriptors,
// with DOS error numbers.
//
// Every service runs inside a trap that stands in for DOS's critical-error
// handler: SIGXFSZ, with which the system would stop the process when a write
// passes the file-size limit, is caught for the length of the service only,
// and the caller's own disposition is back when it returns. A write that
// would pass the limit is not begun at all (105), so that no file is ever
// left with part of a write.
//
// Sharing modes are kept with flock() on the open file description: 0
// (compatibility) and 1 (deny all) take an exclusive lock, 2 (deny write) and
// 3 (deny read) a shared one, 4 (deny none) none. A lock held by another open
// of the file refuses the open with 32 (sharing violation); locks are never
// waited for. flock() rather than fcntl() record locks, because an exclusive
// record lock needs a descriptor open for writing. A lock is taken on the file
// the name stands for once it is held: a file put in its place meanwhile (by
// a save in another process) is opened afresh.
//
// Only what is safe to write is written: an open for writing, or a create over
// an existing name, follows no symbolic link (100), takes only a regular file
// (101), and another user's file only with one name (102); the mode bits of
// the player's class count for root too, so a file root could not write as
// any other user is access denied (5) for root as well (write_rule.h). A table
// the player may read and write is used whoever owns it.
//
// Rename gives a name with rename(), and a file made by CreateTemporary its
// first name with linkat(); the folder is committed after either, so that a
// name always stands for a whole file, the old one or the new one.
//
// Rewrite takes one of two ways, chosen by ChooseSaveWay (save_way.h) from
// what it finds out about the file: a new file, whole and committed before it
// is renamed over the held one; or, where that is not possible or not wise (a
// folder the player may not write, a mount point, a second name, bytes past
// the new ones, a full disk, another user's file or one whose group or mode a
// new file could not have), one write over the old bytes at offset 0, never
// more than a sector, checked first against the file-size limit so that it
// cannot be cut short, then committed; one that fails or falls short anyway
// puts the old bytes back.
//
// A temporary file has no name in its folder until it is given one, where the
// system makes such files (O_TMPFILE); elsewhere it has a name from the start,
// eight hex digits drawn from its inode number and ".TMP", locked before it
// is known. A program stopped in a save can leave such a file behind, which
// the next open that holds a file of that folder for writing as deny all (or
// compatibility) removes, and nothing else: posix_leftovers.h says how a
// leftover is told from a player's file.
//
// Names and handles are opened with O_NONBLOCK, so that neither the open of a
// FIFO nor a read of one waits for another process; regular files are not
// affected. Descriptors are kept above 2, so that a file never takes the
// place of a standard stream the process was started without.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hosts/common/standard_error.h"
#include "pc/dos.h"

namespace hosts {

// How a PosixDisk works where file systems differ.
struct PosixDiskOptions {
  // Temporary files without a name until Rename gives them one, where the
  // system can make them.
  bool anonymous_temporaries = true;
  // The positioned write and the commit of Rewrite's ways, pwrite() and
  // fsync() unless a test puts stand-ins here that fail or fall short.
  std::function<ssize_t(int fd, const void* bytes, size_t count, off_t at)> write_at;
  std::function<int(int fd)> commit;
};

class PosixDisk final : public pc::Dos {
 public:
  using Options = PosixDiskOptions;

  // written_closed is told the name of each file whose content changed, for
  // hosts that must persist it: a file written to (or created) when its
  // handle is closed, a name that Rename gave to a file, a file Rewrite
  // rewrote, or a deleted name, at once.
  explicit PosixDisk(std::function<void(const std::string& name)> written_closed = {}, Options options = {})
      : written_closed_(std::move(written_closed)), options_(std::move(options)) {}
  ~PosixDisk() override;

  int16_t Open(const char* name, uint8_t mode, int16_t& handle) override;
  int16_t Create(const char* name, uint16_t attributes, int16_t& handle) override;
  int16_t CreateTemporary(const char* folder, uint16_t attributes, int16_t& handle, std::string& name) override;
  int16_t Rename(const char* from, const char* to) override;
  int16_t Rewrite(int16_t handle, const uint8_t* bytes, uint16_t count) override;
  int16_t Commit(int16_t handle) override;
  int16_t Delete(const char* name) override;
  int16_t Read(int16_t handle, uint8_t* buffer, uint16_t count, uint16_t& moved) override;
  int16_t Write(int16_t handle, const uint8_t* buffer, uint16_t count, uint16_t& moved) override;
  int16_t Seek(int16_t handle, int32_t distance, pc::SeekFrom from, int32_t& position) override;
  int16_t Close(int16_t handle) override;

  // What the program wrote to the standard error device, one line each,
  // without line ends; a line written again is not repeated.
  std::vector<std::string> Problems() const;

  // The DOS error number for a system error number (errno); any failure gives
  // a positive number.
  static int16_t ErrorNumber(int system_error);

 private:
  struct OpenFile {
    std::string name;
    bool written = false;
    bool for_writing = false;
    int lock = 0;            // the flock() held: LOCK_EX, LOCK_SH or none
    bool anonymous = false;  // a temporary file not given a name yet
  };
  // A file made beside another, not yet under that one's name.
  struct NewFile {
    int fd = -1;
    std::string name;  // its name, or for an anonymous one the name it stands by
    bool anonymous = false;
  };
  OpenFile* Find(int16_t handle);
  int16_t Opened(int fd, const OpenFile& file, int16_t& handle);
  void Changed(const std::string& name);
  std::string TemporaryName(const std::string& prefix);
  int MakeNewFile(const std::string& prefix, mode_t mode, int lock, NewFile& made);
  int NameNewFile(NewFile& file, const std::string& to, bool replace);
  int SaveByRename(int16_t handle, const OpenFile& held, const struct stat& mine, const uint8_t* bytes, uint16_t count,
                   bool replace);
  int WriteInPlace(int fd, const uint8_t* bytes, uint16_t count, off_t old_size);
  ssize_t WriteAt(int fd, const void* bytes, size_t count, off_t at);
  int CommitFile(int fd);

  std::function<void(const std::string&)> written_closed_;
  Options options_;
  // The handles this disk gave out, so that a handle it did not give (or
  // already took back) is invalid rather than someone else's descriptor.
  std::map<int16_t, OpenFile> files_;
  // The names anonymous temporary files stood by: never a file's to delete.
  std::set<std::string> anonymous_names_;
  StandardError standard_error_;
  unsigned temporary_names_ = 0;  // how many names CreateTemporary has tried
};

}  // namespace hosts
