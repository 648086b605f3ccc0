// The machine's disk on a POSIX system: DOS's file services on descriptors,
// with DOS error numbers.
//
// Every service runs inside a trap that stands in for DOS's critical-error
// handler: SIGXFSZ, with which the system would stop the process when a write
// passes the file-size limit, is caught for the length of the service only,
// and the caller's own disposition is back when it returns.
//
// Sharing modes are kept with flock() on the open file description: 0
// (compatibility) and 1 (deny all) take an exclusive lock, 2 (deny write) and
// 3 (deny read) a shared one, 4 (deny none) none. A lock held by another open
// of the file refuses the open with 32 (sharing violation); locks are never
// waited for. flock() rather than fcntl() record locks, because an exclusive
// record lock needs a descriptor open for writing. A lock is taken on the file
// the name stands for once it is held: a file put in its place meanwhile (by
// Replace in another process) is opened afresh.
//
// Only what is safe to write is written: an open for writing, or a create over
// an existing name, follows no symbolic link (100) and takes only a regular
// file (101) that belongs to the user running the program (102). A file
// without any write permission bit is read-only for every user, root
// included, as a read-only file was under DOS: opening it for writing, or
// creating over it, gives 5 (access denied).
//
// Replace and Rename are rename(), with the folder committed after it, so that
// a name always stands for a whole file, the old one or the new one.
//
// Names and handles are opened with O_NONBLOCK, so that neither the open of a
// FIFO nor a read of one waits for another process; regular files are not
// affected. Descriptors are kept above 2, so that a file never takes the
// place of a standard stream the process was started without.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pc/dos.h"

namespace hosts {

class PosixDisk final : public pc::Dos {
 public:
  // written_closed is told the name of each file whose content changed, for
  // hosts that must persist it: a file written to (or created) when its
  // handle is closed, a name that Rename or Replace gave to a file, or a
  // deleted name, at once.
  explicit PosixDisk(std::function<void(const std::string& name)> written_closed = {})
      : written_closed_(std::move(written_closed)) {}
  ~PosixDisk() override;

  int16_t Open(const char* name, uint8_t mode, int16_t& handle) override;
  int16_t Create(const char* name, uint16_t attributes, int16_t& handle) override;
  int16_t CreateTemporary(const char* folder, uint16_t attributes, int16_t& handle,
                          std::string& name) override;
  int16_t Rename(const char* from, const char* to) override;
  int16_t Replace(int16_t handle, const char* from) override;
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
  };
  OpenFile* Find(int16_t handle);
  int16_t Opened(int fd, const std::string& name, bool written, int16_t& handle);
  void Changed(const std::string& name);

  std::function<void(const std::string&)> written_closed_;
  // The handles this disk gave out, so that a handle it did not give (or
  // already took back) is invalid rather than someone else's descriptor.
  std::map<int16_t, OpenFile> files_;
  std::string standard_error_;
  unsigned temporary_names_ = 0;  // how many names CreateTemporary has tried
};

}  // namespace hosts
