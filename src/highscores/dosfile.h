// File operations on the machine's disk with DOS-style results: every
// argument by reference, error numbers (0 success, -1 short transfer, 2 not
// found, 3 path not found, 4 too many open files, 5 access denied, 6 invalid
// handle, 32 sharing violation, 39 disk full, 80 file exists, 100 a symbolic
// link, 101 not a regular file, 102 another user's file, 103 the name stands
// for another file now, 104 the folder cannot be written, 105 over the
// file-size limit). No operation ever prompts, waits or stops the process.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace highscores {

void FileExists(std::string_view name, int16_t& exists);
int16_t FileExists(std::string_view name);
void FileOpen(std::string_view name, int16_t access, int16_t sharing, int16_t& handle, int16_t& err);
void FileCreate(std::string_view name, int16_t attributes, int16_t& handle, int16_t& err);
// The buffer stands for the segment:offset pair; count bytes of it move. A
// count larger than the buffer moves nothing and fails with 9.
void FileRead(int16_t handle, std::span<uint8_t> buffer, uint16_t count, uint16_t& done, int16_t& err);
void FileWrite(int16_t handle, std::span<const uint8_t> buffer, uint16_t count, uint16_t& done, int16_t& err);
void FileSeek(int16_t handle, int32_t position);  // 1-based
void FileClose(int16_t handle);

// What a new file or a save needs to leave a file whole whatever happens: a
// new file that no other program sees, locked and open for reading and
// writing, in folder ("" the current folder), standing by name until it is
// given one; a new name for a file, which fails with 80 when a file has it
// already; everything written through a handle committed to the disk; a file
// deleted; and the first count bytes (at most 512) of the file open as handle
// made those of buffer, whole or not at all, on the disk when it returns, with
// the bytes after them as they were (the handle then holds the file its name
// stands for; 103 when that is another file than the one held).
void FileCreateTemporary(std::string_view folder, int16_t attributes, int16_t& handle, std::string& name, int16_t& err);
void FileRename(std::string_view from, std::string_view to, int16_t& err);
void FileCommit(int16_t handle, int16_t& err);
void FileDelete(std::string_view name, int16_t& err);
void FileRewrite(int16_t handle, std::span<const uint8_t> buffer, uint16_t count, int16_t& err);

void FilePosition(int16_t handle, int32_t& position);
int32_t FilePosition(int16_t handle);
void FileSeekEnd(int16_t handle);
void FileSeekRelative(int16_t handle, int32_t offset);
void FileSeekRecord(int16_t handle, uint16_t recordLength, uint16_t recordNumber);
void FileSetLength(int16_t handle, int32_t length, int16_t& err);
void FileSize(int16_t handle, int32_t& size);
int32_t FileSize(int16_t handle);

}  // namespace highscores
