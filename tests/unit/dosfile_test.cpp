/*
 * Exercises the high-score code's file calls, with their DOS error numbers, on a real file system,
 * and hosts::PosixDisk directly where a test needs its options or its callback. The DosFile
 * fixture makes a new folder current and powers on a headless host whose disk works there. Work
 * that drops privileges, lowers limits, mounts or may kill the process runs in a forked child,
 * which sends numbers back through a pipe for the parent to check. Several tests change owners and
 * user, so they need to start as root.
 */
#include "highscores/dosfile.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "hosts/headless/headless.h"

namespace {

using namespace highscores;
namespace fs = std::filesystem;

// Fixed numbers, used both to lower a child's privileges and to give files away in the parent.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// The bytes run 1, 8, 15 and so on, modulo 256. As 7 has no factor in common with 256, a value
// comes back only after 256 bytes, so bytes that are shifted or swapped show. A shorter pattern is
// the start of a longer one, which lets tests compare a file that was cut.
std::vector<uint8_t> Pattern(size_t length) {
  std::vector<uint8_t> bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  return bytes;
}

// Goes around the code under test, as ReadWholeFile does, so that a fault in the file calls cannot
// hide itself by being made twice.
void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadWholeFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs body in a forked child, as nobody when asked, and gives back the
// numbers it reports; nothing when the child did not exit normally. As
// nobody, its other groups are groups. A child that waits is stopped by an
// alarm.
std::optional<std::vector<int32_t>> InChild(bool asNobody, const std::vector<gid_t>& groups,
                                            const std::function<std::vector<int32_t>()>& body) {
  int channel[2];
  if (pipe(channel) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    alarm(30);
    // The order matters: once the user is nobody, the process may no longer change its groups. The
    // real, effective and saved numbers are all set, so the body cannot get root back.
    if (asNobody && (setgroups(groups.size(), groups.data()) != 0 || setresgid(kNoGroup, kNoGroup, kNoGroup) != 0 ||
                     setresuid(kNobody, kNobody, kNobody) != 0)) {
      _exit(100);
    }
    const std::vector<int32_t> values = body();
    const auto bytes = static_cast<ssize_t>(values.size() * sizeof(int32_t));
    // The child leaves through _exit, so it does not return into the test runner or run the
    // fixture's clean-up on the folder the parent still uses.
    _exit(write(channel[1], values.data(), static_cast<size_t>(bytes)) == bytes ? 0 : 101);
  }
  // The parent's copy of the writing end must be closed first; while it is open, the read loop
  // below would never see the end of the pipe. This also holds when fork failed: the loop then
  // ends at once, and pid is looked at afterwards.
  close(channel[1]);
  std::vector<int32_t> values;
  int32_t value = 0;
  while (read(channel[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) values.push_back(value);
  close(channel[0]);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return std::nullopt;
  // A child stopped by a signal, its alarm included, did not exit, and the codes 100 and 101 say
  // that it could not become nobody or could not report. All of these come out as nothing, so
  // callers check has_value() before they look at the numbers.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return values;
}

std::optional<std::vector<int32_t>> InChild(bool asNobody, const std::function<std::vector<int32_t>()>& body) {
  return InChild(asNobody, {}, body);
}

void* Disposition(int signal) {
  // With no new action given, sigaction changes nothing and reports the present one.
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return reinterpret_cast<void*>(current.sa_handler);
}

// Each test in a temporary folder of its own, which nobody may enter but not
// write to.
class DosFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/dosfile_test.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
    // mkdtemp makes the folder 0700, in which a child running as nobody could not reach a file by
    // name.
    ASSERT_EQ(chmod(folder, 0755), 0);
    previous_ = fs::current_path();
    fs::current_path(folder_);
    pc::PowerOn(&host_);  // its disk is the current folder
  }
  void TearDown() override {
    // The host is taken away before its member is destroyed, so nothing keeps pointing at it
    // between tests.
    pc::PowerOn(nullptr);
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }

  // Opens a file that must open.
  int16_t Open(const std::string& name, int16_t access, int16_t sharing) {
    // The sentinels make a FileOpen that sets neither value fail here rather than pass on a
    // leftover 0.
    int16_t handle = -99;
    int16_t err = -99;
    FileOpen(name, access, sharing, handle, err);
    EXPECT_EQ(err, 0) << name;
    return handle;
  }

  fs::path folder_;
  fs::path previous_;
  hosts::HeadlessHost host_;
};

// Many system errors share a DOS number: each way of being refused is 5, and running out of room
// or of quota is 39. The last row holds errors with no number of their own, which become 31.
TEST(PosixDiskErrorNumber, TranslatesSystemErrors) {
  const struct {
    int systemError;
    int16_t dos;
  } cases[] = {
      {ENOENT, 2},  {ENOTDIR, 3}, {EMFILE, 4}, {ENFILE, 4},  {EACCES, 5},  {EPERM, 5},   {EROFS, 5},
      {ETXTBSY, 5}, {EISDIR, 5},  {EBADF, 6},  {EINVAL, 12}, {ENOSPC, 39}, {EDQUOT, 39}, {EFBIG, 105},
      {EEXIST, 80}, {EIO, 31},    {ELOOP, 31}, {ENXIO, 31},  {EPIPE, 31},
  };
  for (const auto& c : cases) EXPECT_EQ(hosts::PosixDisk::ErrorNumber(c.systemError), c.dos) << c.systemError;
}

TEST_F(DosFile, WrittenBytesReadBack) {
  int16_t handle = -99;
  int16_t err = -99;
  FileCreate("TABLE.DAT", 0, handle, err);
  ASSERT_EQ(err, 0);
  const std::vector<uint8_t> data = Pattern(150);
  uint16_t done = 0;
  FileWrite(handle, data, 150, done, err);
  EXPECT_EQ(done, 150);
  EXPECT_EQ(err, 0);
  // The handle stands after the byte last written, so without this seek to position 1 the read
  // would find the end of the file.
  FileSeek(handle, 1);
  std::array<uint8_t, 150> back{};
  FileRead(handle, back, 150, done, err);
  EXPECT_EQ(done, 150);
  EXPECT_EQ(err, 0);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), data.begin()));
  FileClose(handle);
  EXPECT_EQ(ReadWholeFile("TABLE.DAT"), data);
}

// With a count of zero the results keep their old values, 1234 and 77, even for handles that are
// not open. The file shows that nothing happened below: the disk treats a write of nothing at the
// start as a cut to length 0, and any change would move the modification time away from the old
// one set here.
TEST_F(DosFile, CountZeroMakesNoSystemCall) {
  WriteFile("f", Pattern(100));
  const timespec old[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01
  ASSERT_EQ(utimensat(AT_FDCWD, "f", old, 0), 0);
  const int16_t handle = Open("f", 2, 4);
  std::array<uint8_t, 10> buffer{};
  for (const int16_t h : {handle, int16_t{-1}, int16_t{999}}) {
    uint16_t done = 1234;
    int16_t err = 77;
    FileWrite(h, buffer, 0, done, err);
    EXPECT_EQ(done, 1234);
    EXPECT_EQ(err, 77);
    FileRead(h, buffer, 0, done, err);
    EXPECT_EQ(done, 1234);
    EXPECT_EQ(err, 77);
  }
  // What a call on the bad handle would have given.
  uint16_t done = 1234;
  int16_t err = 77;
  FileWrite(-1, buffer, 5, done, err);
  // The count comes back as asked although nothing was written, so callers must look at err and
  // not at done.
  EXPECT_EQ(done, 5);
  EXPECT_EQ(err, 6);
  FileClose(handle);
  struct stat info {};
  ASSERT_EQ(stat("f", &info), 0);
  EXPECT_EQ(info.st_size, 100);
  EXPECT_EQ(info.st_mtim.tv_sec, old[1].tv_sec);
}

TEST_F(DosFile, ShortReadFillsWhatThereIs) {
  const std::vector<uint8_t> data = Pattern(100);
  WriteFile("f", data);
  const int16_t handle = Open("f", 0, 0);
  std::array<uint8_t, 150> buffer{};
  // The filler shows where the read stopped: bytes 100 to 149 must still hold it.
  buffer.fill(0xEE);
  uint16_t done = 0;
  int16_t err = 0;
  FileRead(handle, buffer, 150, done, err);
  EXPECT_EQ(done, 100);
  // A short read is no error of the disk, so it gets -1, which cannot be taken for one of the
  // positive DOS numbers; done tells how many bytes came.
  EXPECT_EQ(err, -1);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), buffer.begin()));
  EXPECT_TRUE(std::all_of(buffer.begin() + 100, buffer.end(), [](uint8_t b) { return b == 0xEE; }));
  FileRead(handle, buffer, 150, done, err);  // at the end
  EXPECT_EQ(done, 0);
  EXPECT_EQ(err, -1);
  FileClose(handle);
}

TEST_F(DosFile, CountBeyondTheBufferMovesNothing) {
  WriteFile("f", Pattern(100));
  const int16_t handle = Open("f", 2, 0);
  std::array<uint8_t, 10> buffer{};
  uint16_t done = 0;
  int16_t err = 0;
  // One byte more than the buffer holds. The check comes before any transfer: the error is 9, done
  // is the count asked for, and the position checked below is still 1, so not even the ten bytes
  // that fit were moved.
  FileRead(handle, buffer, 11, done, err);
  EXPECT_EQ(done, 11);
  EXPECT_EQ(err, 9);
  FileWrite(handle, buffer, 11, done, err);
  EXPECT_EQ(err, 9);
  EXPECT_EQ(FilePosition(handle), 1);
  FileClose(handle);
  EXPECT_EQ(ReadWholeFile("f"), Pattern(100));
}

TEST_F(DosFile, OpenFailuresKeepTheHandle) {
  WriteFile("plain", Pattern(10));
  // The host reports a missing file and a missing folder with the same error, yet 2 and 3 must be
  // told apart here. A file used as a folder counts as a missing path. Access 3 and sharing 5 and
  // 7 are refused with 12 although the file exists.
  const struct {
    const char* name;
    int16_t access;
    int16_t sharing;
    int16_t err;
  } cases[] = {
      {"missing", 2, 0, 2},    {"nodir/file", 2, 0, 3}, {"nodir/deeper/file", 0, 4, 3},
      {"plain/file", 0, 0, 3}, {"plain", 3, 0, 12},     {"plain", 0, 5, 12},
      {"plain", 0, 7, 12},
  };
  for (const auto& c : cases) {
    int16_t handle = 777;
    int16_t err = 0;
    FileOpen(c.name, c.access, c.sharing, handle, err);
    EXPECT_EQ(err, c.err) << c.name;
    EXPECT_EQ(handle, 777) << c.name;
  }
}

TEST_F(DosFile, AccessIsMaskedAsDosDoes) {
  WriteFile("plain", Pattern(10));
  // Access 4 keeps its low two bits, 0, which is reading; sharing 12 keeps its low three bits, 4.
  // The read must therefore work and the write be refused.
  const int16_t handle = Open("plain", 4, 8 + 4);  // read only, deny none
  std::array<uint8_t, 10> buffer{};
  uint16_t done = 0;
  int16_t err = 0;
  FileRead(handle, buffer, 10, done, err);
  EXPECT_EQ(err, 0);
  FileWrite(handle, buffer, 10, done, err);
  EXPECT_GT(err, 0);
  FileClose(handle);
}

TEST_F(DosFile, CreateFailureGivesTheSystemNumberAsHandle) {
  int16_t handle = 777;
  int16_t err = 0;
  FileCreate("nodir/TABLE.DAT", 0, handle, err);
  EXPECT_EQ(err, 3);
  EXPECT_EQ(handle, 3);  // the disk's own number: DOS's, not the host system's

  // The folder is root's and nobody may not write there: the folder is the
  // reason, not the file.
  const auto values = InChild(true, [] {
    int16_t h = 777;
    int16_t e = 0;
    FileCreate("TABLE.DAT", 0, h, e);
    return std::vector<int32_t>{h, e};
  });
  ASSERT_TRUE(values.has_value());
  EXPECT_EQ((*values)[0], 104);
  EXPECT_EQ((*values)[1], 104);
  EXPECT_FALSE(fs::exists("TABLE.DAT"));
}

TEST_F(DosFile, ReadOnlyFileExistsButDoesNotOpenForWriting) {
  WriteFile("ro", Pattern(150));
  ASSERT_EQ(chmod("ro", 0444), 0);
  // As DOS had it, for every user: root, who may write anything, too.
  for (const bool asNobody : {false, true}) {
    SCOPED_TRACE(asNobody ? "as nobody" : "as root");
    const auto values = InChild(asNobody, [] {
      int16_t handle = 777;
      int16_t err = 0;
      std::vector<int32_t> out{FileExists("ro")};
      FileOpen("ro", 2, 0, handle, err);
      out.insert(out.end(), {err, handle});
      FileCreate("ro", 0, handle, err);
      out.push_back(err);
      FileOpen("ro", 0, 0, handle, err);
      out.push_back(err);
      return out;
    });
    ASSERT_TRUE(values.has_value());
    // In order: the file exists (-1), the open for writing is refused with 5 and leaves the handle
    // at 777, the create is refused with 5, and the open for reading works.
    EXPECT_EQ(*values, (std::vector<int32_t>{-1, 5, 777, 5, 0}));
    EXPECT_EQ(ReadWholeFile("ro"), Pattern(150));
  }
}

TEST_F(DosFile, ReadOnlyAttributeMakesAReadOnlyFileOpenForWriting) {
  int16_t handle = -99;
  int16_t err = -99;
  FileCreate("ro", 1, handle, err);
  ASSERT_EQ(err, 0);
  std::array<uint8_t, 10> buffer{};
  uint16_t done = 0;
  // The permission counts when a file is opened. The handle that made the file was given both ways
  // before the file became read-only, so this write goes through.
  FileWrite(handle, buffer, 10, done, err);
  EXPECT_EQ(err, 0);
  FileClose(handle);
  struct stat info {};
  ASSERT_EQ(stat("ro", &info), 0);
  EXPECT_EQ(info.st_mode & 0222, 0u);
  EXPECT_EQ(info.st_size, 10);
}

TEST_F(DosFile, CreateEmptiesAnExistingFile) {
  WriteFile("f", Pattern(100));
  int16_t handle = -99;
  int16_t err = -99;
  FileCreate("f", 0, handle, err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(FileSize(handle), 0);
  FileClose(handle);
  EXPECT_EQ(fs::file_size("f"), 0u);
}

TEST_F(DosFile, NamesAreCutAt79Characters) {
  const std::string name(100, 'a');
  int16_t handle = -99;
  int16_t err = -99;
  FileCreate(name, 0, handle, err);
  ASSERT_EQ(err, 0);
  FileClose(handle);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename());
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], std::string(79, 'a'));
  // Cutting applies to each call alike: the 82-character name is cut to the same 79 and finds the
  // file, while 78 characters are another name.
  EXPECT_EQ(FileExists(std::string(79, 'a') + "bcd"), -1);
  EXPECT_EQ(FileExists(std::string(78, 'a')), 0);
}

TEST_F(DosFile, EmbeddedZeroEndsTheName) {
  int16_t handle = -99;
  int16_t err = -99;
  // The length is given because the name goes on past its zero byte. The name ends there, so
  // "ab\0cd" and "ab\0xy" both stand for "ab".
  FileCreate(std::string_view("ab\0cd", 5), 0, handle, err);
  ASSERT_EQ(err, 0);
  FileClose(handle);
  EXPECT_TRUE(fs::exists("ab"));
  EXPECT_EQ(FileExists(std::string_view("ab\0xy", 5)), -1);
}

TEST_F(DosFile, EmptyNameFailsAtOnce) {
  int16_t exists = 5;
  FileExists("", exists);
  EXPECT_EQ(exists, 0);
  EXPECT_EQ(FileExists(""), 0);
  int16_t handle = 777;
  int16_t err = 0;
  FileOpen("", 2, 0, handle, err);
  // An empty name gives 3, not the 2 of a name that is merely missing.
  EXPECT_EQ(err, 3);
  EXPECT_EQ(handle, 777);
  err = 0;
  FileCreate("", 0, handle, err);  // a system call would have set the handle
  EXPECT_EQ(err, 3);
  EXPECT_EQ(handle, 777);
  EXPECT_TRUE(fs::is_empty("."));
}

TEST_F(DosFile, FileExistsIsFalseForWhatCannotBeOpened) {
  WriteFile("f", Pattern(1));
  int16_t exists = 0;
  FileExists("f", exists);
  EXPECT_EQ(exists, -1);
  FileExists("missing", exists);
  EXPECT_EQ(exists, 0);
  EXPECT_EQ(FileExists("nodir/f"), 0);
}

TEST_F(DosFile, PositionsCountFromOne) {
  const std::vector<uint8_t> data = Pattern(200);
  WriteFile("f", data);
  const int16_t handle = Open("f", 2, 0);
  std::array<uint8_t, 1> byte{};
  uint16_t done = 0;
  int16_t err = 0;
  EXPECT_EQ(FilePosition(handle), 1);

  // Position p is byte p - 1 of the file counted from zero, so 151 is data[150], the first byte
  // after 150 others.
  FileSeek(handle, 151);  // the byte after a 150-byte table
  EXPECT_EQ(FilePosition(handle), 151);
  FileRead(handle, byte, 1, done, err);
  EXPECT_EQ(byte[0], data[150]);

  FileSeek(handle, 1);
  int32_t position = 0;
  FilePosition(handle, position);
  EXPECT_EQ(position, 1);
  FileRead(handle, byte, 1, done, err);
  EXPECT_EQ(byte[0], data[0]);

  FileSeek(handle, 77);
  int32_t size = 0;
  FileSize(handle, size);
  EXPECT_EQ(size, 200);
  EXPECT_EQ(FileSize(handle), 200);
  EXPECT_EQ(FilePosition(handle), 77);  // kept by FileSize

  // The end of 200 bytes is position 201, one past the last byte; 50 back is 151, and 9 on from
  // there is 160.
  FileSeekEnd(handle);
  EXPECT_EQ(FilePosition(handle), 201);
  FileSeekRelative(handle, -50);
  EXPECT_EQ(FilePosition(handle), 151);
  FileSeekRelative(handle, 9);
  EXPECT_EQ(FilePosition(handle), 160);

  // Failures are dropped and leave the position alone.
  FileSeekRelative(handle, -1000);
  EXPECT_EQ(FilePosition(handle), 160);
  FileSeek(handle, 0);
  EXPECT_EQ(FilePosition(handle), 160);
  FileSeek(handle, INT32_MIN);
  EXPECT_EQ(FilePosition(handle), 160);
  FileClose(handle);
}

TEST_F(DosFile, SeekRecordTakesAnUnsignedProduct) {
  WriteFile("f", Pattern(150));
  const int16_t handle = Open("f", 0, 0);
  // The position is length x (number - 1) + 1: 15 and 11 give 151, and 40000 and 3 give 80001.
  // Number 0 wraps to 65535 before the product is taken, so length 2 gives 2 x 65535 + 1 = 131071.
  const struct {
    uint16_t recordLength;
    uint16_t recordNumber;
    int32_t position;
  } cases[] = {
      // 40000 x 2 is beyond 16 bits; record 0 is record 65536 in 16 bits.
      {15, 1, 1}, {15, 3, 31}, {15, 11, 151}, {40000, 3, 80001}, {2, 0, 131071}, {65535, 2, 65536},
  };
  for (const auto& c : cases) {
    FileSeekRecord(handle, c.recordLength, c.recordNumber);
    EXPECT_EQ(FilePosition(handle), c.position) << c.recordLength << " x " << c.recordNumber;
  }
  FileClose(handle);
}

TEST_F(DosFile, SetLengthGrowsAndShrinks) {
  const std::vector<uint8_t> data = Pattern(200);
  WriteFile("f", data);
  const int16_t handle = Open("f", 2, 0);
  int16_t err = -99;
  FileSetLength(handle, 300, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(FileSize(handle), 300);
  // Setting a length also moves the position to the new end: 301 after 300 bytes, and 51 after the
  // cut to 50. Code that goes on reading must seek first.
  EXPECT_EQ(FilePosition(handle), 301);
  EXPECT_EQ(fs::file_size("f"), 300u);

  FileSetLength(handle, 50, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(FileSize(handle), 50);
  EXPECT_EQ(FilePosition(handle), 51);

  err = 0;
  // A refused length must leave the file at the 50 bytes of the call before, which is read back
  // once the handle is closed.
  FileSetLength(handle, -1, err);
  EXPECT_GT(err, 0);
  FileClose(handle);
  const std::vector<uint8_t> left = ReadWholeFile("f");
  EXPECT_EQ(left, std::vector<uint8_t>(data.begin(), data.begin() + 50));

  // A handle for reading may not change the length, though the file itself could be written.
  const int16_t reader = Open("f", 0, 0);
  err = 0;
  FileSetLength(reader, 10, err);
  EXPECT_GT(err, 0);
  FileClose(reader);
  EXPECT_EQ(fs::file_size("f"), 50u);

  err = 0;
  FileSetLength(-1, 10, err);
  EXPECT_EQ(err, 6);
}

// Size and position have no error result, so a bad handle gives 0 for both. A real position is at
// least 1, so a position of 0 tells of failure, while a size of 0 may also be an empty file.
// Closing and seeking on a bad handle do nothing.
TEST_F(DosFile, BadHandlesGiveNothing) {
  EXPECT_EQ(FileSize(-1), 0);
  EXPECT_EQ(FilePosition(-1), 0);
  int32_t size = 5;
  FileSize(999, size);
  EXPECT_EQ(size, 0);
  FileClose(-1);
  FileClose(999);
  FileSeek(-1, 1);
  std::array<uint8_t, 4> buffer{};
  uint16_t done = 0;
  int16_t err = 0;
  FileRead(999, buffer, 4, done, err);
  EXPECT_EQ(err, 6);
  EXPECT_EQ(done, 4);
}

TEST_F(DosFile, ClosedHandleIsGone) {
  WriteFile("f", Pattern(10));
  const int16_t handle = Open("f", 0, 0);
  FileClose(handle);
  std::array<uint8_t, 4> buffer{};
  uint16_t done = 0;
  int16_t err = 0;
  // Error 6, the same as for a number that was never opened.
  FileRead(handle, buffer, 4, done, err);
  EXPECT_EQ(err, 6);
}

TEST_F(DosFile, SharingModesLockTheFile) {
  WriteFile("f", Pattern(100));
  // The numbers are sharing modes; both opens ask for reading and writing. Modes 0 and 1 want the
  // file alone, 2 and 3 can share it with each other, and 4 takes no part in locking. That both
  // opens come from one process makes no difference: the lock belongs to the open, not to the
  // process.
  const struct {
    int16_t first;
    int16_t second;
    bool conflict;
  } cases[] = {
      {0, 0, true},  {0, 1, true},  {1, 0, true},  {0, 2, true},  {2, 0, true},  {3, 1, true},
      {2, 2, false}, {2, 3, false}, {4, 4, false}, {0, 4, false}, {4, 0, false},
  };
  for (const auto& c : cases) {
    const int16_t first = Open("f", 2, c.first);
    int16_t second = 777;
    int16_t err = -99;
    FileOpen("f", 2, c.second, second, err);
    if (c.conflict) {
      EXPECT_EQ(err, 32) << c.first << " then " << c.second;
      EXPECT_EQ(second, 777);
    } else {
      EXPECT_EQ(err, 0) << c.first << " then " << c.second;
      FileClose(second);
    }
    // The first open is unaffected.
    std::array<uint8_t, 100> buffer{};
    uint16_t done = 0;
    FileSeek(first, 1);
    FileRead(first, buffer, 100, done, err);
    EXPECT_EQ(err, 0);
    FileClose(first);
  }
  // Closed, the lock is gone.
  const int16_t again = Open("f", 2, 0);
  FileClose(again);
}

TEST_F(DosFile, FileInUseIsNeitherEmptiedNorOpenedElsewhere) {
  const std::vector<uint8_t> data = Pattern(100);
  WriteFile("f", data);
  const int16_t owner = Open("f", 2, 0);
  EXPECT_EQ(FileExists("f"), -1);  // deny none, no lock

  int16_t handle = 777;
  int16_t err = -99;
  FileCreate("f", 0, handle, err);
  EXPECT_EQ(err, 32);
  // The lock has to be asked for before the file is emptied: a create that emptied first and then
  // found the file in use would report the same 32 with the bytes already lost.
  EXPECT_EQ(ReadWholeFile("f"), data);

  // The child inherits the parent's open handle, but its own open of the name is a new one and
  // meets the parent's lock like that of an unrelated process.
  const auto values = InChild(false, [] {
    int16_t h = 777;
    int16_t e = -99;
    FileOpen("f", 0, 0, h, e);
    return std::vector<int32_t>{e, h};
  });
  ASSERT_TRUE(values.has_value());
  EXPECT_EQ(*values, (std::vector<int32_t>{32, 777}));

  FileClose(owner);
  FileCreate("f", 0, handle, err);
  EXPECT_EQ(err, 0);
  FileClose(handle);
  EXPECT_EQ(fs::file_size("f"), 0u);
}

TEST_F(DosFile, FileSizeLimitGivesAnErrorAndTheProcessLives) {
  auto writeBeyondTheLimit = [](bool throughTheLibrary) {
    return [throughTheLibrary] {
      // The default action ends the process. It is set here because a test runner may have started
      // with the signal ignored, and the first run would then prove nothing.
      signal(SIGXFSZ, SIG_DFL);
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = 100;
      setrlimit(RLIMIT_FSIZE, &limit);
      const std::vector<uint8_t> data = Pattern(150);
      int16_t handle = -99;
      int16_t err = -99;
      FileCreate("big", 0, handle, err);
      if (!throughTheLibrary) {
        (void)!write(handle, data.data(), 100);
        (void)!write(handle, data.data(), 50);  // stops the process
        return std::vector<int32_t>{};
      }
      uint16_t done = 0;
      std::vector<int32_t> out;
      FileWrite(handle, data, 150, done, err);  // would be cut at 100: not begun
      out.insert(out.end(), {done, err, static_cast<int32_t>(FilePosition(handle))});
      FileWrite(handle, data, 100, done, err);  // fits
      out.insert(out.end(), {done, err});
      FileWrite(handle, data, 1, done, err);  // nothing fits
      out.insert(out.end(), {done, err});
      FileSetLength(handle, 200, err);  // the system's own refusal, caught
      out.insert(out.end(), {err, Disposition(SIGXFSZ) == reinterpret_cast<void*>(SIG_DFL)});
      FileClose(handle);
      return out;
    };
  };
  EXPECT_FALSE(InChild(false, writeBeyondTheLimit(false)).has_value());  // the hazard is real

  const auto values = InChild(false, writeBeyondTheLimit(true));
  ASSERT_TRUE(values.has_value());
  // The write of 150 is refused with 105 before its first byte, so the position is still 1. The
  // write of 100 fits, the one byte after it does not, and the longer length is refused. The last
  // 1 says that the default action for the signal was back after all this.
  EXPECT_EQ(*values, (std::vector<int32_t>{150, 105, 1, 100, 0, 1, 105, 105, 1}));
  EXPECT_EQ(ReadWholeFile("big"), Pattern(100));
}

// Only a regular file is ever written: not a device, a pipe or a folder, and
// not through a symbolic link; reading them is what it always was.
TEST_F(DosFile, OnlyRegularFilesOpenForWriting) {
  WriteFile("target", Pattern(20));
  ASSERT_EQ(symlink("target", "link"), 0);
  ASSERT_EQ(symlink("nowhere", "dangling"), 0);
  ASSERT_EQ(mkfifo("pipe", 0666), 0);
  ASSERT_EQ(mkdir("folder", 0777), 0);
  const struct {
    const char* name;
    // A symbolic link gives 100, whether it leads anywhere or not; a pipe, a folder or a device
    // gives 101. Opening for writing and creating give the same number.
    int16_t err;  // opened for writing, and created over
  } cases[] = {{"link", 100},   {"dangling", 100},  {"pipe", 101},
               {"folder", 101}, {"/dev/full", 101}, {"/dev/null", 101}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int16_t access : {int16_t{1}, int16_t{2}}) {
      int16_t handle = 777;
      int16_t err = 0;
      FileOpen(c.name, access, 4, handle, err);
      EXPECT_EQ(err, c.err);
      EXPECT_EQ(handle, 777);
    }
    int16_t handle = 777;
    int16_t err = 0;
    FileCreate(c.name, 0, handle, err);
    EXPECT_EQ(err, c.err);
  }
  // A reader of the pipe makes no difference.
  int16_t reader = 0, err = 0;
  // With a reader there, the system itself would let a writer open the pipe, so the refusal below
  // must come from the kind of file and not from a failed open.
  FileOpen("pipe", 0, 4, reader, err);
  ASSERT_EQ(err, 0);
  int16_t writer = 777;
  FileOpen("pipe", 1, 4, writer, err);
  EXPECT_EQ(err, 101);
  FileClose(reader);
  // Unchanged although "link" was opened for writing and created over: had either call followed
  // the link, this file would be open to writes or empty.
  EXPECT_EQ(ReadWholeFile("target"), Pattern(20));
  EXPECT_FALSE(fs::exists("nowhere")) << "a dangling link made a file";
  EXPECT_EQ(FileExists("link"), -1) << "read through the link";
  const int16_t handle = Open("link", 0, 4);
  FileClose(handle);
}

TEST_F(DosFile, FifoNeverWaits) {
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  // A child that waited would be stopped by its alarm and report nothing.
  const auto values = InChild(false, [] {
    std::vector<int32_t> out{FileExists("pipe")};
    int16_t handle = 777;
    int16_t err = -99;
    // By default the system holds an open of a pipe until the other end is there. Neither end ever
    // comes here, so any waiting would end in the alarm.
    FileOpen("pipe", 1, 4, handle, err);  // no reader
    out.insert(out.end(), {err, handle});
    FileOpen("pipe", 0, 4, handle, err);  // no writer
    out.push_back(err);
    std::array<uint8_t, 10> buffer{};
    uint16_t done = 99;
    FileRead(handle, buffer, 10, done, err);
    out.insert(out.end(), {done, err});
    return out;
  });
  ASSERT_TRUE(values.has_value());
  // The pipe exists (-1), writing is refused (101) with the handle left at 777, and reading opens.
  // With no writer the read finds the end at once: 0 bytes and the -1 of a short read.
  EXPECT_EQ(*values, (std::vector<int32_t>{-1, 101, 777, 0, 0, -1}));
}

// Empty because its address is what counts: the test compares it with the handler in place after
// each call.
void CallersHandler(int) {}

TEST_F(DosFile, CallersSignalHandlersAreBackAfterEveryOperation) {
  WriteFile("f", Pattern(100));
  struct sigaction mine {};
  mine.sa_handler = CallersHandler;
  sigemptyset(&mine.sa_mask);
  struct sigaction savedXfsz {};
  struct sigaction savedPipe {};
  ASSERT_EQ(sigaction(SIGXFSZ, &mine, &savedXfsz), 0);
  ASSERT_EQ(sigaction(SIGPIPE, &mine, &savedPipe), 0);

  std::array<uint8_t, 100> buffer{};
  uint16_t done = 0;
  int16_t err = 0;
  int16_t handle = -99;
  int16_t other = -99;
  int32_t value = 0;
  std::string temporary;
  // The operations are steps of one script and share their handles: "open" gives the handle used
  // up to "close", "create" makes g, which is then renamed to h, and that is why renaming f onto h
  // fails. Moving an entry would change which case it covers. Each kind of call appears with
  // success and, for most, with failure, since the handlers must be put back on both ways out.
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"exists", [] { FileExists("f"); }},
      {"exists missing", [] { FileExists("missing"); }},
      {"open", [&] { FileOpen("f", 2, 0, handle, err); }},
      {"open locked", [&] { FileOpen("f", 2, 0, other, err); }},
      {"open missing", [&] { FileOpen("nodir/f", 2, 0, other, err); }},
      {"read", [&] { FileRead(handle, buffer, 100, done, err); }},
      {"read bad", [&] { FileRead(-1, buffer, 100, done, err); }},
      {"write", [&] { FileWrite(handle, buffer, 100, done, err); }},
      {"write bad", [&] { FileWrite(-1, buffer, 100, done, err); }},
      {"seek", [&] { FileSeek(handle, 1); }},
      {"seek bad", [&] { FileSeek(handle, -5); }},
      {"position", [&] { FilePosition(handle, value); }},
      {"seek end", [&] { FileSeekEnd(handle); }},
      {"seek relative", [&] { FileSeekRelative(handle, -10); }},
      {"seek record", [&] { FileSeekRecord(handle, 15, 2); }},
      {"set length", [&] { FileSetLength(handle, 120, err); }},
      {"set length bad", [&] { FileSetLength(-1, 120, err); }},
      {"size", [&] { FileSize(handle, value); }},
      {"size bad", [&] { FileSize(-1, value); }},
      {"close", [&] { FileClose(handle); }},
      {"close bad", [&] { FileClose(-1); }},
      {"create", [&] { FileCreate("g", 0, handle, err); }},
      {"create missing", [&] { FileCreate("nodir/g", 0, other, err); }},
      {"commit", [&] { FileCommit(handle, err); }},
      {"rename", [&] { FileRename("g", "h", err); }},
      {"rename onto", [&] { FileRename("f", "h", err); }},
      {"rewrite", [&] { FileRewrite(handle, buffer, 100, err); }},
      {"rewrite bad", [&] { FileRewrite(-1, buffer, 100, err); }},
      {"temporary", [&] { FileCreateTemporary("", 0, other, temporary, err); }},
      {"rewrite temporary", [&] { FileRewrite(other, buffer, 100, err); }},
      {"rename temporary", [&] { FileRename(temporary, "i", err); }},
      {"close temporary", [&] { FileClose(other); }},
      {"close created", [&] { FileClose(handle); }},
      {"delete", [&] { FileDelete("h", err); }},
      {"delete missing", [&] { FileDelete("h", err); }},
      {"open and sweep", [&] { FileOpen("i", 2, 0, handle, err); }},
      {"close again", [&] { FileClose(handle); }},
  };
  for (const auto& [name, operation] : operations) {
    operation();
    // Checked after each step rather than once at the end, so that a handler lost by one call and
    // put back by a later one is still caught, under the name of the step.
    EXPECT_EQ(Disposition(SIGXFSZ), reinterpret_cast<void*>(CallersHandler)) << name;
    EXPECT_EQ(Disposition(SIGPIPE), reinterpret_cast<void*>(CallersHandler)) << name;
  }
  // The handlers belong to the process, so the ones found at the start go back for the tests that
  // follow.
  sigaction(SIGXFSZ, &savedXfsz, nullptr);
  sigaction(SIGPIPE, &savedPipe, nullptr);
}

}  // namespace

namespace {

// A host that keeps files elsewhere (the browser's storage) is told which
// file was written when its handle closes, and only then.
TEST_F(DosFile, TheDiskTellsWhenAWrittenFileIsClosed) {
  // Declared before the disk, whose callback refers to it, so that it is still there whenever the
  // disk calls.
  std::vector<std::string> closed;
  hosts::PosixDisk disk([&](const std::string& name) { closed.push_back(name); });
  WriteFile("old", Pattern(20));
  int16_t handle = 0;
  uint16_t moved = 0;
  std::array<uint8_t, 20> buffer{};

  // The permission to write is not enough to be told of: the disk has to remember per handle
  // whether anything was written.
  ASSERT_EQ(disk.Open("old", 0x02, handle), 0);  // read and write, but only read
  ASSERT_EQ(disk.Read(handle, buffer.data(), 20, moved), 0);
  ASSERT_EQ(disk.Close(handle), 0);
  EXPECT_TRUE(closed.empty());

  ASSERT_EQ(disk.Open("old", 0x02, handle), 0);
  ASSERT_EQ(disk.Write(handle, buffer.data(), 5, moved), 0);
  EXPECT_TRUE(closed.empty()) << "not before the close";
  ASSERT_EQ(disk.Close(handle), 0);
  EXPECT_EQ(closed, (std::vector<std::string>{"old"}));

  ASSERT_EQ(disk.Create("new", 0, handle), 0);  // a created file counts as written
  ASSERT_EQ(disk.Close(handle), 0);
  EXPECT_EQ(closed, (std::vector<std::string>{"old", "new"}));
  EXPECT_EQ(disk.Close(handle), 6) << "a handle closes once";
  // The second close fails and must not tell of the file again.
  EXPECT_EQ(closed.size(), 2u);
}

}  // namespace

namespace {

// lstat looks at the name itself, so a symbolic link is described as a link and not as what it
// leads to. For a missing name the structure keeps its zeros, and its inode number matches no file
// a test holds open.
struct stat StatOf(const char* name) {
  struct stat info {};
  lstat(name, &info);
  return info;
}

// Names in the folder, sorted.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename());
  // A folder is listed in no fixed order, so the names are sorted to be compared with a list.
  std::sort(names.begin(), names.end());
  return names;
}

// Another copy of the program: an open of its own, in its own process.
int32_t OpenElsewhere(const char* name, int16_t access, int16_t sharing) {
  const auto values = InChild(false, [=] {
    int16_t handle = 0, err = 0;
    FileOpen(name, access, sharing, handle, err);
    return std::vector<int32_t>{err};
  });
  // A child that failed gives -999, which no expected error equals.
  return values ? (*values)[0] : -999;
}

// A temporary file is seen by no one until Rename gives it a name: nothing in
// its folder stands for it, so a program stopped meanwhile leaves nothing.
TEST_F(DosFile, TemporaryFilesAreSeenByNoOneUntilNamed) {
  ASSERT_EQ(mkdir("sub", 0777), 0);
  std::vector<std::string> names;
  std::vector<int16_t> handles;
  // The name comes back ready for use from the current folder: "sub" gets a slash added and "sub/"
  // no second one, while the empty string gives a bare name in the current folder.
  const struct {
    const char* folder;
    const char* prefix;
  } folders[] = {{"", ""}, {"sub", "sub/"}, {"sub/", "sub/"}, {"./", "./"}};
  for (const auto& [folder, prefix] : folders) {
    SCOPED_TRACE(folder);
    int16_t handle = 777, err = -99;
    std::string name;
    FileCreateTemporary(folder, 0, handle, name, err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(name.substr(0, name.size() - 12), prefix);  // then 8 hex digits and ".TMP"
    EXPECT_EQ(name.substr(name.size() - 4), ".TMP");
    EXPECT_FALSE(fs::exists(name));
    uint16_t done = 0;
    // Writes go through the handle although no name exists yet; the 150 bytes must turn up whole
    // once the file is named.
    FileWrite(handle, Pattern(150), 150, done, err);
    EXPECT_EQ(err, 0);
    names.push_back(name);
    handles.push_back(handle);
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"sub"}));
  EXPECT_TRUE(fs::is_empty("sub"));
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  // After sorting, equal names would be neighbours, so finding no such pair shows that the four
  // names differ.
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());

  // Named: the file is whole under its name, and still locked by its handle.
  WriteFile("TAKEN", Pattern(3));
  int16_t err = -99;
  // The refusal must leave the unnamed file as it was, for the very next call names it under a
  // free name.
  FileRename(names[1], "TAKEN", err);
  EXPECT_EQ(err, 80) << "never over another file";
  FileRename(names[1], "sub/NAMED", err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(ReadWholeFile("sub/NAMED"), Pattern(150));
  EXPECT_EQ(OpenElsewhere("sub/NAMED", 2, 0), 32);
  // The name an unnamed file stood by is no file's to delete.
  WriteFile(names[0], Pattern(5));
  FileDelete(names[0], err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(ReadWholeFile(names[0]), Pattern(5));
  for (const int16_t handle : handles) FileClose(handle);
  FileRename(names[2], "GONE", err);
  EXPECT_EQ(err, 2) << "closed before it had a name: gone";
  // What is left are the two files written from outside and the folder. The fourth temporary file,
  // closed without ever being named, left nothing either.
  std::vector<std::string> left{"TAKEN", names[0], "sub"};
  std::sort(left.begin(), left.end());
  EXPECT_EQ(Names(), left);
  EXPECT_EQ(fs::directory_iterator("sub")->path().filename(), "NAMED");

  int16_t handle = 777;
  std::string name = "unchanged";
  // A failed FileCreateTemporary leaves both the handle and the name alone, unlike FileCreate,
  // which puts the error in the handle.
  FileCreateTemporary("nodir", 0, handle, name, err);
  EXPECT_EQ(err, 3);
  EXPECT_EQ(handle, 777);
  EXPECT_EQ(name, "unchanged");
  const auto values = InChild(true, [] {  // the folder is root's
    int16_t h = 777, e = -99;
    std::string n;
    FileCreateTemporary("", 0, h, n, e);
    return std::vector<int32_t>{e, h};
  });
  ASSERT_TRUE(values.has_value());
  EXPECT_EQ(*values, (std::vector<int32_t>{104, 777}));
}

// Where the system makes no file without a name, a temporary file has its own
// name from the start, locked before anyone could know it.
TEST_F(DosFile, TemporaryFilesWithNamesAreLockedFromTheStart) {
  hosts::PosixDisk::Options named;
  // Switches off unnamed files, so that this way is tested on systems that have them too.
  named.anonymous_temporaries = false;
  hosts::PosixDisk disk({}, named);
  std::vector<std::string> names;
  std::vector<int16_t> handles;
  for (int i = 0; i < 3; ++i) {
    int16_t handle = 777;
    std::string name;
    ASSERT_EQ(disk.CreateTemporary("", 0, handle, name), 0);
    EXPECT_EQ(name.size(), 12u);
    EXPECT_TRUE(fs::is_regular_file(name));
    // The two opens differ in their sharing alone: deny none gets in, so the file can be found and
    // opened, while an open that wants it alone meets the lock held by this process.
    EXPECT_EQ(OpenElsewhere(name.c_str(), 2, 4), 0) << "deny none";
    EXPECT_EQ(OpenElsewhere(name.c_str(), 2, 0), 32) << "locked from the start";
    names.push_back(name);
    handles.push_back(handle);
  }
  EXPECT_EQ(disk.Rename(names[0].c_str(), "NAMED"), 0);
  // The three files end in the three possible ways: renamed, deleted, and merely closed. The last
  // one stays in the folder under its temporary name, as closing does not remove a file that has a
  // name.
  EXPECT_EQ(disk.Delete(names[1].c_str()), 0);
  for (const int16_t handle : handles) disk.Close(handle);
  std::vector<std::string> left{"NAMED", names[2]};
  std::sort(left.begin(), left.end());
  EXPECT_EQ(Names(), left);
}

TEST_F(DosFile, RenameNeverReplaces) {
  WriteFile("a", Pattern(10));
  WriteFile("b", Pattern(20));
  int16_t err = -99;
  FileRename("a", "b", err);
  EXPECT_EQ(err, 80);
  // Both files are read back: a rename that had replaced b, or had removed a before it was
  // refused, would show here.
  EXPECT_EQ(ReadWholeFile("a"), Pattern(10));
  EXPECT_EQ(ReadWholeFile("b"), Pattern(20));
  FileRename("a", "c", err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(ReadWholeFile("c"), Pattern(10));
  // The link leads nowhere, so a check that follows links would take the name for free.
  ASSERT_EQ(symlink("nowhere", "dangling"), 0);
  FileRename("c", "dangling", err);
  EXPECT_EQ(err, 80) << "a link is a name too";
  FileRename("missing", "d", err);
  EXPECT_EQ(err, 2);
  FileRename("c", "nodir/d", err);
  EXPECT_EQ(err, 3);
  FileRename("", "d", err);
  EXPECT_EQ(err, 3);
  FileRename("c", "", err);
  EXPECT_EQ(err, 3);
  // The new name is cut as in the other calls, so the file ends up under 79 characters.
  FileRename("c", std::string(100, 'x'), err);
  EXPECT_EQ(err, 0);
  EXPECT_TRUE(fs::exists(std::string(79, 'x')));
}

// The bytes a rewrite puts at the start of the file, and the old ones.
std::vector<uint8_t> NewBytes() {
  std::vector<uint8_t> bytes(150);
  // The bytes run down from 200 to 51. None equals the byte of Pattern at the same place: that
  // would need 8i = 199 modulo 256, and 8i is even. So a single old byte left among the new ones
  // shows, and so does a new one among the old.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(200 - i);
  return bytes;
}

// A mount namespace of the calling process's own, so that what it mounts goes
// with it; false where mounting is not allowed.
bool OwnMounts() {
  // Leaving the parent's namespace is not enough where mounts are shared between namespaces:
  // making them all private keeps what the child mounts from showing outside it.
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// The length of a file and its first 4 KiB: enough to tell its table and
// what follows, for files with holes of a gigabyte too.
std::pair<off_t, std::vector<uint8_t>> Head(const std::string& name) {
  std::vector<uint8_t> bytes(4096);
  const int fd = open(name.c_str(), O_RDONLY);
  const ssize_t got = fd < 0 ? 0 : read(fd, bytes.data(), bytes.size());
  if (fd >= 0) close(fd);
  bytes.resize(static_cast<size_t>(std::max<ssize_t>(got, 0)));
  // A name that cannot be opened gives the length -1 and no bytes, which sets it apart from an
  // empty file and compares equal with itself before and after.
  return {fd < 0 ? -1 : StatOf(name.c_str()).st_size, bytes};
}

// Fills the file system of the current folder to the last byte.
void FillTheDisk() {
  const int fd = open("FILLER", O_CREAT | O_WRONLY, 0600);
  const std::vector<uint8_t> block(4096, 0xFF);
  // Whole blocks until the first failure, then single bytes, which use up what a block no longer
  // fitted into.
  while (write(fd, block.data(), block.size()) > 0) {
  }
  while (write(fd, block.data(), 1) > 0) {
  }
  close(fd);
}

// How a rewrite went, as it looked from the name: the file the name stands
// for is the one held (in place), or a new one.
enum class Way { kRename, kInPlace, kNameAgain, kNone };

// Each kind of file and folder, and what may happen between the open and the
// rewrite: which way the bytes went, or why not, and that the file the name
// stands for is then either its old bytes or the new ones, with the bytes past
// them, its permissions, its other names and its lock as they were.
TEST_F(DosFile, RewriteTakesTheWayTheFileAllowsAndIsWholeOrNothing) {
  const std::vector<uint8_t> old = Pattern(150);
  const std::vector<uint8_t> tail = Pattern(30);
  // Each row runs in a folder of its own, in the order of the fields: setup, mounts, the open,
  // meanwhile, and the rewrite. For a row that fails, way is kNone and holds tells where the
  // unchanged bytes are looked for.
  const struct {
    const char* what;
    std::function<void()> setup;      // as root, in the case's folder, after TABLE is made
    std::function<bool()> mounts;     // in the child, before it drops privileges: false if it cannot
    std::function<void()> meanwhile;  // between the open and the rewrite
    bool as_nobody;
    rlim_t size_limit;
    const char* holds;  // the file whose bytes the name stands for
    int16_t err;
    Way way;
  } cases[] = {
      {"one name and the table alone", {}, {}, {}, false, RLIM_INFINITY, "TABLE", 0, Way::kRename},
      {"bytes past the table",
       [&] {
         // The file is then 180 bytes long. The rewrite may replace the first 150 alone, so these
         // 30 have to come through unchanged.
         std::ofstream("TABLE", std::ios::app | std::ios::binary).write(reinterpret_cast<const char*>(tail.data()), 30);
       },
       {},
       {},
       false,
       RLIM_INFINITY,
       "TABLE",
       0,
       Way::kInPlace},
      {"a hole of 1 GiB past the table",
       [] { ASSERT_EQ(truncate("TABLE", (1 << 30) + 150), 0); },
       {},
       {},
       false,
       RLIM_INFINITY,
       "TABLE",
       0,
       Way::kInPlace},
      {"a second name",
       [] { ASSERT_EQ(link("TABLE", "BACKUP"), 0); },
       {},
       {},
       false,
       RLIM_INFINITY,
       "TABLE",
       0,
       Way::kInPlace},
      {"a folder the player may not write",
       [] {
         // The file is the player's own to write, but the folder stays root's, so no new file can
         // be made beside it.
         ASSERT_EQ(chown("TABLE", kNobody, kNoGroup), 0);
         ASSERT_EQ(chmod(".", 0755), 0);
       },
       {},
       {},
       true,
       RLIM_INFINITY,
       "TABLE",
       0,
       Way::kInPlace},
      {"the player's file of a group the player is not in",
       [] { ASSERT_EQ(chown("TABLE", kNobody, 0), 0); },
       {},
       {},
       true,
       RLIM_INFINITY,
       "TABLE",
       0,
       Way::kInPlace},
      {"another user's file the player may write",
       [] { ASSERT_EQ(chmod("TABLE", 0666), 0); },
       {},
       {},
       true,
       RLIM_INFINITY,
       "TABLE",
       0,
       Way::kInPlace},
      {"a file mounted on the name",
       {},
       [] { return mount("../STORE", "TABLE", nullptr, MS_BIND, nullptr) == 0; },
       {},
       false,
       RLIM_INFINITY,
       "../STORE",
       0,
       Way::kInPlace},
      {"a full disk",
       {},
       [] {
         // A mount on the current folder covers it, but the process still stands in the covered
         // one. Going out and in again by name enters the new file system, where TABLE has to be
         // made anew because the first one is hidden.
         if (mount("tmpfs", ".", "tmpfs", 0, "size=32k") != 0 || chdir("../case") != 0) return false;
         WriteFile("TABLE", Pattern(150));
         chmod("TABLE", 0640);
         FillTheDisk();
         return true;
       },
       {},
       false,
       RLIM_INFINITY,
       "TABLE",
       0,
       Way::kInPlace},
      {"the name deleted", {}, {}, [] { fs::remove("TABLE"); }, false, RLIM_INFINITY, "TABLE", 0, Way::kNameAgain},
      {"the name deleted, on a full disk",
       {},
       [] {
         if (mount("tmpfs", ".", "tmpfs", 0, "size=32k") != 0 || chdir("../case") != 0) return false;
         WriteFile("TABLE", Pattern(150));
         // Deleting the name below frees no room, since the open handle keeps the file alive. The
         // new file that a deleted name needs therefore finds no space, and the error is 39.
         FillTheDisk();
         return true;
       },
       [] { fs::remove("TABLE"); },
       false,
       RLIM_INFINITY,
       "TABLE",
       39,
       Way::kNone},
      {"the name deleted, in a folder the player may not write",
       [] {
         ASSERT_EQ(chown("TABLE", kNobody, kNoGroup), 0);
         ASSERT_EQ(chmod(".", 0755), 0);
       },
       {},
       [] {
         // The child runs as nobody but kept root as its saved user, which lets it act as root for
         // this one deletion in root's folder and then step down again.
         ASSERT_EQ(seteuid(0), 0);
         fs::remove("TABLE");
         ASSERT_EQ(seteuid(kNobody), 0);
       },
       true,
       RLIM_INFINITY,
       "TABLE",
       104,
       Way::kNone},
      {"another file under the name",
       {},
       {},
       [] {
         // The rename puts another file under the name in one step, while the handle still holds
         // the old one. The rewrite must see that they differ, give 103, and leave these seven
         // bytes alone.
         WriteFile("OTHER", Pattern(7));
         fs::rename("OTHER", "TABLE");
       },
       false,
       RLIM_INFINITY,
       "TABLE",
       103,
       Way::kNone},
      {"a symbolic link under the name",
       {},
       {},
       [] {
         // A link is refused like any other file, and nothing may be made where it leads.
         fs::remove("TABLE");
         ASSERT_EQ(symlink("ELSEWHERE", "TABLE"), 0);
       },
       false,
       RLIM_INFINITY,
       "TABLE",
       103,
       Way::kNone},
      {"a file-size limit of 100 bytes", {}, {}, {}, false, 100, "TABLE", 105, Way::kNone},
      {"a file-size limit of 149 bytes", {}, {}, {}, false, 149, "TABLE", 105, Way::kNone},
      {"a file-size limit of 149 bytes, bytes past the table",
       [&] {
         std::ofstream("TABLE", std::ios::app | std::ios::binary).write(reinterpret_cast<const char*>(tail.data()), 30);
       },
       {},
       {},
       false,
       149,
       "TABLE",
       105,
       Way::kNone},
      {"a file-size limit of 150 bytes", {}, {}, {}, false, 150, "TABLE", 0, Way::kRename},
  };
  ASSERT_EQ(chmod(".", 0777), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("case");
    ASSERT_EQ(mkdir("case", 0777), 0);
    // Kept outside the case's folder, as the file that one row mounts on TABLE, and written anew
    // for every row.
    WriteFile("STORE", old);
    ASSERT_EQ(chmod("STORE", 0640), 0);
    fs::current_path("case");
    WriteFile("TABLE", old);
    ASSERT_EQ(chmod("TABLE", 0640), 0);
    if (c.setup) c.setup();
    // The parent stands outside the folder again before the fork, so the child enters it by itself
    // and the parent can delete it for the next row.
    fs::current_path("..");
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    // A fork of its own rather than InChild, for two needs: this child keeps root as its saved
    // user, and it can say with the code 77 that mounting is not allowed, which is no failure.
    const pid_t pid = fork();
    if (pid == 0) {
      close(channel[0]);
      alarm(30);
      std::vector<int32_t> out;
      if (chdir("case") != 0) _exit(100);
      if (c.mounts && (!OwnMounts() || !c.mounts())) _exit(77);
      if (c.as_nobody && (setgroups(0, nullptr) != 0 || setresgid(kNoGroup, kNoGroup, kNoGroup) != 0 ||
                          setresuid(kNobody, kNobody, 0) != 0 || seteuid(kNobody) != 0))
        _exit(100);
      // Just the soft limit is lowered. The hard one stays without bound, so that even a child
      // running as nobody may raise the soft one again after the rewrite.
      const rlimit limit{c.size_limit, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &limit);
      int16_t handle = 0, err = 0;
      FileOpen("TABLE", 2, 0, handle, err);
      struct stat held {};
      // The file held is noted before anything happens to its name; the comparison of inode
      // numbers below depends on it.
      fstat(handle, &held);
      if (c.meanwhile) c.meanwhile();
      // Taken after meanwhile, so it describes what the name stands for at the moment of the
      // rewrite, which in some rows is another file or none.
      const auto before = Head(c.holds);
      FileRewrite(handle, NewBytes(), 150, err);
      const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &none);
      // A failed rewrite must leave exactly what was there. A good one gives the new 150 bytes,
      // then the old ones from 150 on, and the longer of the two lengths: 180 bytes stay 180. When
      // the name was deleted, the new file holds the 150 bytes and nothing of the old tail.
      auto expected = before;
      if (err == 0) {
        expected.second = NewBytes();
        if (c.way != Way::kNameAgain && before.second.size() > 150)
          expected.second.insert(expected.second.end(), before.second.begin() + 150, before.second.end());
        expected.first = std::max<off_t>(c.way == Way::kNameAgain ? 0 : before.first, 150);
      }
      const auto after = Head(c.holds);
      const struct stat now = StatOf("TABLE");
      out.push_back(err);
      // A new inode number under the name means that a new file took it. The parent compares this
      // with the way the row expects.
      out.push_back(now.st_ino != held.st_ino);
      out.push_back(after == expected);
      out.push_back(!fs::exists("BACKUP") || Head("BACKUP") == after);
      out.push_back(err != 0 || ((StatOf(c.holds).st_mode & 0777) == (held.st_mode & 0777) &&
                                 StatOf(c.holds).st_uid == held.st_uid && StatOf(c.holds).st_gid == held.st_gid));
      std::array<uint8_t, 150> through{};
      uint16_t done = 0;
      int16_t readErr = 0;
      FileSeek(handle, 1);
      FileRead(handle, through, 150, done, readErr);
      out.push_back(err != 0 || std::vector<uint8_t>(through.begin(), through.end()) == NewBytes());
      // A second disk in the same process stands in for another copy of the program. After a
      // rewrite by rename, the lock must be on the new file: one left on the old file would let
      // this open through.
      hosts::PosixDisk other;
      int16_t elsewhere = 0;
      out.push_back(err != 0 || other.Open("TABLE", 0x02, elsewhere) == 32);
      int leftovers = 0;
      // Adds one for each file with the temporary extension; a rewrite that gives up halfway must
      // clear its new file away too.
      for (const auto& entry : fs::directory_iterator(".")) leftovers += entry.path().extension() == ".TMP";
      out.push_back(leftovers);
      FileClose(handle);
      const auto bytes = static_cast<ssize_t>(out.size() * sizeof(int32_t));
      _exit(write(channel[1], out.data(), static_cast<size_t>(bytes)) == bytes ? 0 : 101);
    }
    close(channel[1]);
    // Eight places for the eight numbers the child pushes, in the same order. A check added there
    // needs a place here, or the length compared below no longer fits.
    std::vector<int32_t> values(8, -99);
    const ssize_t got = read(channel[0], values.data(), values.size() * sizeof(int32_t));
    close(channel[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // Reported and passed over, so the test still says something where the system allows no
    // mounts.
    if (WEXITSTATUS(status) == 77) {
      std::cout << "skipped (mounting is not allowed here): " << c.what << "\n";
      continue;
    }
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(got, static_cast<ssize_t>(values.size() * sizeof(int32_t)));
    EXPECT_EQ(values[0], c.err);
    if (c.err == 0) {
      EXPECT_EQ(values[1], c.way != Way::kInPlace) << "1: a new file took the name, 0: the bytes went in place";
    }
    EXPECT_EQ(values[2], 1) << "the name stands for the old bytes or the new ones";
    EXPECT_EQ(values[3], 1) << "a second name stands for the same";
    EXPECT_EQ(values[4], 1) << "the owner, the group and the permissions are kept";
    EXPECT_EQ(values[5], 1) << "the handle reads what the name stands for";
    EXPECT_EQ(values[6], 1) << "the handle holds the lock";
    EXPECT_EQ(values[7], 0) << "no temporary file is left";
  }
  fs::remove_all("case");
  if (StatOf("STORE").st_size > 0) {
    EXPECT_TRUE(ReadWholeFile("STORE") == NewBytes() || ReadWholeFile("STORE") == old);
  }
}

TEST_F(DosFile, RewriteOfWhatCannotBeRewritten) {
  WriteFile("TABLE", Pattern(150));
  const int16_t reading = Open("TABLE", 0, 4);
  int16_t err = -99;
  FileRewrite(reading, NewBytes(), 150, err);
  EXPECT_EQ(err, 5) << "a handle open for reading only";
  FileClose(reading);
  const int16_t handle = Open("TABLE", 2, 0);
  FileRewrite(-1, NewBytes(), 150, err);
  EXPECT_EQ(err, 6);
  FileRewrite(handle, NewBytes(), 151, err);
  EXPECT_EQ(err, 9) << "more than the buffer";
  // The buffer really holds 513 bytes, so the check of count against buffer passes and the limit
  // of 512 is what refuses the call. The case before it is the other way round: 151 bytes are few
  // enough, but the buffer has 150.
  const std::vector<uint8_t> sector(513);
  FileRewrite(handle, sector, 513, err);
  EXPECT_EQ(err, 12) << "more than a sector";
  FileClose(handle);
  EXPECT_EQ(ReadWholeFile("TABLE"), Pattern(150));
}

// The system's writes and commits of a disk recorded in words and failed or
// cut short as a case scripts them: per write -1 as asked, n >= 0 only n
// bytes, -errno failing; per commit 0, or the errno it fails with. A write
// or commit of the handle held (the table's) is "in place", any other is of
// the rename way's new file. Lives as long as the disk it is given to.
struct ScriptedDevice {
  ScriptedDevice(std::vector<int> write_script, std::vector<int> commit_script)
      : writes(std::move(write_script)), commits(std::move(commit_script)) {}
  ScriptedDevice(const ScriptedDevice&) = delete;  // its disk's calls reach it by address
  ScriptedDevice& operator=(const ScriptedDevice&) = delete;

  std::vector<int> writes;
  std::vector<int> commits;
  // Filled in by the test's Open, after the options were handed over. The calls look it up through
  // this each time, so they see the value set later.
  int16_t held = -1;
  std::vector<std::string> calls;
  size_t written = 0, committed = 0;

  hosts::PosixDisk::Options Options() {
    hosts::PosixDisk::Options options;
    options.write_at = [this](int fd, const void* bytes, size_t count, off_t at) -> ssize_t {
      calls.push_back("write " + std::to_string(count) + " at " + std::to_string(at) +
                      (fd == held ? " in place" : " to a new file"));
      // Past the end of its script each write goes as asked and each commit succeeds, so a case
      // lists no more than what should differ.
      const int script = written < writes.size() ? writes[written] : -1;
      ++written;
      if (script < -1) {
        errno = -script;
        return -1;
      }
      // The bytes are really written to the file, a short count included, so the test can read
      // back what the disk left there.
      return pwrite(fd, bytes, script == -1 ? count : static_cast<size_t>(script), at);
    };
    options.commit = [this](int fd) {
      calls.push_back(std::string("commit") + (fd == held ? " in place" : " of a new file"));
      const int script = committed < commits.size() ? commits[committed] : 0;
      ++committed;
      if (script != 0) {
        errno = script;
        return -1;
      }
      return fsync(fd);
    };
    // The two functions in the options hold the address of this object, which is why it cannot be
    // copied and has to stay in place while the disk is in use.
    return options;
  }
};

// The in-place way with the system's write and commit failing or falling
// short: the old bytes and the old length come back, and the error says why.
// And the one write of 150 bytes at offset 0, then the commit, that it is.
TEST_F(DosFile, AWriteInPlaceThatFailsPutsTheOldBytesBack) {
  // What was overwritten is put back by a second write of the same length, then committed: after
  // 100 of 150 bytes, 100 old ones go back. A write that failed outright changed nothing, so no
  // other call follows. In the last row 120 bytes land on a file of 100; the 100 old ones are
  // written back and the file must be 100 bytes long again.
  const struct {
    const char* what;
    bool hard_link;            // a 100-byte file with a second name; else 150 bytes and a tail of 30
    std::vector<int> writes;   // per write: -1 as asked, n >= 0 only n bytes, -ENOSPC or -EIO failing
    std::vector<int> commits;  // per commit: 0, or the errno it fails with
    int16_t err;
    bool saved;
    std::vector<std::string> calls;
  } cases[] = {
      {"whole", false, {-1}, {0}, 0, true, {"write 150 at 0 in place", "commit in place"}},
      {"100 of 150 bytes",
       false,
       {100, -1},
       {0},
       39,
       false,
       {"write 150 at 0 in place", "write 100 at 0 in place", "commit in place"}},
      {"1 of 150 bytes",
       false,
       {1, -1},
       {0},
       39,
       false,
       {"write 150 at 0 in place", "write 1 at 0 in place", "commit in place"}},
      {"149 of 150 bytes",
       false,
       {149, -1},
       {0},
       39,
       false,
       {"write 150 at 0 in place", "write 149 at 0 in place", "commit in place"}},
      {"no room", false, {-ENOSPC}, {}, 39, false, {"write 150 at 0 in place"}},
      {"a failing device", false, {-EIO}, {}, 31, false, {"write 150 at 0 in place"}},
      {"the commit fails",
       false,
       {-1, -1},
       {EIO, 0},
       31,
       false,
       {"write 150 at 0 in place", "commit in place", "write 150 at 0 in place", "commit in place"}},
      {"120 bytes over a file of 100",
       true,
       {120, -1},
       {0},
       39,
       false,
       {"write 150 at 0 in place", "write 100 at 0 in place", "commit in place"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both shapes force the rewrite to go in place: 180 bytes have a tail past the table, and the
    // 100-byte file gets a second name.
    std::vector<uint8_t> before = Pattern(c.hard_link ? 100 : 180);
    WriteFile("TABLE", before);
    if (c.hard_link) {
      ASSERT_EQ(link("TABLE", "BACKUP"), 0);
    }
    ScriptedDevice device{c.writes, c.commits};
    hosts::PosixDisk disk({}, device.Options());
    ASSERT_EQ(disk.Open("TABLE", 0x02, device.held), 0);
    EXPECT_EQ(disk.Rewrite(device.held, NewBytes().data(), 150), c.err);
    std::vector<uint8_t> expected = before;
    const std::vector<uint8_t> fresh = NewBytes();
    // The new bytes replace the start of the expected ones alone, so the tail of 30 bytes must
    // follow them in a rewrite that worked.
    if (c.saved) std::copy(fresh.begin(), fresh.end(), expected.begin());
    EXPECT_EQ(ReadWholeFile("TABLE"), expected);
    EXPECT_EQ(device.calls, c.calls);
    disk.Close(device.held);
    fs::remove("TABLE");
    fs::remove("BACKUP");
  }
}

// The rename way that cannot make its new file for want of room writes in
// place instead; one that meets a failing device leaves all as it was.
TEST_F(DosFile, ARenameWayThatCannotBeDoneGoesInPlaceOrNowhere) {
  // This table has one name and no tail, so a new file is tried first. Too little room, a quota or
  // a short write all end that attempt and lead to one write in place, which needs no new space.
  // An error of the device, 31, ends the rewrite at once, with the old bytes still under the name.
  const struct {
    const char* what;
    std::vector<int> writes;
    std::vector<int> commits;
    int16_t err;
    bool saved;
    std::vector<std::string> calls;
  } cases[] = {
      {"whole", {}, {}, 0, true, {"write 150 at 0 to a new file", "commit of a new file"}},
      {"no room for the new file",
       {-ENOSPC},
       {},
       0,
       true,
       {"write 150 at 0 to a new file", "write 150 at 0 in place", "commit in place"}},
      {"a quota",
       {-EDQUOT},
       {},
       0,
       true,
       {"write 150 at 0 to a new file", "write 150 at 0 in place", "commit in place"}},
      {"the new file short",
       {100},
       {},
       0,
       true,
       {"write 150 at 0 to a new file", "write 150 at 0 in place", "commit in place"}},
      {"a failing device", {-EIO}, {}, 31, false, {"write 150 at 0 to a new file"}},
      {"the new file's commit fails", {}, {EIO}, 31, false, {"write 150 at 0 to a new file", "commit of a new file"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("TABLE", Pattern(150));
    const ino_t inode = StatOf("TABLE").st_ino;
    ScriptedDevice device{c.writes, c.commits};
    hosts::PosixDisk disk({}, device.Options());
    ASSERT_EQ(disk.Open("TABLE", 0x02, device.held), 0);
    EXPECT_EQ(disk.Rewrite(device.held, NewBytes().data(), 150), c.err);
    EXPECT_EQ(ReadWholeFile("TABLE"), c.saved ? NewBytes() : Pattern(150));
    EXPECT_EQ(device.calls, c.calls);
    // Two calls without an error are the new file's write and its commit, the case in which the
    // file was swapped. Going in place after a failed attempt makes three calls and has to keep
    // the inode number.
    EXPECT_EQ(StatOf("TABLE").st_ino != inode, c.calls.size() == 2 && c.err == 0) << "renamed only when whole";
    EXPECT_EQ(Names(), (std::vector<std::string>{"TABLE"}));
    disk.Close(device.held);
    fs::remove("TABLE");
  }
}

TEST_F(DosFile, DeleteAndCommit) {
  WriteFile("f", Pattern(10));
  int16_t err = -99;
  const int16_t handle = Open("f", 2, 0);
  FileCommit(handle, err);
  EXPECT_EQ(err, 0);
  FileClose(handle);
  // The number of a closed handle gives 6, so a commit cannot quietly report success for a file
  // that is no longer open.
  FileCommit(handle, err);
  EXPECT_EQ(err, 6);
  FileDelete("f", err);
  EXPECT_EQ(err, 0);
  EXPECT_FALSE(fs::exists("f"));
  FileDelete("f", err);
  EXPECT_EQ(err, 2);
  FileDelete("", err);
  EXPECT_EQ(err, 3);
}

// Another user's file opens for writing as its mode bits let the player
// write it, root included, and only with one name; a save of it goes in place
// and leaves it its owner's, of its group and mode.
TEST_F(DosFile, AnotherUsersFileOpensForWritingAsItsModeAllows) {
  const struct group* found = getgrnam("games");
  ASSERT_NE(found, nullptr) << "the group games";
  const gid_t games = found->gr_gid;
  // One set of permission bits decides, as the system has it for ordinary users: the owner's for
  // the owner, else the group's for its members, else the others'. So root is refused its own file
  // of mode 0464, although the group may write it, and nobody gets into a 0664 file of the group
  // games only as a member. A second name gives 102 when the file is another user's and does not
  // matter for one's own.
  const struct {
    const char* what;
    bool as_nobody;
    std::vector<gid_t> groups;  // nobody's other groups
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool second_name;
    int16_t err;  // of the open for writing
  } cases[] = {
      {"root, nobody's file open to all", false, {}, kNobody, kNoGroup, 0666, false, 0},
      {"root, nobody's file others may only read", false, {}, kNobody, kNoGroup, 0644, false, 5},
      {"root, nobody's file of root's group", false, {}, kNobody, 0, 0664, false, 0},
      {"root, nobody's file with a second name", false, {}, kNobody, kNoGroup, 0666, true, 102},
      {"root, its own file only its group may write", false, {}, 0, games, 0464, false, 5},
      {"root, its own file with a second name", false, {}, 0, 0, 0644, true, 0},
      {"nobody, root's file open to all", true, {}, 0, 0, 0666, false, 0},
      {"nobody, root's file others may only read", true, {}, 0, 0, 0644, false, 5},
      {"nobody in games, the group's file", true, {games}, 0, games, 0664, false, 0},
      {"nobody in games and another, the group's file", true, {100, games}, 0, games, 0664, false, 0},
      {"nobody in no group, the group's file", true, {}, 0, games, 0664, false, 5},
      {"nobody, root's file open to all with a second name", true, {}, 0, 0, 0666, true, 102},
  };
  // Open to everyone but with the sticky bit: nobody may make files here, yet may not remove or
  // replace one of root's.
  ASSERT_EQ(chmod(".", 01777), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("f", Pattern(150));
    ASSERT_EQ(chown("f", c.owner, c.group), 0);
    // The mode is set last, after the owner and the group, and is compared whole at the end.
    ASSERT_EQ(chmod("f", c.mode), 0);
    if (c.second_name) {
      ASSERT_EQ(link("f", "g"), 0);
    }
    struct stat before {};
    ASSERT_EQ(stat("f", &before), 0);
    const auto values = InChild(c.as_nobody, c.groups, [] {
      int16_t handle = 777, err = 0;
      std::vector<int32_t> out;
      FileOpen("f", 2, 0, handle, err);
      out.push_back(err);
      if (err == 0) {
        FileRewrite(handle, NewBytes(), 150, err);
        out.push_back(err);
        FileClose(handle);
      } else {
        out.push_back(handle);
      }
      // Tried in every row, after the rewrite or the refusal: what stops writing must not stop the
      // table from being read.
      FileOpen("f", 0, 0, handle, err);
      out.push_back(err);
      FileClose(handle);
      return out;
    });
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ((*values)[0], c.err);
    EXPECT_EQ((*values)[1], c.err == 0 ? 0 : 777) << "saved, or the handle untouched";
    EXPECT_EQ((*values)[2], 0) << "it opens for reading";
    EXPECT_EQ(ReadWholeFile("f"), c.err == 0 ? NewBytes() : Pattern(150));
    struct stat after {};
    ASSERT_EQ(stat("f", &after), 0);
    EXPECT_EQ(after.st_uid, c.owner);
    EXPECT_EQ(after.st_gid, c.group);
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    // A file of the user's own may be replaced by a new one under its name, so its inode number is
    // not checked.
    if (c.owner != (c.as_nobody ? kNobody : 0)) {
      EXPECT_EQ(after.st_ino, before.st_ino) << "another user's file is saved in place";
    }
    // The next row starts from files that do not exist: writing over the old f would keep its
    // owner and its second name.
    fs::remove("f");
    fs::remove("g");
  }
}

// A process started without its standard streams: a file never takes their
// numbers, so the game's messages never land in its table.
TEST_F(DosFile, FilesNeverTakeTheStandardStreamsNumbers) {
  WriteFile("f", Pattern(10));
  const auto values = InChild(false, [] {
    // A new open takes the lowest free number, which is now 0, and 2 is free as well. The disk has
    // to move the file above both.
    close(0);
    close(2);
    hosts::PosixDisk disk;
    int16_t handle = 0;
    // A braced list is worked out from left to right, so handle is read after Open has set it.
    std::vector<int32_t> out{disk.Open("f", 0x02, handle), handle};
    uint16_t moved = 0;
    disk.Write(2, reinterpret_cast<const uint8_t*>("message\n"), 8, moved);
    disk.Close(handle);
    return out;
  });
  ASSERT_TRUE(values.has_value());
  EXPECT_EQ((*values)[0], 0);
  EXPECT_GT((*values)[1], 2);
  EXPECT_EQ(ReadWholeFile("f"), Pattern(10));
}

TEST_F(DosFile, RenamesRewritesAndDeletionsAreToldAtOnce) {
  std::vector<std::string> changed;
  hosts::PosixDisk disk([&](const std::string& name) { changed.push_back(name); });
  WriteFile("TABLE", Pattern(150));
  int16_t held = 0, fresh = 0;
  std::string name;
  ASSERT_EQ(disk.Open("TABLE", 0x02, held), 0);
  // A rewrite is told of by itself, without waiting for a close. The close of the same handle
  // further down must therefore not tell of it a second time.
  ASSERT_EQ(disk.Rewrite(held, NewBytes().data(), 150), 0);
  EXPECT_EQ(changed, (std::vector<std::string>{"TABLE"}));
  ASSERT_EQ(disk.CreateTemporary("", 0, fresh, name), 0);
  uint16_t moved = 0;
  ASSERT_EQ(disk.Write(fresh, NewBytes().data(), 150, moved), 0);
  // Closed without a name, the temporary file is gone, and there is no file a host could be told
  // about.
  ASSERT_EQ(disk.Close(fresh), 0);
  ASSERT_EQ(disk.Close(held), 0);
  EXPECT_EQ(changed, (std::vector<std::string>{"TABLE"})) << "nothing written since, and no name for the other";
  ASSERT_EQ(disk.Rename("TABLE", "OTHER"), 0);
  ASSERT_EQ(disk.Delete("OTHER"), 0);
  // The rename tells of the new name, OTHER, and not of the old one; the deletion then tells of
  // OTHER once more.
  EXPECT_EQ(changed, (std::vector<std::string>{"TABLE", "OTHER", "OTHER"}));
}

}  // namespace
