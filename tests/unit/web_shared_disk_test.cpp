#include "hosts/web/shared_disk.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace e = pc::dos_error;
using hosts::web::SharedDisk;
using hosts::web::TabStore;

// The browser as the disk sees it: locks that every tab sees, one storage
// for all, and a log of what each tab asked.
struct Browser {
  struct Held {
    std::string name;
    bool exclusive;
  };
  std::map<int, Held> locks;
  int next_lock = 1;
  std::map<std::string, std::string> storage;  // file name -> bytes
  std::vector<std::string> log;
};

// One tab: its folder comes from the one storage on Load and goes back on Save.
class FakeTab final : public TabStore {
 public:
  FakeTab(Browser& browser, std::string name) : browser_(browser), name_(std::move(name)) {}

  int Lock(const std::string& file, bool exclusive) override {
    for (const auto& [id, held] : browser_.locks) {
      if (held.name == file && (held.exclusive || exclusive)) {
        browser_.log.push_back(name_ + " refused " + file);
        return 0;
      }
    }
    const int id = browser_.next_lock++;
    browser_.locks[id] = {file, exclusive};
    browser_.log.push_back(name_ + (exclusive ? " lock " : " shared lock ") + file);
    return id;
  }
  void Unlock(int id) override {
    browser_.log.push_back(name_ + " unlock " + browser_.locks.at(id).name);
    browser_.locks.erase(id);
  }
  bool Load(hosts::web::FolderFiles* files) override {
    browser_.log.push_back(name_ + " load");
    files->clear();
    for (const auto& [file, bytes] : browser_.storage) (*files)[file] = {bytes, false};
    return true;
  }
  void Save(const hosts::web::FolderFiles& files) override {
    browser_.log.push_back(name_ + " save");
    browser_.storage.clear();
    for (const auto& [file, stored] : files) browser_.storage[file] = stored.bytes;
  }

 private:
  Browser& browser_;
  std::string name_;
};

// A tab's disk.
struct Tab {
  Tab(Browser& browser, const std::string& name) : store(browser, name), disk(std::make_unique<SharedDisk>(store)) {}

  template <typename Call>
  auto In(Call call) {
    return call(*disk);
  }
  int16_t Open(uint8_t mode, int16_t& handle) {
    return In([&](SharedDisk& d) { return d.Open("TALVEN.HGH", mode, handle); });
  }
  int16_t Create(int16_t& handle) {
    return In([&](SharedDisk& d) { return d.Create("TALVEN.HGH", 0, handle); });
  }
  int16_t Write(int16_t handle, const std::string& bytes) {
    return In([&](SharedDisk& d) {
      uint16_t moved = 0;
      return d.Write(handle, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint16_t>(bytes.size()),
                     moved);
    });
  }
  std::string Read(int16_t handle) {
    return In([&](SharedDisk& d) {
      uint8_t buffer[64] = {};
      uint16_t moved = 0;
      d.Read(handle, buffer, sizeof buffer, moved);
      return std::string(reinterpret_cast<char*>(buffer), moved);
    });
  }
  int16_t Close(int16_t handle) {
    return In([&](SharedDisk& d) { return d.Close(handle); });
  }

  FakeTab store;
  std::unique_ptr<SharedDisk> disk;
};

class WebSharedDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    first_ = std::make_unique<Tab>(browser_, "first");
    second_ = std::make_unique<Tab>(browser_, "second");
  }

  Browser browser_;
  std::unique_ptr<Tab> first_, second_;
};

// Which opens of a second tab the first tab's open refuses, by sharing mode
// (bits 4-6; access 2, read and write, in bits 0-2).
TEST_F(WebSharedDisk, SharingModesHoldAcrossTabs) {
  browser_.storage["TALVEN.HGH"] = "table";
  constexpr uint8_t kCompatibility = 0x02, kDenyAll = 0x12, kDenyWrite = 0x22, kDenyRead = 0x32, kDenyNone = 0x42,
                    kDenyNoneRead = 0x40;
  const struct {
    uint8_t held, asked;
    int16_t err;
  } cases[] = {
      {kCompatibility, kCompatibility, e::kSharingViolation},
      {kDenyAll, kDenyNone, 0},
      {kCompatibility, kDenyWrite, e::kSharingViolation},
      {kDenyWrite, kDenyRead, 0},
      {kDenyWrite, kDenyAll, e::kSharingViolation},
      {kDenyNone, kCompatibility, 0},
      {kCompatibility, kDenyNoneRead, 0},
  };
  for (const auto& c : cases) {
    int16_t held = 0, asked = 0;
    ASSERT_EQ(first_->Open(c.held, held), 0);
    EXPECT_EQ(second_->Open(c.asked, asked), c.err) << std::hex << int{c.held} << " then " << int{c.asked};
    if (c.err == 0) {
      EXPECT_EQ(second_->Close(asked), 0);
    }
    EXPECT_EQ(first_->Close(held), 0);
    EXPECT_TRUE(browser_.locks.empty());
  }
}

TEST_F(WebSharedDisk, SecondTabIsRefusedUntilTheFirstHasWrittenItsScores) {
  int16_t mine = 0, theirs = 0;
  ASSERT_EQ(first_->Create(mine), 0);
  ASSERT_EQ(first_->Write(mine, "first's scores"), 0);
  // The file is in use: the second tab can neither create nor open it.
  EXPECT_EQ(second_->Create(theirs), e::kSharingViolation);
  EXPECT_EQ(second_->Open(0x02, theirs), e::kSharingViolation);
  ASSERT_EQ(first_->Close(mine), 0);

  ASSERT_EQ(second_->Open(0x02, theirs), 0);
  EXPECT_EQ(second_->Read(theirs), "first's scores");
  EXPECT_EQ(second_->Close(theirs), 0);

  EXPECT_EQ(browser_.log, (std::vector<std::string>{"first lock TALVEN.HGH", "first load", "second refused TALVEN.HGH",
                                                    "second refused TALVEN.HGH",
                                                    // written to the storage before the lock is given back
                                                    "first save", "first unlock TALVEN.HGH", "second lock TALVEN.HGH",
                                                    "second load", "second unlock TALVEN.HGH"}));
}

TEST_F(WebSharedDisk, FolderComesFromTheStorageOnlyWhileNothingIsOpen) {
  browser_.storage["TALVEN.HGH"] = "stored";
  int16_t a = 0, b = 0;
  ASSERT_EQ(first_->Open(0x40, a), 0);  // deny none: no lock, but the folder is brought up to date
  ASSERT_EQ(first_->Open(0x40, b), 0);  // a file is open: the folder is this tab's
  EXPECT_EQ(first_->Read(b), "stored");
  EXPECT_EQ(first_->Close(a), 0);
  EXPECT_EQ(first_->Close(b), 0);
  EXPECT_EQ(browser_.log, (std::vector<std::string>{"first load"}));
}

TEST_F(WebSharedDisk, FailedOpensGiveTheirLocksBack) {
  int16_t handle = 0;
  EXPECT_EQ(first_->Open(0x02, handle), e::kFileNotFound);
  EXPECT_EQ(first_->Open(0x73, handle), e::kInvalidAccess);  // no such sharing mode: nothing taken
  EXPECT_TRUE(browser_.locks.empty());
  EXPECT_EQ(browser_.log, (std::vector<std::string>{"first lock TALVEN.HGH", "first load", "first unlock TALVEN.HGH"}));
  EXPECT_EQ(first_->Close(99), e::kInvalidHandle);
}

TEST_F(WebSharedDisk, ReadingAloneStoresNothing) {
  browser_.storage["TALVEN.HGH"] = "stored";
  int16_t handle = 0;
  ASSERT_EQ(first_->Open(0x02, handle), 0);
  EXPECT_EQ(first_->Read(handle), "stored");
  ASSERT_EQ(first_->Close(handle), 0);
  EXPECT_EQ(browser_.log, (std::vector<std::string>{"first lock TALVEN.HGH", "first load", "first unlock TALVEN.HGH"}));
}

// The table made as the game does, through a temporary file, and saved in
// place: the name is locked from the moment it exists to the moment the run
// lets it go, and no temporary file ever reaches the storage.
TEST_F(WebSharedDisk, ASaveKeepsTheLockAndTheStorageWhole) {
  const auto save = [](SharedDisk& d, const std::string& bytes, int16_t* held) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (held != nullptr) {
      EXPECT_EQ(d.Rewrite(*held, data, static_cast<uint16_t>(bytes.size())), 0);
      return *held;
    }
    int16_t fresh = 0;
    std::string name;
    uint16_t moved = 0;
    EXPECT_EQ(d.CreateTemporary("", 0, fresh, name), 0);
    EXPECT_EQ(d.Write(fresh, data, static_cast<uint16_t>(bytes.size()), moved), 0);
    EXPECT_EQ(d.Commit(fresh), 0);
    EXPECT_EQ(d.Rename(name.c_str(), "TALVEN.HGH"), 0);
    return fresh;
  };
  int16_t mine = first_->In([&](SharedDisk& d) { return save(d, "blank", nullptr); });
  EXPECT_EQ(browser_.storage, (std::map<std::string, std::string>{{"TALVEN.HGH", "blank"}}));
  int16_t theirs = 0;
  EXPECT_EQ(second_->Open(0x02, theirs), e::kSharingViolation);
  mine = first_->In([&](SharedDisk& d) { return save(d, "with a score", &mine); });
  EXPECT_EQ(second_->Open(0x02, theirs), e::kSharingViolation) << "the lock is kept";
  EXPECT_EQ(browser_.storage, (std::map<std::string, std::string>{{"TALVEN.HGH", "with a score"}}));
  // A second tab making the file meanwhile is told it is there (80), as on any
  // disk, and keeps nothing.
  EXPECT_EQ(second_->In([&](SharedDisk& d) {
    int16_t fresh = 0;
    std::string name;
    d.CreateTemporary("", 0, fresh, name);
    const int16_t err = d.Rename(name.c_str(), "TALVEN.HGH");
    d.Close(fresh);
    d.Delete(name.c_str());
    return err;
  }),
            e::kFileExists);
  EXPECT_EQ(std::count(browser_.log.begin(), browser_.log.end(), "second save"), 0) << "nothing of it was stored";
  ASSERT_EQ(first_->Close(mine), 0);
  EXPECT_TRUE(browser_.locks.empty());
  ASSERT_EQ(second_->Open(0x02, theirs), 0);
  EXPECT_EQ(second_->Read(theirs), "with a score");
  EXPECT_EQ(second_->Close(theirs), 0);
  EXPECT_EQ(browser_.storage, (std::map<std::string, std::string>{{"TALVEN.HGH", "with a score"}}));
}

// A save writes its bytes over the start of the file, keeps what follows and
// the handle's position, and stores the file at once.
TEST_F(WebSharedDisk, ASaveWritesInPlaceAndStoresAtOnce) {
  browser_.storage["TALVEN.HGH"] = "0123456789";
  int16_t handle = 0;
  ASSERT_EQ(first_->Open(0x02, handle), 0);
  EXPECT_EQ(first_->Read(handle), "0123456789");
  EXPECT_EQ(first_->In([&](SharedDisk& d) { return d.Rewrite(handle, reinterpret_cast<const uint8_t*>("ab"), 2); }), 0);
  EXPECT_EQ(browser_.storage["TALVEN.HGH"], "ab23456789");
  EXPECT_EQ(first_->Read(handle), "") << "still at the end";
  EXPECT_EQ(first_->In([&](SharedDisk& d) { return d.Rewrite(99, reinterpret_cast<const uint8_t*>("ab"), 2); }),
            e::kInvalidHandle);
  EXPECT_EQ(first_->Close(handle), 0);
}

TEST_F(WebSharedDisk, ClosingTheTabGivesItsLocksBack) {
  int16_t handle = 0;
  ASSERT_EQ(first_->Create(handle), 0);
  first_->disk.reset();
  EXPECT_TRUE(browser_.locks.empty());
  EXPECT_EQ(browser_.storage.count("TALVEN.HGH"), 1u);
}

// A tab whose new table waits for its name while another tab makes the table
// and lets it go: the name is refused (80), and the other tab's table stays
// in the storage as it wrote it.
TEST_F(WebSharedDisk, ANewTableNeverReplacesOneAnotherTabStoredMeanwhile) {
  int16_t fresh = 0;
  std::string name;
  ASSERT_EQ(second_->In([&](SharedDisk& d) { return d.CreateTemporary("", 0, fresh, name); }), 0);
  ASSERT_EQ(second_->Write(fresh, "second's blank"), 0);
  int16_t theirs = 0;
  ASSERT_EQ(first_->Create(theirs), 0);
  ASSERT_EQ(first_->Write(theirs, "first's scores"), 0);
  ASSERT_EQ(first_->Close(theirs), 0);
  EXPECT_EQ(second_->In([&](SharedDisk& d) { return d.Rename(name.c_str(), "TALVEN.HGH"); }), e::kFileExists);
  ASSERT_EQ(second_->Close(fresh), 0);
  EXPECT_EQ(browser_.storage, (std::map<std::string, std::string>{{"TALVEN.HGH", "first's scores"}}));
  EXPECT_TRUE(browser_.locks.empty());
}

}  // namespace
