// The disk's file services as DOS gave them to a program (functions of
// interrupt 21h): handles, byte positions counted from 0, DOS error numbers.
// The machine has no I/O of its own: a host plugs in an implementation of
// this interface. No service ever prompts, waits for the user or stops the
// process; a failing device comes back as an error number.
#pragma once

#include <cstdint>
#include <string>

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
// Reasons this machine's disk tells apart where DOS had only "access denied".
inline constexpr int16_t kSymbolicLink = 100;       // the name is a symbolic link, which a write never follows
inline constexpr int16_t kNotARegularFile = 101;    // a folder, a device, a pipe: never written
inline constexpr int16_t kOthersSecondName = 102;   // another user's file with a second name: never written
inline constexpr int16_t kReplaced = 103;           // the name now stands for another file than the one held
inline constexpr int16_t kFolderNotWritable = 104;  // no file may be made in the folder, nor renamed in it
inline constexpr int16_t kOverSizeLimit = 105;      // a write would pass the process's file-size limit
inline constexpr int16_t kFolderGone = 106;         // the file's folder was removed
}  // namespace dos_error

// Handle 2 is the standard error device: it takes writes (a program's
// messages), which the host shows once the run is over.
inline constexpr int16_t kStandardError = 2;

enum class SeekFrom : uint8_t { kStart = 0, kCurrent = 1, kEnd = 2 };

class Dos {
 public:
  virtual ~Dos() = default;
  // 30h: the major version. From 3 on, opens take a sharing mode.
  virtual int Version() { return 5; }
  // 3Dh: open an existing file. mode: bits 0-2 the access (0 read, 1 write,
  // 2 both), bits 4-6 the sharing (0 compatibility, 1 deny all, 2 deny
  // write, 3 deny read, 4 deny none). A file without write permission opens
  // for reading only: access 1 or 2 gives 5. Only a regular file, through no
  // symbolic link, and another user's only with one name, opens for writing:
  // 100, 101 or 102 say why not.
  virtual int16_t Open(const char* name, uint8_t mode, int16_t& handle) = 0;
  // 3Ch: make a new file, or empty an existing one, open for reading and
  // writing. attributes: 1 read-only, 2 hidden, 4 system, 32 archive.
  virtual int16_t Create(const char* name, uint16_t attributes, int16_t& handle) = 0;
  // 5Ah: make a new file in folder ("" the current one), open for reading
  // and writing and locked as by deny all, that no other program opens before
  // Rename gives it a name of its own; name is what stands for it until then,
  // in Rename and Delete (on some disks its name in the folder too).
  virtual int16_t CreateTemporary(const char* folder, uint16_t attributes, int16_t& handle, std::string& name) = 0;
  // 56h: give a file another name in the same folder. A file that has the new
  // name already is left alone: 80.
  virtual int16_t Rename(const char* from, const char* to) = 0;
  // Put count bytes (at most 512, one sector) at the start of the file open
  // as handle, whole or not at all: whatever stops the machine meanwhile, the
  // file's name then stands for its old bytes or the new ones, never for a
  // mix, and bytes after count stay as they were. Everything is on the disk
  // when this returns. The handle, with its lock, then holds the file the name
  // stands for. If the name is gone it is given again; if it stands for
  // another file than the one held, nothing is done: 103. A write the
  // file-size limit would cut short is not begun: 105.
  virtual int16_t Rewrite(int16_t handle, const uint8_t* bytes, uint16_t count) = 0;
  // 68h: commit the file: everything written through the handle is on the
  // disk when this returns.
  virtual int16_t Commit(int16_t handle) = 0;
  // 41h: delete the file.
  virtual int16_t Delete(const char* name) = 0;
  // 3Fh and 40h: one transfer of up to count bytes at the handle's position;
  // moved is the number that moved. A write of 0 bytes makes the position the
  // file's length. A write that would pass the file-size limit moves nothing:
  // 105.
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
