#include "highscores/dosfile.h"

#include <fcntl.h>
#include <grp.h>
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
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hosts/headless/headless.h"

namespace {

using namespace highscores;
namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

std::vector<uint8_t> Pattern(size_t length) {
  std::vector<uint8_t> bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  return bytes;
}

void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadWholeFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs body in a forked child, as nobody when asked, and gives back the
// numbers it reports; nothing when the child did not exit normally. A child
// that waits is stopped by an alarm.
std::optional<std::vector<int32_t>> InChild(bool asNobody,
                                            const std::function<std::vector<int32_t>()>& body) {
  int channel[2];
  if (pipe(channel) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    alarm(30);
    if (asNobody && (setgroups(0, nullptr) != 0 || setresgid(kNoGroup, kNoGroup, kNoGroup) != 0 ||
                     setresuid(kNobody, kNobody, kNobody) != 0)) {
      _exit(100);
    }
    const std::vector<int32_t> values = body();
    const auto bytes = static_cast<ssize_t>(values.size() * sizeof(int32_t));
    _exit(write(channel[1], values.data(), static_cast<size_t>(bytes)) == bytes ? 0 : 101);
  }
  close(channel[1]);
  std::vector<int32_t> values;
  int32_t value = 0;
  while (read(channel[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
    values.push_back(value);
  close(channel[0]);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return values;
}

void* Disposition(int signal) {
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
    ASSERT_EQ(chmod(folder, 0755), 0);
    previous_ = fs::current_path();
    fs::current_path(folder_);
    pc::PowerOn(&host_);  // its disk is the current folder
  }
  void TearDown() override {
    pc::PowerOn(nullptr);
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }

  // Opens a file that must open.
  int16_t Open(const std::string& name, int16_t access, int16_t sharing) {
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

TEST(PosixDiskErrorNumber, TranslatesSystemErrors) {
  const struct {
    int systemError;
    int16_t dos;
  } cases[] = {
      {ENOENT, 2},  {ENOTDIR, 3}, {EMFILE, 4}, {ENFILE, 4},  {EACCES, 5},  {EPERM, 5},   {EROFS, 5},
      {ETXTBSY, 5}, {EISDIR, 5},  {EBADF, 6},  {EINVAL, 12}, {ENOSPC, 39}, {EDQUOT, 39}, {EFBIG, 39},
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
  FileSeek(handle, 1);
  std::array<uint8_t, 150> back{};
  FileRead(handle, back, 150, done, err);
  EXPECT_EQ(done, 150);
  EXPECT_EQ(err, 0);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), data.begin()));
  FileClose(handle);
  EXPECT_EQ(ReadWholeFile("TABLE.DAT"), data);
}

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
  buffer.fill(0xEE);
  uint16_t done = 0;
  int16_t err = 0;
  FileRead(handle, buffer, 150, done, err);
  EXPECT_EQ(done, 100);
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

  // The folder is root's and nobody may not write there.
  const auto values = InChild(true, [] {
    int16_t h = 777;
    int16_t e = 0;
    FileCreate("TABLE.DAT", 0, h, e);
    return std::vector<int32_t>{h, e};
  });
  ASSERT_TRUE(values.has_value());
  EXPECT_EQ((*values)[0], 5);
  EXPECT_EQ((*values)[1], 5);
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
  EXPECT_EQ(FileExists(std::string(79, 'a') + "bcd"), -1);
  EXPECT_EQ(FileExists(std::string(78, 'a')), 0);
}

TEST_F(DosFile, EmbeddedZeroEndsTheName) {
  int16_t handle = -99;
  int16_t err = -99;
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
  EXPECT_EQ(FilePosition(handle), 301);
  EXPECT_EQ(fs::file_size("f"), 300u);

  FileSetLength(handle, 50, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(FileSize(handle), 50);
  EXPECT_EQ(FilePosition(handle), 51);

  err = 0;
  FileSetLength(handle, -1, err);
  EXPECT_GT(err, 0);
  FileClose(handle);
  const std::vector<uint8_t> left = ReadWholeFile("f");
  EXPECT_EQ(left, std::vector<uint8_t>(data.begin(), data.begin() + 50));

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
  FileRead(handle, buffer, 4, done, err);
  EXPECT_EQ(err, 6);
}

TEST_F(DosFile, SharingModesLockTheFile) {
  WriteFile("f", Pattern(100));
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
  EXPECT_EQ(ReadWholeFile("f"), data);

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
      FileWrite(handle, data, 150, done, err);  // what fits
      out.insert(out.end(), {done, err});
      FileWrite(handle, data, 50, done, err);  // nothing fits
      out.insert(out.end(), {done, err, Disposition(SIGXFSZ) == reinterpret_cast<void*>(SIG_DFL)});
      FileClose(handle);
      return out;
    };
  };
  EXPECT_FALSE(InChild(false, writeBeyondTheLimit(false)).has_value());  // the hazard is real

  const auto values = InChild(false, writeBeyondTheLimit(true));
  ASSERT_TRUE(values.has_value());
  EXPECT_EQ(*values, (std::vector<int32_t>{100, -1, 50, 39, 1}));
  EXPECT_EQ(fs::file_size("big"), 100u);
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
    int16_t err;  // opened for writing, and created over
  } cases[] = {{"link", 100}, {"dangling", 100}, {"pipe", 101}, {"folder", 101}, {"/dev/full", 101}, {"/dev/null", 101}};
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
  FileOpen("pipe", 0, 4, reader, err);
  ASSERT_EQ(err, 0);
  int16_t writer = 777;
  FileOpen("pipe", 1, 4, writer, err);
  EXPECT_EQ(err, 101);
  FileClose(reader);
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
  EXPECT_EQ(*values, (std::vector<int32_t>{-1, 101, 777, 0, 0, -1}));
}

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
      {"temporary", [&] { FileCreateTemporary("", 0, other, temporary, err); }},
      {"replace", [&] { FileReplace(handle, temporary, err); }},
      {"replace bad", [&] { FileReplace(-1, "f", err); }},
      {"close temporary", [&] { FileClose(other); }},
      {"close created", [&] { FileClose(handle); }},
      {"delete", [&] { FileDelete("h", err); }},
      {"delete missing", [&] { FileDelete("h", err); }},
  };
  for (const auto& [name, operation] : operations) {
    operation();
    EXPECT_EQ(Disposition(SIGXFSZ), reinterpret_cast<void*>(CallersHandler)) << name;
    EXPECT_EQ(Disposition(SIGPIPE), reinterpret_cast<void*>(CallersHandler)) << name;
  }
  sigaction(SIGXFSZ, &savedXfsz, nullptr);
  sigaction(SIGPIPE, &savedPipe, nullptr);
}

}  // namespace

namespace {

// A host that keeps files elsewhere (the browser's storage) is told which
// file was written when its handle closes, and only then.
TEST_F(DosFile, TheDiskTellsWhenAWrittenFileIsClosed) {
  std::vector<std::string> closed;
  hosts::PosixDisk disk([&](const std::string& name) { closed.push_back(name); });
  WriteFile("old", Pattern(20));
  int16_t handle = 0;
  uint16_t moved = 0;
  std::array<uint8_t, 20> buffer{};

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
  EXPECT_EQ(closed.size(), 2u);
}

}  // namespace

namespace {

struct stat StatOf(const char* name) {
  struct stat info {};
  lstat(name, &info);
  return info;
}

// Names in the folder, sorted.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename());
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
  return values ? (*values)[0] : -999;
}

TEST_F(DosFile, TemporaryFilesHaveNamesOfTheirOwnAndAreLocked) {
  ASSERT_EQ(mkdir("sub", 0777), 0);
  std::vector<std::string> names;
  std::vector<int16_t> handles;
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
    EXPECT_TRUE(fs::is_regular_file(name));
    EXPECT_EQ(OpenElsewhere(name.c_str(), 2, 4), 0) << "deny none";
    EXPECT_EQ(OpenElsewhere(name.c_str(), 2, 0), 32) << "locked from the start";
    names.push_back(name);
    handles.push_back(handle);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  for (const int16_t handle : handles) FileClose(handle);

  int16_t handle = 777, err = -99;
  std::string name = "unchanged";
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
  EXPECT_EQ(*values, (std::vector<int32_t>{5, 777}));
}

TEST_F(DosFile, RenameNeverReplaces) {
  WriteFile("a", Pattern(10));
  WriteFile("b", Pattern(20));
  int16_t err = -99;
  FileRename("a", "b", err);
  EXPECT_EQ(err, 80);
  EXPECT_EQ(ReadWholeFile("a"), Pattern(10));
  EXPECT_EQ(ReadWholeFile("b"), Pattern(20));
  FileRename("a", "c", err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(ReadWholeFile("c"), Pattern(10));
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
  FileRename("c", std::string(100, 'x'), err);
  EXPECT_EQ(err, 0);
  EXPECT_TRUE(fs::exists(std::string(79, 'x')));
}

TEST_F(DosFile, ReplacePutsTheNewFileInTheHeldOnesPlace) {
  WriteFile("TABLE", Pattern(30));
  ASSERT_EQ(chmod("TABLE", 0640), 0);
  const int16_t held = Open("TABLE", 2, 0);
  int16_t fresh = 0, err = -99;
  std::string name;
  FileCreateTemporary("", 0, fresh, name, err);
  ASSERT_EQ(err, 0);
  const std::vector<uint8_t> data = Pattern(150);
  uint16_t done = 0;
  FileWrite(fresh, data, 150, done, err);
  FileCommit(fresh, err);
  EXPECT_EQ(err, 0);
  FileReplace(held, name, err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"TABLE"}));
  EXPECT_EQ(ReadWholeFile("TABLE"), data);
  EXPECT_EQ(StatOf("TABLE").st_mode & 0777, 0640u) << "the permissions go over";
  // The held handle still reads the old file; the lock is on the new one
  // before the old one is let go.
  std::array<uint8_t, 30> old{};
  FileSeek(held, 1);
  FileRead(held, old, 30, done, err);
  EXPECT_EQ(std::vector<uint8_t>(old.begin(), old.end()), Pattern(30));
  FileClose(held);
  EXPECT_EQ(OpenElsewhere("TABLE", 2, 0), 32);
  FileClose(fresh);
  EXPECT_EQ(OpenElsewhere("TABLE", 2, 0), 0);
}

TEST_F(DosFile, ReplaceGivesADeletedNameAgainAndLeavesAnotherFileAlone) {
  const struct {
    const char* what;
    std::function<void()> meanwhile;
    int16_t err;
    std::vector<uint8_t> after;
  } cases[] = {
      {"deleted", [] { fs::remove("TABLE"); }, 0, Pattern(150)},
      {"replaced", [] { WriteFile("other", Pattern(7)); fs::rename("other", "TABLE"); }, 103, Pattern(7)},
      {"a link now", [] { fs::remove("TABLE"); ASSERT_EQ(symlink("elsewhere", "TABLE"), 0); }, 103, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("TABLE", Pattern(30));
    const int16_t held = Open("TABLE", 2, 0);
    c.meanwhile();
    int16_t fresh = 0, err = -99;
    std::string name;
    FileCreateTemporary("", 0, fresh, name, err);
    uint16_t done = 0;
    FileWrite(fresh, Pattern(150), 150, done, err);
    FileReplace(held, name, err);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(ReadWholeFile("TABLE"), c.after);
    EXPECT_FALSE(fs::exists("elsewhere"));
    FileClose(fresh);
    FileClose(held);
    if (err != 0) FileDelete(name, err);
    EXPECT_EQ(Names(), (std::vector<std::string>{"TABLE"}));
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

// Root may write anyone's file, but the game writes only the player's own.
TEST_F(DosFile, AnotherUsersFileDoesNotOpenForWriting) {
  ASSERT_EQ(chmod(".", 0777), 0);
  for (const bool asNobody : {false, true}) {
    SCOPED_TRACE(asNobody ? "nobody, root's file" : "root, nobody's file");
    WriteFile("f", Pattern(20));
    ASSERT_EQ(chmod("f", 0666), 0);
    if (!asNobody) {
      ASSERT_EQ(chown("f", kNobody, kNoGroup), 0);
    }
    const auto values = InChild(asNobody, [] {
      int16_t handle = 777, err = 0;
      std::vector<int32_t> out;
      FileOpen("f", 2, 0, handle, err);
      out.insert(out.end(), {err, handle});
      FileCreate("f", 0, handle, err);
      out.push_back(err);
      FileOpen("f", 0, 0, handle, err);
      out.push_back(err);
      return out;
    });
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(*values, (std::vector<int32_t>{102, 777, 102, 0}));
    EXPECT_EQ(ReadWholeFile("f"), Pattern(20));
    fs::remove("f");
  }
}

// Handle 2 is the standard error device: lines for the host to show later.
TEST_F(DosFile, TheStandardErrorDeviceKeepsLines) {
  hosts::PosixDisk disk;
  uint16_t moved = 0;
  for (const std::string_view text : {"one\r\n", "two", " halves\r\n", "one\r\n", "\r\n", "three\n"})
    ASSERT_EQ(disk.Write(2, reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint16_t>(text.size()), moved), 0);
  EXPECT_EQ(moved, 6);
  EXPECT_EQ(disk.Problems(), (std::vector<std::string>{"one", "two halves", "three"}));
  uint8_t byte = 0;
  EXPECT_EQ(disk.Read(2, &byte, 1, moved), 6) << "it only takes writes";
}

// A process started without its standard streams: a file never takes their
// numbers, so the game's messages never land in its table.
TEST_F(DosFile, FilesNeverTakeTheStandardStreamsNumbers) {
  WriteFile("f", Pattern(10));
  const auto values = InChild(false, [] {
    close(0);
    close(2);
    hosts::PosixDisk disk;
    int16_t handle = 0;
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

TEST_F(DosFile, RenamesReplacementsAndDeletionsAreToldAtOnce) {
  std::vector<std::string> changed;
  hosts::PosixDisk disk([&](const std::string& name) { changed.push_back(name); });
  WriteFile("TABLE", Pattern(30));
  int16_t held = 0, fresh = 0;
  std::string name;
  ASSERT_EQ(disk.Open("TABLE", 0x02, held), 0);
  ASSERT_EQ(disk.CreateTemporary("", 0, fresh, name), 0);
  ASSERT_EQ(disk.Replace(held, name.c_str()), 0);
  EXPECT_EQ(changed, (std::vector<std::string>{"TABLE"}));
  ASSERT_EQ(disk.Close(fresh), 0);
  ASSERT_EQ(disk.Close(held), 0);
  EXPECT_EQ(changed, (std::vector<std::string>{"TABLE"})) << "nothing written since";
  ASSERT_EQ(disk.Rename("TABLE", "OTHER"), 0);
  ASSERT_EQ(disk.Delete("OTHER"), 0);
  EXPECT_EQ(changed, (std::vector<std::string>{"TABLE", "OTHER", "OTHER"}));
}

}  // namespace
