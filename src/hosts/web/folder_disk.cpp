/*
 * Keeps a folder of files in memory and serves DOS-style file calls on it, each answering 0 or an
 * error code. One table maps names to file contents and another maps handle numbers to open files;
 * both share ownership of the contents, so a file outlives its name while a handle holds it. Calls
 * that take a name reduce it to its plain form first, and those that open a file end by entering a
 * handle. Written bytes land in the shared contents at once, but the change callback hears of them
 * only when the handle closes, while Rename, Rewrite and Delete report immediately. The whole
 * folder can also be turned into one byte string and back.
 */
#include "hosts/web/folder_disk.h"

#include <algorithm>
#include <cstring>

#include "hosts/common/standard_error.h"

namespace hosts::web {

namespace e = pc::dos_error;

namespace {

// The name within the page's folder ("./" at its start allowed), false for a
// name in any other folder.
bool InFolder(const char* name, std::string* plain) {
  // "././A.TXT" becomes "A.TXT". "./" alone leaves an empty name and still succeeds, so callers
  // that add a name test for that themselves.
  std::string_view n(name);
  while (n.substr(0, 2) == "./") n.remove_prefix(2);
  if (n.find_first_of("/\\") != std::string_view::npos) return false;
  *plain = n;
  return true;
}

// The stored form: a version byte, then for each file a flags byte (1: read
// only), the name's length (2 bytes), the name, the content's length (4
// bytes) and the content, lengths least significant byte first.
constexpr uint8_t kFolderVersion = 1;

void PutNumber(std::string& out, uint32_t value, int bytes) {
  // 300 in two bytes goes out as 2C 01.
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

bool TakeNumber(std::string_view& in, int bytes, uint32_t* value) {
  if (in.size() < static_cast<size_t>(bytes)) return false;
  *value = 0;
  // The step through uint8_t matters where char is signed: a byte of 80 or above would otherwise
  // spread ones over the higher bytes.
  for (int i = 0; i < bytes; ++i) *value |= static_cast<uint32_t>(static_cast<uint8_t>(in[i])) << (8 * i);
  in.remove_prefix(bytes);
  return true;
}

char HexDigit(uint32_t value) { return "0123456789ABCDEF"[value & 15]; }

}  // namespace

std::string FolderBytes(const FolderFiles& files) {
  std::string out(1, static_cast<char>(kFolderVersion));
  for (const auto& [name, file] : files) {
    out += static_cast<char>(file.read_only ? 1 : 0);
    PutNumber(out, static_cast<uint32_t>(name.size()), 2);
    out += name;
    PutNumber(out, static_cast<uint32_t>(file.bytes.size()), 4);
    out += file.bytes;
  }
  return out;
}

// Reads into a local map and hands it over only at the end, so input that fails halfway leaves out
// as it was. A version byte alone is a valid, empty folder.
bool FolderFromBytes(std::string_view in, FolderFiles* out) {
  if (in.empty() || static_cast<uint8_t>(in[0]) != kFolderVersion) return false;
  in.remove_prefix(1);
  FolderFiles files;
  while (!in.empty()) {
    const uint8_t flags = static_cast<uint8_t>(in[0]);
    in.remove_prefix(1);
    uint32_t length = 0;
    // The tests run left to right: length is compared only once TakeNumber has filled it.
    if (flags > 1 || !TakeNumber(in, 2, &length) || length == 0 || in.size() < length) return false;
    std::string name(in.substr(0, length));
    in.remove_prefix(length);
    if (!TakeNumber(in, 4, &length) || in.size() < length || length > FolderDisk::kMaxFileBytes) return false;
    std::string plain;
    // Only plain names are accepted. "./A" would be stored under a key that Open, which strips the
    // "./", could not find. A name given twice fails the whole folder.
    if (!InFolder(name.c_str(), &plain) || plain != name || name.find('\0') != std::string::npos ||
        files.count(name) != 0)
      return false;
    files[name] = StoredFile{std::string(in.substr(0, length)), flags == 1};
    in.remove_prefix(length);
  }
  *out = std::move(files);
  return true;
}

FolderFiles FolderDisk::Files() const {
  FolderFiles files;
  for (const auto& [name, file] : names_) files[name] = StoredFile{file->bytes, file->read_only};
  return files;
}

void FolderDisk::SetFiles(const FolderFiles& files) {
  names_.clear();
  // Each name gets a new File object, even when its content is the same, so Rewrite through a
  // handle opened earlier finds another file under the name and refuses.
  for (const auto& [name, file] : files) names_[name] = std::make_shared<File>(File{file.bytes, file.read_only});
}

FolderDisk::Handle* FolderDisk::Find(int16_t handle) {
  const auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : &it->second;
}

int16_t FolderDisk::Opened(std::shared_ptr<File> file, const std::string& name, bool reads, bool writes, bool written,
                           int16_t& handle) {
  if (static_cast<int>(handles_.size()) >= kMaxHandles) return e::kTooManyOpenFiles;
  // DOS gave a program its own files from 5 on, after the standard devices.
  int16_t h = 5;
  while (handles_.count(h) != 0) ++h;
  // Takes the lowest free number: with 5 and 7 open, the next is 6.
  handles_[h] = Handle{std::move(file), name, 0, reads, writes, written};
  handle = h;
  return 0;
}

void FolderDisk::Changed(const std::string& name) {
  if (changed_) changed_(name);
}

int16_t FolderDisk::Open(const char* name, uint8_t mode, int16_t& handle) {
  const int access = mode & 7;
  // The low three bits choose reading (0), writing (1) or both (2); bits 4 to 6 are only checked
  // to be 0 to 4. Mode 0x42 passes, 0x50 does not.
  if (access >= 3 || ((mode >> 4) & 7) >= 5) return e::kInvalidAccess;
  std::string plain;
  if (!InFolder(name, &plain)) return e::kPathNotFound;
  const auto it = names_.find(plain);
  if (it == names_.end()) return e::kFileNotFound;
  const bool writes = access != 0;
  if (writes && it->second->read_only) return e::kAccessDenied;
  return Opened(it->second, plain, access != 1, writes, false, handle);
}

int16_t FolderDisk::Create(const char* name, uint16_t attributes, int16_t& handle) {
  std::string plain;
  int16_t err = 0;
  std::shared_ptr<File> file;
  if (!InFolder(name, &plain)) {
    err = e::kPathNotFound;
  } else if (plain.empty()) {
    err = e::kFileNotFound;
  } else if (const auto it = names_.find(plain); it != names_.end()) {
    // An existing file is emptied, unless it is read-only.
    if (it->second->read_only) err = e::kAccessDenied;
    else file = it->second;
  } else {
    // A new file may be read-only from the start and still be written
    // through this handle.
    file = std::make_shared<File>(File{{}, (attributes & 1) != 0});
  }
  // The handle is obtained before the file is emptied, so running out of handles costs no existing
  // content. It starts as written, so closing reports the file even if nothing was written to it.
  if (err == 0) err = Opened(file, plain, true, true, true, handle);
  if (err != 0) {
    handle = err;
    return err;
  }
  file->bytes.clear();
  names_[plain] = file;
  return 0;
}

int16_t FolderDisk::CreateTemporary(const char* folder, uint16_t attributes, int16_t& handle, std::string& name) {
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  std::string plain;
  // "X" stands in for the name to come, which tests the folder by the usual rule: "" and "." pass,
  // "TMP" does not.
  if (!InFolder((prefix + "X").c_str(), &plain)) return e::kPathNotFound;
  for (int tries = 0; tries < 100; ++tries) {
    // Multiplying by an odd number and folding in the shifted bits maps different counts to
    // different values. Count 1 gives 9E3645D7.TMP. The count starts again with each disk, so a
    // name may already be in the folder and is then skipped.
    uint32_t x = ++temporary_names_ * 0x9E3779B9u;
    x ^= x >> 15;
    std::string base;
    for (int i = 7; i >= 0; --i) base += HexDigit(x >> (4 * i));
    base += ".TMP";
    if (names_.count(base) != 0) continue;
    auto file = std::make_shared<File>(File{{}, (attributes & 1) != 0});
    if (const int16_t err = Opened(file, base, true, true, true, handle); err != 0) return err;
    names_[base] = file;
    name = prefix + base;
    return 0;
  }
  return e::kAccessDenied;
}

int16_t FolderDisk::Rename(const char* from, const char* to) {
  std::string old_name, new_name;
  if (!InFolder(from, &old_name) || !InFolder(to, &new_name)) return e::kPathNotFound;
  const auto it = names_.find(old_name);
  if (it == names_.end() || new_name.empty()) return e::kFileNotFound;
  if (names_.count(new_name) != 0) return old_name == new_name ? 0 : e::kFileExists;
  names_[new_name] = it->second;
  names_.erase(old_name);
  // Open handles follow the new name, which Close reports and Rewrite looks up.
  for (auto& [h, held] : handles_)
    if (held.name == old_name) held.name = new_name;
  Changed(new_name);
  return 0;
}

int16_t FolderDisk::Rewrite(int16_t handle, const uint8_t* bytes, uint16_t count) {
  Handle* held = Find(handle);
  if (held == nullptr) return e::kInvalidHandle;
  if (!held->writes) return e::kAccessDenied;
  if (count > kSectorBytes) return e::kInvalidAccess;
  const auto now = names_.find(held->name);
  if (now != names_.end() && now->second != held->file) return e::kReplaced;
  std::string& content = held->file->bytes;
  // Grows the file but never shortens it: 512 bytes over a file of 2000 leave the other 1488. The
  // handle's position stays put.
  if (content.size() < count) content.resize(count);
  std::memcpy(content.data(), bytes, count);
  names_[held->name] = held->file;  // given again if it was gone
  Changed(held->name);
  return 0;
}

int16_t FolderDisk::Commit(int16_t handle) { return Find(handle) == nullptr ? e::kInvalidHandle : 0; }

int16_t FolderDisk::Delete(const char* name) {
  std::string plain;
  if (!InFolder(name, &plain)) return e::kPathNotFound;
  if (names_.erase(plain) == 0) return e::kFileNotFound;
  Changed(plain);
  return 0;
}

int16_t FolderDisk::Read(int16_t handle, uint8_t* buffer, uint16_t count, uint16_t& moved) {
  Handle* h = Find(handle);
  if (h == nullptr || !h->reads) return e::kInvalidHandle;
  const std::string& bytes = h->file->bytes;
  // Seek may have left the position past the end, where the subtraction would wrap; that reads 0
  // bytes, without an error. At 90 of 100 bytes, a request for 20 gives 10.
  const size_t n = h->position >= bytes.size() ? 0 : std::min<size_t>(count, bytes.size() - h->position);
  if (n > 0) std::memcpy(buffer, bytes.data() + h->position, n);
  h->position += static_cast<uint32_t>(n);
  moved = static_cast<uint16_t>(n);
  return 0;
}

int16_t FolderDisk::Write(int16_t handle, const uint8_t* buffer, uint16_t count, uint16_t& moved) {
  if (handle == pc::kStandardError) {
    standard_error_.Write(buffer, count);
    moved = count;
    return 0;
  }
  Handle* h = Find(handle);
  if (h == nullptr || !h->writes) return e::kInvalidHandle;
  std::string& bytes = h->file->bytes;
  if (count == 0) {  // the position becomes the file's length
    if (h->position > kMaxFileBytes) return e::kDiskFull;
    bytes.resize(h->position);
    h->written = true;
    moved = 0;
    return 0;
  }
  // A write that would pass the limit is refused whole, with nothing stored.
  if (static_cast<size_t>(h->position) + count > kMaxFileBytes) return e::kDiskFull;
  // Any gap is filled with zeros: 5 bytes written at 20 in a file of 10 make it 25 long.
  if (bytes.size() < h->position + count) bytes.resize(h->position + count);
  std::memcpy(bytes.data() + h->position, buffer, count);
  h->position += count;
  h->written = true;
  moved = count;
  return 0;
}

int16_t FolderDisk::Seek(int16_t handle, int32_t distance, pc::SeekFrom from, int32_t& position) {
  Handle* h = Find(handle);
  if (h == nullptr) return e::kInvalidHandle;
  int64_t origin = 0;
  if (from == pc::SeekFrom::kCurrent) origin = h->position;
  else if (from == pc::SeekFrom::kEnd) origin = static_cast<int64_t>(h->file->bytes.size());
  // Summed in 64 bits so that a large distance cannot overflow before the range test. A place past
  // the end is allowed and does not lengthen the file.
  const int64_t at = origin + distance;
  if (at < 0 || at > INT32_MAX) return e::kInvalidAccess;
  h->position = static_cast<uint32_t>(at);
  position = static_cast<int32_t>(at);
  return 0;
}

int16_t FolderDisk::Close(int16_t handle) {
  const auto it = handles_.find(handle);
  if (it == handles_.end()) return e::kInvalidHandle;
  // Copied because erasing destroys the entry, while its name is needed for the report, made once
  // the handle is gone.
  const Handle closed = it->second;
  handles_.erase(it);
  if (closed.written) Changed(closed.name);
  return 0;
}

std::vector<std::string> FolderDisk::Problems() const { return standard_error_.Lines(); }

}  // namespace hosts::web
