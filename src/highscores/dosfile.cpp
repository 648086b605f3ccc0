// File operations on the machine's disk with DOS-style results.
//
// Each operation copies its name into NameBuffer (79 characters and a zero
// byte) and makes its call or calls to the disk's services. The disk reports
// device failures as error numbers and never prompts, so there is no
// device-error trap to arm here.
#include "highscores/dosfile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "pc/dos.h"

namespace highscores {

namespace {

constexpr int16_t kShortTransfer = -1;
constexpr int16_t kInvalidMemoryBlock = 9;

char NameBuffer[80];
char SecondNameBuffer[80];  // the new name of a rename

// Copies the name as DOS would see it: at most 79 characters and a zero byte,
// so that an embedded zero byte ends the name. False for an empty name.
bool CopyName(std::string_view name, char (&buffer)[80] = NameBuffer) {
  if (name.empty()) return false;
  const size_t length = std::min(name.size(), sizeof buffer - 1);
  std::memcpy(buffer, name.data(), length);
  buffer[length] = '\0';
  return true;
}

// The open mode: sharing and access from DOS 3 on, access alone before.
uint8_t OpenMode(int16_t access, int16_t sharing) {
  if (pc::Disk().Version() < 3) return static_cast<uint8_t>(access & 3);
  return static_cast<uint8_t>((sharing & 7) * 16 + (access & 3));
}

// Read and write differ only in the service: one call moving up to count
// bytes, a short transfer reported as -1, a failure as its error number.
template <typename Call>
void Transfer(size_t bufferSize, uint16_t count, uint16_t& done, int16_t& err, Call call) {
  if (count == 0) return;
  if (count > bufferSize) {
    done = count;
    err = kInvalidMemoryBlock;
    return;
  }
  uint16_t moved = 0;
  const int16_t failure = call(moved);
  if (failure != 0) {
    done = count;
    err = failure;
    return;
  }
  done = moved;
  err = done == count ? 0 : kShortTransfer;
}

int16_t Seek(int16_t handle, int32_t distance, pc::SeekFrom from, int32_t& position) {
  return pc::Disk().Seek(handle, distance, from, position);
}

}  // namespace

void FileExists(std::string_view name, int16_t& exists) {
  exists = 0;
  if (!CopyName(name)) return;
  // Read only; from DOS 3 on, deny none, so that a file in use elsewhere counts.
  const uint8_t mode = pc::Disk().Version() >= 3 ? 0x40 : 0x00;
  int16_t handle = 0;
  if (pc::Disk().Open(NameBuffer, mode, handle) != 0) return;
  pc::Disk().Close(handle);
  exists = -1;
}

int16_t FileExists(std::string_view name) {
  int16_t exists = 0;
  FileExists(name, exists);
  return exists;
}

void FileOpen(std::string_view name, int16_t access, int16_t sharing, int16_t& handle, int16_t& err) {
  if (!CopyName(name)) {
    err = pc::dos_error::kPathNotFound;
    return;
  }
  int16_t opened = handle;
  err = pc::Disk().Open(NameBuffer, OpenMode(access, sharing), opened);
  if (err == 0) handle = opened;
}

void FileCreate(std::string_view name, int16_t attributes, int16_t& handle, int16_t& err) {
  if (!CopyName(name)) {
    err = pc::dos_error::kPathNotFound;
    return;
  }
  // On failure the disk leaves its own error number in the handle.
  err = pc::Disk().Create(NameBuffer, static_cast<uint16_t>(attributes), handle);
}

void FileRead(int16_t handle, std::span<uint8_t> buffer, uint16_t count, uint16_t& done, int16_t& err) {
  Transfer(buffer.size(), count, done, err,
           [&](uint16_t& moved) { return pc::Disk().Read(handle, buffer.data(), count, moved); });
}

void FileWrite(int16_t handle, std::span<const uint8_t> buffer, uint16_t count, uint16_t& done, int16_t& err) {
  Transfer(buffer.size(), count, done, err,
           [&](uint16_t& moved) { return pc::Disk().Write(handle, buffer.data(), count, moved); });
}

void FileSeek(int16_t handle, int32_t position) {
  // Position 1 is the first byte; one before the first cannot be reached.
  if (position == INT32_MIN) return;
  int32_t at = 0;
  Seek(handle, position - 1, pc::SeekFrom::kStart, at);
}

void FileClose(int16_t handle) { pc::Disk().Close(handle); }

void FileCreateTemporary(std::string_view folder, int16_t attributes, int16_t& handle, std::string& name,
                         int16_t& err) {
  // The folder may be empty (the current one), so it is copied without the
  // empty-name check.
  const size_t length = std::min(folder.size(), sizeof NameBuffer - 1);
  std::memcpy(NameBuffer, folder.data(), length);
  NameBuffer[length] = '\0';
  int16_t created = handle;
  err = pc::Disk().CreateTemporary(NameBuffer, static_cast<uint16_t>(attributes), created, name);
  if (err == 0) handle = created;
}

void FileRename(std::string_view from, std::string_view to, int16_t& err) {
  if (!CopyName(from) || !CopyName(to, SecondNameBuffer)) {
    err = pc::dos_error::kPathNotFound;
    return;
  }
  err = pc::Disk().Rename(NameBuffer, SecondNameBuffer);
}

void FileRewrite(int16_t handle, std::span<const uint8_t> buffer, uint16_t count, int16_t& err) {
  if (count > buffer.size()) {
    err = kInvalidMemoryBlock;
    return;
  }
  err = pc::Disk().Rewrite(handle, buffer.data(), count);
}

void FileCommit(int16_t handle, int16_t& err) { err = pc::Disk().Commit(handle); }

void FileDelete(std::string_view name, int16_t& err) {
  if (!CopyName(name)) {
    err = pc::dos_error::kPathNotFound;
    return;
  }
  err = pc::Disk().Delete(NameBuffer);
}

// 0 when the position cannot be had: no 1-based position is 0.
void FilePosition(int16_t handle, int32_t& position) {
  int32_t at = 0;
  position = Seek(handle, 0, pc::SeekFrom::kCurrent, at) == 0 ? at + 1 : 0;
}

int32_t FilePosition(int16_t handle) {
  int32_t position = 0;
  FilePosition(handle, position);
  return position;
}

void FileSeekEnd(int16_t handle) {
  int32_t at = 0;
  Seek(handle, 0, pc::SeekFrom::kEnd, at);
}

void FileSeekRelative(int16_t handle, int32_t offset) {
  int32_t at = 0;
  Seek(handle, offset, pc::SeekFrom::kCurrent, at);
}

void FileSeekRecord(int16_t handle, uint16_t recordLength, uint16_t recordNumber) {
  const auto index = static_cast<uint16_t>(recordNumber - 1);
  const uint32_t distance = static_cast<uint32_t>(index) * recordLength;
  int32_t at = 0;
  Seek(handle, static_cast<int32_t>(distance), pc::SeekFrom::kStart, at);
}

// The position to the length, then a write of zero bytes there, which makes
// it the file's length.
void FileSetLength(int16_t handle, int32_t length, int16_t& err) {
  int32_t at = 0;
  err = Seek(handle, length, pc::SeekFrom::kStart, at);
  if (err != 0) return;
  uint16_t moved = 0;
  err = pc::Disk().Write(handle, nullptr, 0, moved);
}

void FileSize(int16_t handle, int32_t& size) {
  int32_t here = 0, end = 0, back = 0;
  if (Seek(handle, 0, pc::SeekFrom::kCurrent, here) != 0 || Seek(handle, 0, pc::SeekFrom::kEnd, end) != 0) {
    size = 0;
    return;
  }
  Seek(handle, here, pc::SeekFrom::kStart, back);
  size = end;
}

int32_t FileSize(int16_t handle) {
  int32_t size = 0;
  FileSize(handle, size);
  return size;
}

}  // namespace highscores
