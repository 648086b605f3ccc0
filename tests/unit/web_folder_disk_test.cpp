/*
 * Drives a folder of files through DOS-style calls and compares the error codes, the contents and
 * the names passed to its change callback. A file is reached in two ways: by handle, which carries
 * a position and access rights, and by name through Files(), which shows what the folder holds at
 * that moment. The two can part, since a handle keeps its file after the name is deleted. No state
 * passes between tests, as the disks are locals. The last test covers the byte form of a folder,
 * which needs no disk.
 */
#include "hosts/web/folder_disk.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace e = pc::dos_error;
using hosts::web::FolderDisk;
using hosts::web::FolderFiles;

// The callback captures this, so a copied or moved Disk would still report into the old object;
// keep it a local that stays where it was built.
struct Disk {
  Disk() : disk([this](const std::string& name) { changed.push_back(name); }) {}

  // Folds a short write into -1, so 0 means that all the bytes were taken. The count is 16 bits
  // wide, so the text must stay under 65536 bytes.
  int16_t Write(int16_t handle, const std::string& bytes) {
    uint16_t moved = 0;
    const int16_t err = disk.Write(handle, reinterpret_cast<const uint8_t*>(bytes.data()),
                                   static_cast<uint16_t>(bytes.size()), moved);
    return err != 0 ? err : (moved == bytes.size() ? 0 : -1);
  }
  // Reads from the handle's position and moves it, at most 256 bytes a call. The string is built
  // from the count moved, so zero bytes inside the file survive.
  std::string Read(int16_t handle) {
    uint8_t buffer[256] = {};
    uint16_t moved = 0;
    EXPECT_EQ(disk.Read(handle, buffer, sizeof buffer, moved), 0);
    return std::string(reinterpret_cast<char*>(buffer), moved);
  }
  // Looks the file up by name, leaving handles and their positions alone. "(none)" tells a missing
  // file from an empty one, which gives "".
  std::string Content(const std::string& name) {
    const FolderFiles files = disk.Files();
    const auto it = files.find(name);
    return it == files.end() ? "(none)" : it->second.bytes;
  }

  // Must stay declared before disk: members are built in order and destroyed in reverse, so the
  // list outlives the disk whose callback appends to it.
  std::vector<std::string> changed;
  FolderDisk disk;
};

// The mode holds the access in its low bits and the sharing mode in bits 4-6. 0x42 is access 2
// with sharing 4 and passes; 0x52 asks for sharing 5 and 0x03 for access 3, and both are refused.
// A leading "./" is the folder itself, while the other names with a slash or backslash give a path
// error, not a missing file.
TEST(WebFolderDisk, OpensAsThePosixDiskDoes) {
  Disk d;
  d.disk.SetFiles({{"TALVEN.HGH", {"table", false}}, {"LOCKED", {"mine", true}}});
  struct Case {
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
      {"/TALVEN.HGH", 0x00, e::kPathNotFound},
      {"a\\b", 0x00, e::kPathNotFound},
      {"TALVEN.HGH", 0x03, e::kInvalidAccess},
      {"TALVEN.HGH", 0x52, e::kInvalidAccess},
      {"LOCKED", 0x00, 0},
      {"LOCKED", 0x01, e::kAccessDenied},
      {"LOCKED", 0x02, e::kAccessDenied},
  };
  for (const Case& c : cases) {
    int16_t handle = 0;
    EXPECT_EQ(d.disk.Open(c.name, c.mode, handle), c.err) << c.name << " mode " << int{c.mode};
    if (c.err == 0) {
      EXPECT_GE(handle, 5) << "handles start after the standard devices";
      EXPECT_EQ(d.disk.Close(handle), 0);
    }
  }
  EXPECT_TRUE(d.changed.empty()) << "opening alone changes nothing";
}

TEST(WebFolderDisk, ReadsWritesSeeksAndTruncatesAsDosDid) {
  Disk d;
  int16_t h = 0;
  ASSERT_EQ(d.disk.Create("T", 0, h), 0);
  EXPECT_EQ(d.Write(h, "0123456789"), 0);
  int32_t at = 0;
  EXPECT_EQ(d.disk.Seek(h, 4, pc::SeekFrom::kStart, at), 0);
  EXPECT_EQ(at, 4);
  EXPECT_EQ(d.Read(h), "456789");
  // The read above left the position at 10, the length; three back from the end is 7.
  EXPECT_EQ(d.disk.Seek(h, -3, pc::SeekFrom::kEnd, at), 0);
  EXPECT_EQ(at, 7);
  // Cuts the file from 10 bytes to 7, leaving "0123456".
  EXPECT_EQ(d.Write(h, ""), 0) << "a write of nothing makes the position the length";
  // From 7 to 9, two past the new end. Seeking there is allowed and does not lengthen the file;
  // the write that follows does, filling bytes 7 and 8 with zeros and putting the x at 9.
  EXPECT_EQ(d.disk.Seek(h, 2, pc::SeekFrom::kCurrent, at), 0);
  EXPECT_EQ(d.Write(h, "x"), 0) << "a gap is filled with zero bytes";
  EXPECT_EQ(d.disk.Seek(h, -1, pc::SeekFrom::kStart, at), e::kInvalidAccess);
  EXPECT_TRUE(d.changed.empty()) << "told when the handle closes";
  EXPECT_EQ(d.disk.Close(h), 0);
  // The length 10 is given because the text holds zero bytes, at the first of which a plain
  // literal would end.
  EXPECT_EQ(d.Content("T"), std::string("0123456\0\0x", 10));
  EXPECT_EQ(d.changed, std::vector<std::string>{"T"});

  int16_t reader = 0;
  ASSERT_EQ(d.disk.Open("T", 0x00, reader), 0);
  uint16_t moved = 0;
  // Writing through a handle opened for reading gives the invalid handle error, not access denied.
  EXPECT_EQ(d.disk.Write(reader, reinterpret_cast<const uint8_t*>("y"), 1, moved), e::kInvalidHandle);
  EXPECT_EQ(d.disk.Close(reader), 0);
  EXPECT_EQ(d.disk.Close(reader), e::kInvalidHandle);
  EXPECT_EQ(d.disk.Read(99, nullptr, 0, moved), e::kInvalidHandle);

  int16_t big = 0;
  ASSERT_EQ(d.disk.Create("BIG", 0, big), 0);
  // A seek to the size limit itself succeeds; the one byte written there would make the file one
  // too long, so it is the write that fails.
  EXPECT_EQ(d.disk.Seek(big, static_cast<int32_t>(FolderDisk::kMaxFileBytes), pc::SeekFrom::kStart, at), 0);
  EXPECT_EQ(d.Write(big, "z"), e::kDiskFull);
}

TEST(WebFolderDisk, CreatesEmptiesAndKeepsReadOnlyFiles) {
  Disk d;
  d.disk.SetFiles({{"OLD", {"old content", false}}, {"KEEP", {"kept", true}}});
  int16_t h = 0;
  ASSERT_EQ(d.disk.Create("OLD", 0, h), 0);
  // The old content goes when the file is created, not when the handle closes.
  EXPECT_EQ(d.Content("OLD"), "");
  EXPECT_EQ(d.disk.Close(h), 0);
  EXPECT_EQ(d.disk.Create("KEEP", 0, h), e::kAccessDenied);
  EXPECT_EQ(h, e::kAccessDenied) << "a failed create gives its error as the handle";
  EXPECT_EQ(d.Content("KEEP"), "kept");
  EXPECT_EQ(d.disk.Create("dir/NEW", 0, h), e::kPathNotFound);
  // Made read-only, yet written through the handle that made it.
  ASSERT_EQ(d.disk.Create("RO", 1, h), 0);
  EXPECT_EQ(d.Write(h, "ro"), 0);
  EXPECT_EQ(d.disk.Close(h), 0);
  // The read-only mark binds later opens for writing, not the handle that made the file.
  EXPECT_EQ(d.disk.Open("RO", 0x02, h), e::kAccessDenied);
  EXPECT_TRUE(d.disk.Files().at("RO").read_only);
}

TEST(WebFolderDisk, RenamesAndDeletesWhileHandlesHoldTheirFiles) {
  Disk d;
  d.disk.SetFiles({{"TALVEN.HGH", {"old table", false}}});
  int16_t held = 0, fresh = 0;
  std::string name;
  ASSERT_EQ(d.disk.Open("TALVEN.HGH", 0x02, held), 0);
  ASSERT_EQ(d.disk.CreateTemporary("", 0, fresh, name), 0);
  // Eight characters and ".TMP" make 12; an empty directory adds no prefix.
  EXPECT_EQ(name.size(), 12u);
  EXPECT_EQ(name.substr(8), ".TMP");
  EXPECT_EQ(d.Write(fresh, "new table"), 0);
  EXPECT_EQ(d.disk.Commit(fresh), 0);
  EXPECT_EQ(d.disk.Rename(name.c_str(), "TALVEN.HGH"), e::kFileExists) << "a rename replaces nothing";
  // The file is renamed while its handle is still open.
  EXPECT_EQ(d.disk.Rename(name.c_str(), "OTHER.HGH"), 0);
  EXPECT_EQ(d.Content("OTHER.HGH"), "new table");
  EXPECT_EQ(d.Content(name), "(none)");
  // A deleted file is still read through its handle.
  EXPECT_EQ(d.disk.Delete("TALVEN.HGH"), 0);
  EXPECT_EQ(d.disk.Delete("TALVEN.HGH"), e::kFileNotFound);
  // Nothing was read through this handle before, so its position is still 0 and the whole text
  // comes back.
  EXPECT_EQ(d.Read(held), "old table");
  EXPECT_EQ(d.disk.Rename("MISSING", "X"), e::kFileNotFound);
  EXPECT_EQ(d.disk.Rename("OTHER.HGH", "sub/X"), e::kPathNotFound);
  int16_t other = 0;
  std::string other_name;
  EXPECT_EQ(d.disk.CreateTemporary("sub", 0, other, other_name), e::kPathNotFound);
  ASSERT_EQ(d.disk.CreateTemporary(".", 0, other, other_name), 0);
  // The directory given is kept in the returned name, so the name can be passed straight to other
  // calls.
  EXPECT_EQ(other_name.substr(0, 2), "./");
}

TEST(WebFolderDisk, RewriteIsInPlaceAndOnlyOnTheFileHeld) {
  Disk d;
  d.disk.SetFiles({{"TALVEN.HGH", {"0123456789", false}}, {"RO", {"ro", true}}});
  int16_t held = 0;
  ASSERT_EQ(d.disk.Open("TALVEN.HGH", 0x02, held), 0);
  int32_t at = 0;
  // Position 7 shows two things below: Rewrite writes at the start of the file wherever the handle
  // stands, and the next read still begins at 7, giving "789".
  ASSERT_EQ(d.disk.Seek(held, 7, pc::SeekFrom::kStart, at), 0);
  EXPECT_EQ(d.disk.Rewrite(held, reinterpret_cast<const uint8_t*>("abc"), 3), 0);
  EXPECT_EQ(d.Content("TALVEN.HGH"), "abc3456789") << "the bytes after stay";
  EXPECT_EQ(d.changed, std::vector<std::string>{"TALVEN.HGH"}) << "told at once";
  EXPECT_EQ(d.Read(held), "789") << "the handle's position is kept";
  // One byte over the most that a single Rewrite takes. The refused call must change nothing.
  const std::string sector(FolderDisk::kSectorBytes + 1, 'x');
  EXPECT_EQ(d.disk.Rewrite(held, reinterpret_cast<const uint8_t*>(sector.data()), static_cast<uint16_t>(sector.size())),
            e::kInvalidAccess);
  EXPECT_EQ(d.disk.Rewrite(held, reinterpret_cast<const uint8_t*>(sector.data()), FolderDisk::kSectorBytes), 0);
  // Dropping one of the identical characters leaves exactly kSectorBytes of them, the whole file
  // now that the rewrite has passed its old end.
  EXPECT_EQ(d.Content("TALVEN.HGH"), sector.substr(1)) << "a longer file";

  // A name that is gone is given again; one that stands for another file is left alone.
  EXPECT_EQ(d.disk.Delete("TALVEN.HGH"), 0);
  EXPECT_EQ(d.disk.Rewrite(held, reinterpret_cast<const uint8_t*>("back"), 4), 0);
  // Only four bytes are compared, since the rest of the sector written before still follows them.
  EXPECT_EQ(d.Content("TALVEN.HGH").substr(0, 4), "back");
  EXPECT_EQ(d.disk.Delete("TALVEN.HGH"), 0);
  int16_t made = 0;
  ASSERT_EQ(d.disk.Create("TALVEN.HGH", 0, made), 0);
  // The name now belongs to the file just created, while held still refers to the deleted one.
  // Writing by name here would overwrite someone else's file.
  EXPECT_EQ(d.disk.Rewrite(held, reinterpret_cast<const uint8_t*>("mine"), 4), e::kReplaced);
  EXPECT_EQ(d.Content("TALVEN.HGH"), "");

  int16_t reader = 0;
  ASSERT_EQ(d.disk.Open("RO", 0x00, reader), 0);
  EXPECT_EQ(d.disk.Rewrite(reader, reinterpret_cast<const uint8_t*>("x"), 1), e::kAccessDenied);
  EXPECT_EQ(d.disk.Rewrite(99, reinterpret_cast<const uint8_t*>("x"), 1), e::kInvalidHandle);
}

TEST(WebFolderDisk, TooManyOpenFilesAndTheStandardError) {
  Disk d;
  d.disk.SetFiles({{"F", {"f", false}}});
  std::vector<int16_t> handles;
  for (int i = 0; i < FolderDisk::kMaxHandles; ++i) {
    int16_t h = 0;
    ASSERT_EQ(d.disk.Open("F", 0x00, h), 0);
    handles.push_back(h);
  }
  // Each open takes a handle of its own, even for the same file, so the table is now full.
  int16_t h = 0;
  EXPECT_EQ(d.disk.Open("F", 0x00, h), e::kTooManyOpenFiles);
  for (int16_t open : handles) EXPECT_EQ(d.disk.Close(open), 0);

  // Line ends, \r\n or \n, are dropped before comparing, so the first and third texts count as one
  // problem, listed once at its first place. The last has no line end and is listed too.
  for (const char* line : {"first problem\r\n", "second\n", "first problem\n", "third"}) {
    uint16_t moved = 0;
    const std::string text = line;
    EXPECT_EQ(d.disk.Write(pc::kStandardError, reinterpret_cast<const uint8_t*>(text.data()),
                           static_cast<uint16_t>(text.size()), moved),
              0);
  }
  EXPECT_EQ(d.disk.Problems(), (std::vector<std::string>{"first problem", "second", "third"}));
}

TEST(WebFolderDisk, TheStoredFormKeepsEveryByteAndRefusesWhatItDidNotWrite) {
  // The length 5 keeps the zero byte, and the split literal stops the c from being read as a
  // further hex digit of \xff.
  FolderFiles files{{"TALVEN.HGH",
                     {std::string("ab\0\xff"
                                  "c",
                                  5),
                      false}},
                    {"RO", {"", true}}};
  FolderFiles back;
  ASSERT_TRUE(hosts::web::FolderFromBytes(hosts::web::FolderBytes(files), &back));
  EXPECT_EQ(back, files);
  // An empty folder has a stored form of its own, as an empty string is refused below. Reading it
  // clears what back held, so the result replaces and does not add.
  ASSERT_TRUE(hosts::web::FolderFromBytes(hosts::web::FolderBytes({}), &back));
  EXPECT_TRUE(back.empty());

  const std::string good = hosts::web::FolderBytes(files);
  back = files;
  // Among the refused: one byte missing, one byte too many, and a name with a slash, which the
  // folder could not open.
  for (const std::string& bad : {std::string(), std::string("\x02", 1), good.substr(0, good.size() - 1), good + "x",
                                 std::string("\x01\x00\x01\x00", 4) + "a/b" + std::string(4, '\0'),
                                 std::string("\x01\x05\x01\x00", 4) + "a" + std::string(4, '\0')}) {
    EXPECT_FALSE(hosts::web::FolderFromBytes(bad, &back)) << bad.size() << " bytes";
    EXPECT_EQ(back, files) << "left as it was";
  }
}

}  // namespace
