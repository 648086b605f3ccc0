// The rule that picks how a save puts its bytes at the start of a file: every
// fact on its own, the ones that count first, and what follows a rename way
// that failed.
#include "hosts/common/save_way.h"

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

namespace {

using hosts::ChooseSaveWay;
using hosts::SaveFacts;
using hosts::SaveWay;
using Name = SaveFacts::Name;

constexpr SaveWay kRename = SaveWay::kRename;
constexpr SaveWay kInPlace = SaveWay::kInPlace;
constexpr SaveWay kNameAgain = SaveWay::kNameAgain;
constexpr SaveWay kNone = SaveWay::kNone;

// The table's file as it usually is: 150 bytes, one name, in a folder of the
// player's own, no limit.
SaveFacts Usual() {
  SaveFacts f;
  f.count = 150;
  f.size = 150;
  return f;
}

const char* WayName(SaveWay way) {
  switch (way) {
    case kRename: return "rename";
    case kInPlace: return "in place";
    case kNameAgain: return "name again";
    case kNone: return "none";
  }
  return "?";
}

TEST(ChooseSaveWay, ByWhatTheFileAndItsFolderAre) {
  const struct {
    const char* what;
    void (*change)(SaveFacts&);
    SaveWay way;
    int16_t err;
  } cases[] = {
      //  what                                     facts changed from the usual                         way         err
      {"the usual table", [](SaveFacts&) {}, kRename, 0},
      {"a shorter file", [](SaveFacts& f) { f.size = 100; }, kRename, 0},
      {"an empty file", [](SaveFacts& f) { f.size = 0; }, kRename, 0},
      {"one byte past the table", [](SaveFacts& f) { f.size = 151; }, kInPlace, 0},
      {"a gigabyte past the table", [](SaveFacts& f) { f.size = 1ull << 30; }, kInPlace, 0},
      {"a second name", [](SaveFacts& f) { f.links = 2; }, kInPlace, 0},
      {"no name left (unlinked, still held)", [](SaveFacts& f) { f.links = 0; }, kRename, 0},
      {"a folder the player may not write", [](SaveFacts& f) { f.folder_writable = false; }, kInPlace, 0},
      {"a mount point", [](SaveFacts& f) { f.mount_point = true; }, kInPlace, 0},
      {"another's file, or a group or mode a new file cannot have", [](SaveFacts& f) { f.rename_keeps_owner = false; },
       kInPlace, 0},
      {"another's file, the name gone",
       [](SaveFacts& f) {
         f.rename_keeps_owner = false;
         f.name = Name::kGone;
       },
       kNameAgain, 0},
      {"the folder gone with the name", [](SaveFacts& f) { f.name = Name::kGone, f.folder_gone = true; }, kNone, 106},
      {"the folder gone, and not writable",
       [](SaveFacts& f) { f.name = Name::kGone, f.folder_gone = true, f.folder_writable = false; }, kNone, 106},
      {"the folder gone, after a rename way failed",
       [](SaveFacts& f) { f.name = Name::kGone, f.folder_gone = true, f.rename_failed = ENOENT; }, kNone, 106},
      {"all of them",
       [](SaveFacts& f) {
         f.size = 9999;
         f.links = 3;
         f.folder_writable = false;
         f.mount_point = true;
       },
       kInPlace, 0},
      {"a limit of exactly the table", [](SaveFacts& f) { f.size_limit = 150; }, kRename, 0},
      {"a limit one byte short", [](SaveFacts& f) { f.size_limit = 149; }, kNone, 105},
      {"a limit of 100 bytes", [](SaveFacts& f) { f.size_limit = 100; }, kNone, 105},
      {"a limit of 0", [](SaveFacts& f) { f.size_limit = 0; }, kNone, 105},
      {"a limit short, in place",
       [](SaveFacts& f) {
         f.size_limit = 149;
         f.size = 200;
       },
       kNone, 105},
      {"a limit short, the name gone",
       [](SaveFacts& f) {
         f.size_limit = 149;
         f.name = Name::kGone;
       },
       kNone, 105},
      {"a limit short, another file",
       [](SaveFacts& f) {
         f.size_limit = 149;
         f.name = Name::kOther;
       },
       kNone, 105},
      {"the name gone", [](SaveFacts& f) { f.name = Name::kGone; }, kNameAgain, 0},
      {"the name gone, a tail and a second name",
       [](SaveFacts& f) {
         f.name = Name::kGone;
         f.size = 200;
         f.links = 2;
       },
       kNameAgain, 0},
      {"the name gone, the folder not writable",
       [](SaveFacts& f) {
         f.name = Name::kGone;
         f.folder_writable = false;
       },
       kNone, 104},
      {"another file under the name", [](SaveFacts& f) { f.name = Name::kOther; }, kNone, 103},
      {"another file, the folder not writable",
       [](SaveFacts& f) {
         f.name = Name::kOther;
         f.folder_writable = false;
       },
       kNone, 103},
  };
  for (const auto& c : cases) {
    SaveFacts facts = Usual();
    c.change(facts);
    const auto choice = ChooseSaveWay(facts);
    EXPECT_EQ(WayName(choice.way), std::string(WayName(c.way))) << c.what;
    EXPECT_EQ(choice.err, c.err) << c.what;
  }
}

// A rename way tried and failed: in place where it was for want of room, of a
// folder to write or of a name to replace; otherwise not at all, and never a
// rename way again.
TEST(ChooseSaveWay, AfterARenameWayFailed) {
  const struct {
    int rename_failed;
    SaveWay way;  // for the file held under its name
    int16_t err;
    int16_t err_gone;  // for a name that was gone
  } cases[] = {
      {ENOSPC, kInPlace, 0, 39},     {EDQUOT, kInPlace, 0, 39}, {EACCES, kInPlace, 0, 104}, {EPERM, kInPlace, 0, 104},
      {EROFS, kInPlace, 0, 104},     {EBUSY, kInPlace, 0, 31},  {EXDEV, kInPlace, 0, 31},   {ETXTBSY, kInPlace, 0, 5},
      {EOPNOTSUPP, kInPlace, 0, 31}, {ENOSYS, kInPlace, 0, 31}, {EIO, kNone, 31, 31},       {EEXIST, kNone, 103, 103},
      {ENOENT, kNone, 2, 2},         {EMFILE, kNone, 4, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rename_failed);
    SaveFacts facts = Usual();
    facts.rename_failed = c.rename_failed;
    auto choice = ChooseSaveWay(facts);
    EXPECT_EQ(WayName(choice.way), std::string(WayName(c.way)));
    EXPECT_EQ(choice.err, c.err);
    facts.name = Name::kGone;
    choice = ChooseSaveWay(facts);
    EXPECT_EQ(WayName(choice.way), std::string("none"));
    EXPECT_EQ(choice.err, c.err_gone);
  }
  // Whatever the other facts, a failed rename way is never chosen again.
  for (const int failed : {ENOSPC, EIO, EEXIST, EBUSY}) {
    for (const Name name : {Name::kHeld, Name::kGone, Name::kOther}) {
      for (const bool writable : {false, true}) {
        SaveFacts facts = Usual();
        facts.rename_failed = failed;
        facts.name = name;
        facts.folder_writable = writable;
        const SaveWay way = ChooseSaveWay(facts).way;
        EXPECT_TRUE(way == kInPlace || way == kNone) << failed << " " << WayName(way);
      }
    }
  }
}

}  // namespace
