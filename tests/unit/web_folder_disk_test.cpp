/*
 * Drives FolderDisk through calls that return 0 or an error code and hand their results back
 * through reference arguments. Tests of the disk each build their own Disk, load it with SetFiles
 * where they need files, and work through the handles it gives; names the disk reports as changed
 * collect in a list whose order is checked. The last test needs no disk: it sends a set of files
 * through FolderBytes and back through FolderFromBytes.
 */
#include "hosts/web/folder_disk.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace e = pc::dos_error;
using hosts::web::FolderDisk;
using hosts::web::FolderFiles;

// The callback holds this, so a copied or moved Disk would go on reporting into the old object's
// list; keep each one where it was built.
struct Disk {
  Disk() : disk([this](const std::string& name) { changed.push_back(name); }) {}

  int16_t Write(int16_t handle, const std::string& bytes) {
    uint16_t moved = 0;
    const int16_t err = disk.Write(handle, reinterpret_cast<const uint8_t*>(bytes.data()),
                                   static_cast<uint16_t>(bytes.size()), moved);
    // A short write that the disk calls a success becomes -1, so a test that expects 0 also checks
    // that every byte was taken.
    return err != 0 ? err : (moved == bytes.size() ? 0 : -1);
  }
  std::string Read(int16_t handle) {
    uint8_t buffer[256] = {};
    uint16_t moved = 0;
    EXPECT_EQ(disk.Read(handle, buffer, sizeof buffer, moved), 0);
    return std::string(reinterpret_cast<char*>(buffer), moved);
  }
  std::string Content(const std::string& name) {
    const FolderFiles files = disk.Files();
    const auto it = files.find(name);
    // The marker keeps a missing file apart from an empty one, which gives an empty string.
    return it == files.end() ? "(none)" : it->second.bytes;
  }

  // Declared before disk because members are built in this order and destroyed in reverse, so the
  // list exists for as long as the disk can call back.
  std::vector<std::string> changed;
  FolderDisk disk;
};

// What every disk does is in dos_contract_test.cpp; here what only the page's
// folder does: one folder and no other, handles from 5 as DOS gave them, a
// file's limit, and each change told to the storage's keeper.
TEST(WebFolderDisk, OneFolderHandlesFrom5AndALimitOfItsOwn) {
  Disk d;
  d.disk.SetFiles({{"TALVEN.HGH", {"table", false}}});
  for (const char* name : {"/TALVEN.HGH", "a\\b", "../TALVEN.HGH", "sub/TALVEN.HGH"}) {
    int16_t handle = 0;
    EXPECT_EQ(d.disk.Open(name, 0x00, handle), e::kPathNotFound) << name;
  }
  int16_t h = 0;
  ASSERT_EQ(d.disk.Open("TALVEN.HGH", 0x00, h), 0);
  EXPECT_EQ(h, 5) << "after the standard devices";
  EXPECT_EQ(d.disk.Close(h), 0);
  int32_t at = 0;
  ASSERT_EQ(d.disk.Create("BIG", 0, h), 0);
  // Seeking to the limit itself succeeds; the error comes from the write, whose single byte would
  // end at kMaxFileBytes + 1.
  EXPECT_EQ(d.disk.Seek(h, static_cast<int32_t>(FolderDisk::kMaxFileBytes), pc::SeekFrom::kStart, at), 0);
  EXPECT_EQ(d.Write(h, "z"), e::kDiskFull);
  EXPECT_EQ(d.disk.Close(h), 0);
  std::string name;
  ASSERT_EQ(d.disk.CreateTemporary(".", 0, h, name), 0);
  // "./" takes 2 characters, the generated part 8 and ".TMP" 4, which makes 14 and puts the
  // extension at index 10.
  EXPECT_EQ(name.size(), 14u);
  EXPECT_EQ(name.substr(0, 2), "./");
  EXPECT_EQ(name.substr(10), ".TMP");
  EXPECT_EQ(d.disk.Close(h), 0);
}

TEST(WebFolderDisk, EachChangeIsToldWhenItIsMade) {
  Disk d;
  d.disk.SetFiles({{"TALVEN.HGH", {"0123456789", false}}});
  int16_t held = 0, fresh = 0;
  ASSERT_EQ(d.disk.Open("TALVEN.HGH", 0x02, held), 0);
  EXPECT_TRUE(d.changed.empty()) << "opening alone changes nothing";
  EXPECT_EQ(d.disk.Rewrite(held, reinterpret_cast<const uint8_t*>("abc"), 3), 0);
  EXPECT_EQ(d.changed, std::vector<std::string>{"TALVEN.HGH"}) << "a rewrite at once";
  ASSERT_EQ(d.disk.Create("T", 0, fresh), 0);
  EXPECT_EQ(d.Write(fresh, "x"), 0);
  EXPECT_EQ(d.changed.size(), 1u) << "a write when its handle closes";
  EXPECT_EQ(d.disk.Close(fresh), 0);
  EXPECT_EQ(d.disk.Rename("T", "U"), 0);
  EXPECT_EQ(d.disk.Delete("U"), 0);
  EXPECT_EQ(d.disk.Close(held), 0);
  // "T" comes from closing fresh, the first "U" from the rename, which reports the new name, and
  // the second from the delete. Closing held adds nothing, as its rewrite was already told.
  EXPECT_EQ(d.changed, (std::vector<std::string>{"TALVEN.HGH", "T", "U", "U"}));
  EXPECT_EQ(d.Content("TALVEN.HGH"), "abc3456789");
}

TEST(WebFolderDisk, TooManyOpenFilesAndTheStandardError) {
  Disk d;
  d.disk.SetFiles({{"F", {"f", false}}});
  std::vector<int16_t> handles;
  // The same file is opened every time, so the limit counts handles, not distinct files.
  for (int i = 0; i < FolderDisk::kMaxHandles; ++i) {
    int16_t h = 0;
    ASSERT_EQ(d.disk.Open("F", 0x00, h), 0);
    handles.push_back(h);
  }
  int16_t h = 0;
  EXPECT_EQ(d.disk.Open("F", 0x00, h), e::kTooManyOpenFiles);
  for (int16_t open : handles) EXPECT_EQ(d.disk.Close(open), 0);

  for (const char* line : {"first problem\r\n", "second\n", "first problem\n", "third"}) {
    uint16_t moved = 0;
    const std::string text = line;
    EXPECT_EQ(d.disk.Write(pc::kStandardError, reinterpret_cast<const uint8_t*>(text.data()),
                           static_cast<uint16_t>(text.size()), moved),
              0);
  }
  // Line endings are stripped before comparing, so the repeat of the first problem is dropped
  // although it ends differently; order is that of first appearance.
  EXPECT_EQ(d.disk.Problems(), (std::vector<std::string>{"first problem", "second", "third"}));
}

TEST(WebFolderDisk, TheStoredFormKeepsEveryByteAndRefusesWhatItDidNotWrite) {
  // The explicit length of 5 keeps the bytes after the embedded zero, and the literal is split
  // because "c" is a hex digit that \xff would otherwise swallow.
  FolderFiles files{{"TALVEN.HGH",
                     {std::string("ab\0\xff"
                                  "c",
                                  5),
                      false}},
                    {"RO", {"", true}}};
  FolderFiles back;
  ASSERT_TRUE(hosts::web::FolderFromBytes(hosts::web::FolderBytes(files), &back));
  EXPECT_EQ(back, files);
  // back still holds the files from above, so finding it empty shows that a successful read
  // replaces the old contents instead of adding to them.
  ASSERT_TRUE(hosts::web::FolderFromBytes(hosts::web::FolderBytes({}), &back));
  EXPECT_TRUE(back.empty());

  const std::string good = hosts::web::FolderBytes(files);
  back = files;
  for (const std::string& bad : {std::string(), std::string("\x02", 1), good.substr(0, good.size() - 1), good + "x",
                                 std::string("\x01\x00\x01\x00", 4) + "a/b" + std::string(4, '\0'),
                                 std::string("\x01\x05\x01\x00", 4) + "a" + std::string(4, '\0')}) {
    EXPECT_FALSE(hosts::web::FolderFromBytes(bad, &back)) << bad.size() << " bytes";
    EXPECT_EQ(back, files) << "left as it was";
  }
}

}  // namespace
