// The page's folder: DOS's file services on files held in memory, which the
// page keeps in the browser's storage (shared_disk.h says when). A page has
// no file system of its own worth its weight, and the storage it has at hand
// at every moment, localStorage, takes a whole folder in one synchronous
// step: what the folder holds is stored before the call that changed it
// returns, even while the page is going away.
//
// The files behave as the POSIX disk's do where the program can tell: a
// handle keeps reading the file it opened when the name is given to another
// file or deleted, a read-only file opens for reading only (5), a name in a
// folder other than the page's own is a path not found (3), a rename never
// replaces a file (80), and Rewrite refuses a name that stands for another
// file than the one held (103) and gives a name that is gone again. A
// temporary file has a name in the folder from the start, which the shared
// disk keeps out of the storage. Sharing modes are the shared disk's business.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/common/standard_error.h"
#include "pc/dos.h"

namespace hosts::web {

struct StoredFile {
  std::string bytes;
  bool read_only = false;
  friend bool operator==(const StoredFile&, const StoredFile&) = default;
};
// The folder as the storage keeps it: name -> file.
using FolderFiles = std::map<std::string, StoredFile>;

// The folder as one string of bytes, and back (false, out untouched, for
// bytes that are not a folder).
std::string FolderBytes(const FolderFiles& files);
bool FolderFromBytes(std::string_view bytes, FolderFiles* out);

class FolderDisk final : public pc::Dos {
 public:
  // A file's size past which a write fails with 39 (disk full): the storage
  // keeps a few megabytes for the page, and the table is 150 bytes.
  static constexpr size_t kMaxFileBytes = 1 << 20;
  static constexpr int kMaxHandles = 20;
  // What one Rewrite takes at most: a sector.
  static constexpr uint16_t kSectorBytes = 512;

  // changed is told the name of each file whose content changed, as the
  // POSIX disk tells it (posix_disk.h).
  explicit FolderDisk(std::function<void(const std::string& name)> changed = {}) : changed_(std::move(changed)) {}

  // What the folder holds now, and all of it replaced (open handles keep the
  // files they hold).
  FolderFiles Files() const;
  void SetFiles(const FolderFiles& files);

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

 private:
  struct File {
    std::string bytes;
    bool read_only = false;
  };
  struct Handle {
    std::shared_ptr<File> file;
    std::string name;
    uint32_t position = 0;
    bool reads = false;
    bool writes = false;
    bool written = false;
  };
  Handle* Find(int16_t handle);
  int16_t Opened(std::shared_ptr<File> file, const std::string& name, bool reads, bool writes, bool written,
                 int16_t& handle);
  void Changed(const std::string& name);

  std::function<void(const std::string&)> changed_;
  std::map<std::string, std::shared_ptr<File>> names_;
  std::map<int16_t, Handle> handles_;
  StandardError standard_error_;
  uint32_t temporary_names_ = 0;
};

}  // namespace hosts::web
