#include "hosts/web/shared_disk.h"

#include <string_view>
#include <utility>

namespace hosts::web {

namespace {

enum LockMode { kNoLock, kShared, kExclusive };

// The lock an open takes, by its sharing mode (bits 4-6): 0 compatibility
// and 1 deny all exclusive, 2 deny write and 3 deny read shared, 4 deny
// none none.
LockMode LockFor(uint8_t mode) {
  const int sharing = (mode >> 4) & 7;
  if (sharing <= 1) return kExclusive;
  if (sharing <= 3) return kShared;
  return kNoLock;
}

bool ValidMode(uint8_t mode) { return (mode & 7) < 3 && ((mode >> 4) & 7) < 5; }

// The name as the storage keeps it: without "./" at its start.
std::string Plain(std::string_view name) {
  while (name.substr(0, 2) == "./") name.remove_prefix(2);
  return std::string(name);
}

}  // namespace

SharedDisk::SharedDisk(TabStore& store) : store_(store), disk_([this](const std::string&) { written_ = true; }) {}

SharedDisk::~SharedDisk() {
  // A run that ended without closing its files: they are closed as the
  // system would, and their locks given back.
  while (!locks_.empty()) Close(locks_.begin()->first);
}

int16_t SharedDisk::Begin(const char* name, int lock_mode, int* lock_id) {
  *lock_id = 0;
  if (lock_mode != kNoLock) {
    *lock_id = store_.Lock(name, lock_mode == kExclusive);
    if (*lock_id == 0) return pc::dos_error::kSharingViolation;
  }
  // Files this tab holds are its own to change; with none held, another tab
  // may have written since the folder was last brought up to date.
  if (locks_.empty()) Load();
  return 0;
}

void SharedDisk::Load() {
  FolderFiles files;
  if (store_.Load(&files)) disk_.SetFiles(files);
}

void SharedDisk::Save() {
  FolderFiles files = disk_.Files();
  for (const std::string& name : temporaries_) files.erase(name);
  store_.Save(files);
}

int16_t SharedDisk::Opened(int16_t err, int16_t handle, const std::string& name, int lock_id) {
  if (err != 0) {
    if (lock_id != 0) store_.Unlock(lock_id);
    return err;
  }
  locks_[handle] = lock_id;
  names_[handle] = name;
  return 0;
}

int16_t SharedDisk::Open(const char* name, uint8_t mode, int16_t& handle) {
  if (!ValidMode(mode)) return disk_.Open(name, mode, handle);
  int lock_id = 0;
  if (const int16_t err = Begin(name, LockFor(mode), &lock_id); err != 0) return err;
  const int16_t err = disk_.Open(name, mode, handle);
  return Opened(err, handle, name, lock_id);
}

int16_t SharedDisk::Create(const char* name, uint16_t attributes, int16_t& handle) {
  int lock_id = 0;
  if (const int16_t err = Begin(name, kExclusive, &lock_id); err != 0) {
    handle = err;
    return err;
  }
  const int16_t err = disk_.Create(name, attributes, handle);
  return Opened(err, handle, name, lock_id);
}

int16_t SharedDisk::CreateTemporary(const char* folder, uint16_t attributes, int16_t& handle, std::string& name) {
  int lock_id = 0;
  Begin(folder, kNoLock, &lock_id);
  const int16_t err = disk_.CreateTemporary(folder, attributes, handle, name);
  if (err == 0) temporaries_.insert(name);
  return Opened(err, handle, name, 0);
}

int16_t SharedDisk::Rename(const char* from, const char* to) {
  // A file of the new name, in this tab's folder or put in the storage by
  // another tab since, is left alone (80) as on any disk, lock or no lock.
  int16_t probe = 0;
  if (disk_.Open(to, 0x40, probe) == 0) {
    disk_.Close(probe);
    return pc::dos_error::kFileExists;
  }
  const int lock_id = store_.Lock(to, true);
  if (lock_id == 0) return pc::dos_error::kSharingViolation;
  if (FolderFiles stored; store_.Load(&stored) && stored.count(Plain(to)) != 0) {
    store_.Unlock(lock_id);
    return pc::dos_error::kFileExists;
  }
  written_ = false;
  const int16_t err = disk_.Rename(from, to);
  if (err != 0) {
    store_.Unlock(lock_id);
    return err;
  }
  temporaries_.erase(from);
  // The handle of the renamed file holds the new name from here.
  int unused = lock_id;
  for (auto& [handle, name] : names_) {
    if (name != from) continue;
    name = to;
    std::swap(locks_[handle], unused);
    break;
  }
  if (written_) Save();
  if (unused != 0) store_.Unlock(unused);
  return 0;
}

int16_t SharedDisk::Rewrite(int16_t handle, const uint8_t* bytes, uint16_t count) {
  if (names_.count(handle) == 0) return pc::dos_error::kInvalidHandle;
  // In place, whole or not at all: the folder lives in memory, the page runs
  // on one thread, and the storage takes the whole folder after it.
  if (const int16_t err = disk_.Rewrite(handle, bytes, count); err != 0) return err;
  Save();
  return 0;
}

int16_t SharedDisk::Commit(int16_t handle) { return disk_.Commit(handle); }

int16_t SharedDisk::Delete(const char* name) {
  written_ = false;
  const int16_t err = disk_.Delete(name);
  const bool stored = temporaries_.erase(name) == 0;
  if (written_ && stored) Save();
  return err;
}

int16_t SharedDisk::Read(int16_t handle, uint8_t* buffer, uint16_t count, uint16_t& moved) {
  return disk_.Read(handle, buffer, count, moved);
}

int16_t SharedDisk::Write(int16_t handle, const uint8_t* buffer, uint16_t count, uint16_t& moved) {
  return disk_.Write(handle, buffer, count, moved);
}

int16_t SharedDisk::Seek(int16_t handle, int32_t distance, pc::SeekFrom from, int32_t& position) {
  return disk_.Seek(handle, distance, from, position);
}

int16_t SharedDisk::Close(int16_t handle) {
  written_ = false;
  const int16_t err = disk_.Close(handle);
  const auto it = locks_.find(handle);
  if (it == locks_.end()) return err;
  const int lock_id = it->second;
  locks_.erase(it);
  if (temporaries_.count(names_[handle]) != 0) written_ = false;  // not in the storage until it has a name
  names_.erase(handle);
  // Stored before the lock is given back, so that the tab that takes it next
  // reads what was written.
  if (written_) Save();
  if (lock_id != 0) store_.Unlock(lock_id);
  return err;
}

}  // namespace hosts::web
