// The disk's file services as DOS gave them to a program (functions 3Ch to
// 42h of interrupt 21h): handles, byte positions counted from 0, DOS error
// numbers. The machine has no I/O of its own: a host plugs in an
// implementation of this interface. No service ever prompts, waits for the
// user or stops the process; a failing device comes back as an error number.
#pragma once

#include <cstdint>

namespace pc {

// The error numbers the services give (0 is success).
namespace dos_error {
inline constexpr int16_t kFileNotFound = 2;
inline constexpr int16_t kPathNotFound = 3;
inline constexpr int16_t kTooManyOpenFiles = 4;
inline constexpr int16_t kAccessDenied = 5;
inline constexpr int16_t kInvalidHandle = 6;
inline constexpr int16_t kInvalidAccess = 12;
inline constexpr int16_t kDriveNotReady = 21;
inline constexpr int16_t kGeneralFailure = 31;
inline constexpr int16_t kSharingViolation = 32;
inline constexpr int16_t kDiskFull = 39;
inline constexpr int16_t kFileExists = 80;
}  // namespace dos_error

enum class SeekFrom : uint8_t { kStart = 0, kCurrent = 1, kEnd = 2 };

class Dos {
 public:
  virtual ~Dos() = default;
  // 30h: the major version. From 3 on, opens take a sharing mode.
  virtual int Version() { return 5; }
  // 3Dh: open an existing file. mode: bits 0-2 the access (0 read, 1 write,
  // 2 both), bits 4-6 the sharing (0 compatibility, 1 deny all, 2 deny
  // write, 3 deny read, 4 deny none). A file without write permission opens
  // for reading only: access 1 or 2 gives 5.
  virtual int16_t Open(const char* name, uint8_t mode, int16_t& handle) = 0;
  // 3Ch: make a new file, or empty an existing one, open for reading and
  // writing. attributes: 1 read-only, 2 hidden, 4 system, 32 archive.
  virtual int16_t Create(const char* name, uint16_t attributes, int16_t& handle) = 0;
  // 3Fh and 40h: one transfer of up to count bytes at the handle's position;
  // moved is the number that moved. A write of 0 bytes makes the position the
  // file's length.
  virtual int16_t Read(int16_t handle, uint8_t* buffer, uint16_t count, uint16_t& moved) = 0;
  virtual int16_t Write(int16_t handle, const uint8_t* buffer, uint16_t count, uint16_t& moved) = 0;
  // 42h: move the position by distance from the origin; position is then the
  // new position counted from the start of the file.
  virtual int16_t Seek(int16_t handle, int32_t distance, SeekFrom from, int32_t& position) = 0;
  // 3Eh.
  virtual int16_t Close(int16_t handle) = 0;
};

// The machine's disk: the host's, or, on a machine without one, a drive that
// is never ready (every service gives 21).
Dos& Disk();

}  // namespace pc
