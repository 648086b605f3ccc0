// One contract for the machine's disks: the same cases run against each
// implementation of pc::Dos (the POSIX disk on a folder of its own, the page's
// folder in memory, and the page's disk shared by tabs), so that a program
// written against pc::Dos sees one disk whatever the host.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hosts/common/posix_disk.h"
#include "hosts/web/folder_disk.h"
#include "hosts/web/shared_disk.h"
#include "pc/dos.h"

namespace {

namespace e = pc::dos_error;
namespace fs = std::filesystem;

// Each disk in a fixture of its own: the disk, a way to put a file in its
// folder from outside, and whether its opens lock as the sharing modes say.
class PosixFolder {
 public:
  static constexpr bool kLocks = true;
  // PosixDisk is given bare names, which the system resolves in the current folder, so the process
  // itself moves into the new folder. The old one is read before the move, for the destructor to
  // go back to.
  PosixFolder() {
    char folder[] = "/tmp/dos_contract_test.XXXXXX";
    EXPECT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
    previous_ = fs::current_path();
    fs::current_path(folder_);
  }
  ~PosixFolder() {
    // Back out first, then delete: folder_ is an absolute path, so it still names the right folder
    // from anywhere.
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }
  pc::Dos& disk() { return disk_; }
  std::vector<std::string> Problems() const { return disk_.Problems(); }
  void Put(const std::string& name, const std::string& bytes, bool read_only) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
    // The permissions are set after the bytes are written, so that the stream opens a file it may
    // still write.
    EXPECT_EQ(chmod(name.c_str(), read_only ? 0444 : 0644), 0);
  }

 private:
  fs::path folder_, previous_;
  hosts::PosixDisk disk_;
};

class PageFolder {
 public:
  static constexpr bool kLocks = false;  // the shared disk's business
  pc::Dos& disk() { return disk_; }
  std::vector<std::string> Problems() const { return disk_.Problems(); }
  // SetFiles takes the whole folder, so the present files are fetched, one entry is added or
  // replaced, and all of them are handed back. Setting a map with just the new file would drop the
  // files put there before.
  void Put(const std::string& name, const std::string& bytes, bool read_only) {
    hosts::web::FolderFiles files = disk_.Files();
    files[name] = {bytes, read_only};
    disk_.SetFiles(files);
  }

 private:
  hosts::web::FolderDisk disk_;
};

// One tab of a browser: locks and a storage of its own.
class OneTab final : public hosts::web::TabStore {
 public:
  // Two locks on one name go together when both are shared; an exclusive one, held or asked for,
  // refuses the other. With "A" held shared, a second shared lock gets the next number and an
  // exclusive one gets 0. As 0 means refused, the numbers start at 1.
  int Lock(const std::string& name, bool exclusive) override {
    for (const auto& [id, held] : locks_)
      if (held.first == name && (held.second || exclusive)) return 0;
    locks_[next_] = {name, exclusive};
    return next_++;
  }
  void Unlock(int id) override { locks_.erase(id); }
  bool Load(hosts::web::FolderFiles* files) override {
    *files = stored;
    return true;
  }
  void Save(const hosts::web::FolderFiles& files) override { stored = files; }

  // Public, so that SharedFolder can plant a file here without going through the disk under test.
  hosts::web::FolderFiles stored;

 private:
  std::map<int, std::pair<std::string, bool>> locks_;
  int next_ = 1;
};

class SharedFolder {
 public:
  static constexpr bool kLocks = true;
  pc::Dos& disk() { return *disk_; }
  std::vector<std::string> Problems() const { return disk_->Problems(); }
  // Into the storage, which the disk reads before an open while it holds none.
  void Put(const std::string& name, const std::string& bytes, bool read_only) {
    tab_.stored[name] = {bytes, read_only};
  }

 private:
  // Declared before disk_, which is built on it: members are made in this order and destroyed in
  // reverse, so the store outlives the disk that calls it.
  OneTab tab_;
  std::unique_ptr<hosts::web::SharedDisk> disk_ = std::make_unique<hosts::web::SharedDisk>(tab_);
};

// The cases are written once and compiled for each folder type. They reach the disk and the
// helpers through this->, which the language needs for members of a base class that depends on the
// template's parameter.
template <typename Folder>
class DosContract : public ::testing::Test {
 protected:
  pc::Dos& d() { return folder_.disk(); }

  // Gives the disk's error, or 0 when every byte moved. A disk that reports success yet moves
  // fewer bytes gives -1, so a short write cannot pass for a good one.
  int16_t Write(int16_t handle, const std::string& bytes) {
    uint16_t moved = 0;
    const int16_t err = d().Write(handle, reinterpret_cast<const uint8_t*>(bytes.data()),
                                  static_cast<uint16_t>(bytes.size()), moved);
    return err != 0 ? err : (moved == bytes.size() ? 0 : -1);
  }
  // One call with room for 600 bytes. The longest file in these cases is 512 bytes, so a single
  // read from the start gives the whole of it, and a read at the end gives an empty string.
  std::string Read(int16_t handle) {
    uint8_t buffer[600] = {};
    uint16_t moved = 0;
    EXPECT_EQ(d().Read(handle, buffer, sizeof buffer, moved), 0);
    return std::string(reinterpret_cast<char*>(buffer), moved);
  }
  int16_t Rewrite(int16_t handle, const std::string& bytes) {
    return d().Rewrite(handle, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint16_t>(bytes.size()));
  }
  // The whole file as an open for reading that locks nothing sees it.
  std::optional<std::string> Content(const char* name) {
    // Any failure to open gives nullopt, which a test can tell from the empty string of a file
    // that is there but has no bytes.
    int16_t handle = 0;
    if (d().Open(name, 0x40, handle) != 0) return std::nullopt;
    std::string all = Read(handle);
    EXPECT_EQ(d().Close(handle), 0);
    return all;
  }

  Folder folder_;
};

using Disks = ::testing::Types<PosixFolder, PageFolder, SharedFolder>;
class DiskNames {
 public:
  template <typename T>
  static std::string GetName(int) {
    // The last return serves any type not named above it, so a disk added to Disks needs a line
    // here to be reported under its own name.
    if (std::is_same_v<T, PosixFolder>) return "PosixDisk";
    if (std::is_same_v<T, PageFolder>) return "FolderDisk";
    return "SharedDisk";
  }
};
TYPED_TEST_SUITE(DosContract, Disks, DiskNames);

TYPED_TEST(DosContract, OpensAsDosDid) {
  this->folder_.Put("TALVEN.HGH", "table", false);
  this->folder_.Put("LOCKED", "mine", true);
  // The low four bits of a mode are the access and the next ones the sharing: 0x42 is read and
  // write, deny none. Access 3 (0x03) and sharing 5 (0x52) do not exist and are refused although
  // the file is there. A missing folder gives another error than a missing file.
  const struct {
    const char* name;
    uint8_t mode;
    int16_t err;
  } cases[] = {
      {"TALVEN.HGH", 0x00, 0},
      {"TALVEN.HGH", 0x42, 0},
      {"./TALVEN.HGH", 0x02, 0},
      {"MISSING", 0x00, e::kFileNotFound},
      {"", 0x00, e::kFileNotFound},
      {"sub/TALVEN.HGH", 0x00, e::kPathNotFound},
      {"TALVEN.HGH", 0x03, e::kInvalidAccess},
      {"TALVEN.HGH", 0x52, e::kInvalidAccess},
      {"LOCKED", 0x00, 0},
      {"LOCKED", 0x01, e::kAccessDenied},
      {"LOCKED", 0x02, e::kAccessDenied},
  };
  for (const auto& c : cases) {
    // A number no disk hands out, so the check after a failed open can tell that the handle was
    // not touched.
    int16_t handle = -99;
    EXPECT_EQ(this->d().Open(c.name, c.mode, handle), c.err) << c.name << " mode " << int{c.mode};
    if (c.err == 0) {
      EXPECT_GT(handle, pc::kStandardError) << "never a standard device's handle";
      EXPECT_EQ(this->Read(handle), std::string(c.name) == "LOCKED" ? "mine" : "table");
      EXPECT_EQ(this->d().Close(handle), 0);
    } else {
      EXPECT_EQ(handle, -99) << c.name << ": a failed open leaves the handle";
    }
  }
}

TYPED_TEST(DosContract, ReadsWritesSeeksAndTruncatesAsDosDid) {
  int16_t h = 0;
  ASSERT_EQ(this->d().Create("T", 0, h), 0);
  EXPECT_EQ(this->Write(h, "0123456789"), 0);
  int32_t at = 0;
  EXPECT_EQ(this->d().Seek(h, 4, pc::SeekFrom::kStart, at), 0);
  EXPECT_EQ(at, 4);
  EXPECT_EQ(this->Read(h), "456789");
  EXPECT_EQ(this->Read(h), "") << "at the end";
  // From here the file goes from 10 bytes to 7 and back to 10. Three before the end is offset 7;
  // the empty write cuts the file there; two further is offset 9, past the end; the "x" written
  // there leaves offsets 7 and 8 as zero bytes.
  EXPECT_EQ(this->d().Seek(h, -3, pc::SeekFrom::kEnd, at), 0);
  EXPECT_EQ(at, 7);
  EXPECT_EQ(this->Write(h, ""), 0) << "a write of nothing makes the position the length";
  EXPECT_EQ(this->d().Seek(h, 2, pc::SeekFrom::kCurrent, at), 0);
  EXPECT_EQ(at, 9);
  EXPECT_EQ(this->Write(h, "x"), 0) << "a gap is filled with zero bytes";
  EXPECT_EQ(this->d().Seek(h, -1, pc::SeekFrom::kStart, at), e::kInvalidAccess);
  EXPECT_EQ(this->d().Commit(h), 0);
  EXPECT_EQ(this->d().Close(h), 0);
  // The length 10 is spelled out because the text holds zero bytes, at the first of which a plain
  // literal would end.
  EXPECT_EQ(this->Content("T"), std::string("0123456\0\0x", 10));

  int16_t reader = 0;
  ASSERT_EQ(this->d().Open("T", 0x00, reader), 0);
  EXPECT_EQ(this->Write(reader, "y"), e::kInvalidHandle) << "a handle open for reading only";
  EXPECT_EQ(this->d().Close(reader), 0);
  uint16_t moved = 0;
  uint8_t byte = 0;
  // The number of the closed handle is kept and tried on each call in turn. All must refuse it
  // alike, and no new file is opened in between that could take the number over.
  EXPECT_EQ(this->d().Close(reader), e::kInvalidHandle) << "a handle closes once";
  EXPECT_EQ(this->d().Read(reader, &byte, 1, moved), e::kInvalidHandle);
  EXPECT_EQ(this->d().Seek(reader, 0, pc::SeekFrom::kStart, at), e::kInvalidHandle);
  EXPECT_EQ(this->d().Commit(reader), e::kInvalidHandle);
  EXPECT_EQ(this->Rewrite(reader, "x"), e::kInvalidHandle);
}

TYPED_TEST(DosContract, CreatesEmptiesAndKeepsReadOnlyFiles) {
  this->folder_.Put("OLD", "old content", false);
  this->folder_.Put("KEEP", "kept", true);
  int16_t h = 0;
  ASSERT_EQ(this->d().Create("OLD", 0, h), 0);
  EXPECT_EQ(this->Read(h), "") << "emptied";
  EXPECT_EQ(this->d().Close(h), 0);
  // Unlike a failed open, which leaves the handle alone, a failed create overwrites it. The
  // content is read back afterwards because a create that emptied the file before it was refused
  // would give the same error.
  EXPECT_EQ(this->d().Create("KEEP", 0, h), e::kAccessDenied);
  EXPECT_EQ(h, e::kAccessDenied) << "a failed create gives its error as the handle";
  EXPECT_EQ(this->Content("KEEP"), "kept");
  EXPECT_EQ(this->d().Create("sub/NEW", 0, h), e::kPathNotFound);
  // Made read-only, yet written through the handle that made it.
  ASSERT_EQ(this->d().Create("RO", 1, h), 0);
  EXPECT_EQ(this->Write(h, "ro"), 0);
  EXPECT_EQ(this->d().Close(h), 0);
  EXPECT_EQ(this->d().Open("RO", 0x02, h), e::kAccessDenied);
  EXPECT_EQ(this->Content("RO"), "ro");
}

TYPED_TEST(DosContract, RenamesNeverReplaceAndHandlesKeepTheirFiles) {
  this->folder_.Put("TALVEN.HGH", "old table", false);
  int16_t held = 0, fresh = 0;
  std::string name;
  // Held open across the whole case: the same handle must read the old table after the refused
  // rename, and again after its name is deleted.
  ASSERT_EQ(this->d().Open("TALVEN.HGH", 0x02, held), 0);
  ASSERT_EQ(this->d().CreateTemporary("", 0, fresh, name), 0);
  EXPECT_EQ(this->Write(fresh, "new table"), 0);
  EXPECT_EQ(this->d().Commit(fresh), 0);
  EXPECT_EQ(this->d().Rename(name.c_str(), "TALVEN.HGH"), e::kFileExists) << "a rename replaces nothing";
  EXPECT_EQ(this->Read(held), "old table");
  EXPECT_EQ(this->d().Rename(name.c_str(), "OTHER.HGH"), 0);
  EXPECT_EQ(this->d().Close(fresh), 0);
  EXPECT_EQ(this->Content("OTHER.HGH"), "new table");
  EXPECT_EQ(this->Content(name.c_str()), std::nullopt) << "the temporary name is gone";
  // A deleted file is still read through its handle.
  EXPECT_EQ(this->d().Delete("TALVEN.HGH"), 0);
  EXPECT_EQ(this->d().Delete("TALVEN.HGH"), e::kFileNotFound);
  int32_t at = 0;
  EXPECT_EQ(this->d().Seek(held, 0, pc::SeekFrom::kStart, at), 0);
  EXPECT_EQ(this->Read(held), "old table");
  EXPECT_EQ(this->d().Close(held), 0);
  // Closing the last handle must not bring the deleted name back.
  EXPECT_EQ(this->Content("TALVEN.HGH"), std::nullopt);
  EXPECT_EQ(this->d().Rename("MISSING", "X"), e::kFileNotFound);
  EXPECT_EQ(this->d().Rename("OTHER.HGH", "sub/X"), e::kPathNotFound);
  EXPECT_EQ(this->d().CreateTemporary("sub", 0, fresh, name), e::kPathNotFound);
  // A temporary file that never gets a name leaves none.
  ASSERT_EQ(this->d().CreateTemporary("", 0, fresh, name), 0);
  // Deleting by the temporary name while the handle is open is how a program gives the file up;
  // the close after it must then leave nothing behind.
  EXPECT_EQ(this->d().Delete(name.c_str()), 0);
  EXPECT_EQ(this->d().Close(fresh), 0);
  EXPECT_EQ(this->Content(name.c_str()), std::nullopt);
}

TYPED_TEST(DosContract, RewriteIsWholeAndOnlyOnTheFileHeld) {
  this->folder_.Put("TALVEN.HGH", "0123456789", false);
  this->folder_.Put("RO", "ro", true);
  int16_t held = 0;
  ASSERT_EQ(this->d().Open("TALVEN.HGH", 0x02, held), 0);
  int32_t at = 0;
  // The position is moved to 7 to show that a rewrite starts at offset 0 wherever the handle
  // stands. "abc" replaces "012", and the read that follows goes on from 7 and gives "789".
  ASSERT_EQ(this->d().Seek(held, 7, pc::SeekFrom::kStart, at), 0);
  EXPECT_EQ(this->Rewrite(held, "abc"), 0);
  EXPECT_EQ(this->Content("TALVEN.HGH"), "abc3456789") << "the bytes after stay";
  EXPECT_EQ(this->Read(held), "789") << "the handle's position is kept";
  EXPECT_EQ(this->Rewrite(held, std::string(513, 'x')), e::kInvalidAccess) << "more than a sector";
  // 512 bytes is the most a rewrite takes, and it may lengthen the file: here from 10 bytes to
  // 512.
  EXPECT_EQ(this->Rewrite(held, std::string(512, 'y')), 0);
  EXPECT_EQ(this->Content("TALVEN.HGH"), std::string(512, 'y')) << "a longer file";
  ASSERT_EQ(this->d().Seek(held, 0, pc::SeekFrom::kStart, at), 0);
  EXPECT_EQ(this->Read(held), std::string(512, 'y')) << "the handle reads what the name stands for";

  // A name that is gone is given again; one that stands for another file is left alone.
  EXPECT_EQ(this->d().Delete("TALVEN.HGH"), 0);
  EXPECT_EQ(this->Rewrite(held, "back"), 0);
  // The comparison stops after four bytes, so the contract leaves open what follows them in a file
  // whose name was given again.
  EXPECT_EQ(this->Content("TALVEN.HGH").value_or("").substr(0, 4), "back");
  EXPECT_EQ(this->d().Close(held), 0);
  // Held without a lock (deny none), so that another file can take the name.
  ASSERT_EQ(this->d().Open("TALVEN.HGH", 0x42, held), 0);
  EXPECT_EQ(this->d().Delete("TALVEN.HGH"), 0);
  int16_t made = 0;
  ASSERT_EQ(this->d().Create("TALVEN.HGH", 0, made), 0);
  EXPECT_EQ(this->Rewrite(held, "mine"), e::kReplaced);
  EXPECT_EQ(this->d().Close(made), 0);
  // The file that took the name stays empty: a refused rewrite may not put its bytes there.
  EXPECT_EQ(this->Content("TALVEN.HGH"), "");
  EXPECT_EQ(this->d().Close(held), 0);

  int16_t reader = 0;
  ASSERT_EQ(this->d().Open("RO", 0x00, reader), 0);
  // The same handle gives another error here than for Write, which answers kInvalidHandle.
  EXPECT_EQ(this->Rewrite(reader, "x"), e::kAccessDenied) << "a handle open for reading only";
  EXPECT_EQ(this->d().Close(reader), 0);
  EXPECT_EQ(this->Content("RO"), "ro");
}

// Which second open of the same file the first one's sharing mode refuses
// (32), on the disks that keep sharing modes.
TYPED_TEST(DosContract, SharingModesRefuseASecondOpen) {
  this->folder_.Put("TALVEN.HGH", "table", false);
  // Sharing 0 and 1 take the file alone, 2 and 3 take it together with others of their kind, and 4
  // takes no lock and meets none. So 0x20 then 0x30 passes, 0x20 then 0x10 is refused, and 0x12
  // then 0x40 passes.
  const struct {
    uint8_t first, second;
    bool refused;
  } cases[] = {
      {0x02, 0x02, true}, {0x12, 0x00, true},  {0x12, 0x20, true},  {0x12, 0x40, false}, {0x20, 0x30, false},
      {0x20, 0x10, true}, {0x30, 0x20, false}, {0x40, 0x12, false}, {0x40, 0x40, false}, {0x00, 0x42, false},
  };
  for (const auto& c : cases) {
    int16_t first = 0, second = 0;
    ASSERT_EQ(this->d().Open("TALVEN.HGH", c.first, first), 0);
    const int16_t err = this->d().Open("TALVEN.HGH", c.second, second);
    // A disk without locks runs the same rows and must let every second open through, so the
    // expected error depends on the type as well as on the row.
    EXPECT_EQ(err, c.refused && TypeParam::kLocks ? e::kSharingViolation : 0)
        << "first " << int{c.first} << ", then " << int{c.second};
    if (err == 0) {
      EXPECT_EQ(this->d().Close(second), 0);
    }
    EXPECT_EQ(this->d().Close(first), 0);
  }
}

TYPED_TEST(DosContract, TheStandardErrorDeviceKeepsLines) {
  // The pieces show the rules for lines: "two" waits until " halves" ends it, a line already kept
  // is not kept again, an empty line is dropped, and "\n" ends a line as well as "\r\n" does. The
  // six writes thus leave three lines.
  for (const std::string text : {"one\r\n", "two", " halves\r\n", "one\r\n", "\r\n", "three\n"}) {
    uint16_t moved = 0;
    ASSERT_EQ(this->d().Write(pc::kStandardError, reinterpret_cast<const uint8_t*>(text.data()),
                              static_cast<uint16_t>(text.size()), moved),
              0);
    EXPECT_EQ(moved, text.size());
  }
  EXPECT_EQ(this->folder_.Problems(), (std::vector<std::string>{"one", "two halves", "three"}));
  uint8_t byte = 0;
  uint16_t moved = 0;
  EXPECT_EQ(this->d().Read(pc::kStandardError, &byte, 1, moved), e::kInvalidHandle) << "it only takes writes";
}

}  // namespace
