// The disk of a browser page: the page's own folder (folder_disk.h), whose
// files live in the browser's storage, shared by every tab of the game.
//
// The page's folder is a copy: it is brought up to date from the storage
// before this tab opens a file while it holds none, and written to the storage
// each time a file that was written is closed. A lock for each open that takes
// one stands for the sharing modes across tabs, as flock() does between
// processes: compatibility and deny-all opens and every create lock the name
// for themselves, deny-read and deny-write share it, deny-none takes nothing.
// An open the lock refuses fails with 32 (sharing violation), so a second tab
// tells its player the file is in use and never writes over the first tab's
// scores. Each lock is given back when its handle is closed, after the file
// has been written to the storage.
//
// A new table goes through a temporary file of a name no other tab knows,
// which takes no lock and reaches the storage only when it gets the table's
// name (closing or deleting one that never got it stores nothing): Rename
// refuses a name that this tab's folder or the storage has (80, so that a
// table another tab stored meanwhile is never replaced), and locks the new
// name for the renamed file's handle first (refused, 32, when another tab
// holds it). A save (Rewrite) writes the table's bytes in place,
// under the lock the tab holds (see there). The folder is written to the
// storage at once after each of them, and after a deletion.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "hosts/web/folder_disk.h"
#include "pc/dos.h"

namespace hosts::web {

// What the browser gives the disk: locks that every tab of the page sees,
// and its storage.
class TabStore {
 public:
  virtual ~TabStore() = default;
  // A lock on name for one open, without waiting: its id (greater than 0),
  // or 0 when another open holds it in a mode that excludes this one.
  virtual int Lock(const std::string& name, bool exclusive) = 0;
  virtual void Unlock(int id) = 0;
  // The folder from the storage (false, files untouched, when the storage
  // cannot be read), and back.
  virtual bool Load(FolderFiles* files) = 0;
  virtual void Save(const FolderFiles& files) = 0;
};

class SharedDisk final : public pc::Dos {
 public:
  explicit SharedDisk(TabStore& store);
  ~SharedDisk() override;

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

  // What the program wrote to the standard error device (FolderDisk::Problems).
  std::vector<std::string> Problems() const { return disk_.Problems(); }

 private:
  // Takes the lock (0 for none) and brings the folder up to date; a
  // sharing violation when the lock is refused.
  int16_t Begin(const char* name, int lock_mode, int* lock_id);
  int16_t Opened(int16_t err, int16_t handle, const std::string& name, int lock_id);
  void Load();
  // The folder to the storage, less the temporary files.
  void Save();

  TabStore& store_;
  FolderDisk disk_;
  bool written_ = false;                  // the disk closed a file that was written
  std::map<int16_t, int> locks_;          // open handles and their locks (0: none)
  std::map<int16_t, std::string> names_;  // open handles and the names they were opened by
  std::set<std::string> temporaries_;     // temporary files not yet given a name of their own
};

}  // namespace hosts::web
