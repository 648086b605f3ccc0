// The leftovers' sweep of the POSIX disk: what a save stopped by SIGKILL
// leaves goes when the folder is next held for writing alone, and a player's
// file of any near-name stays, byte for byte.
#include "hosts/common/posix_leftovers.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hosts/common/posix_disk.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

std::optional<std::string> Content(const std::string& name) {
  struct stat info {};
  if (lstat(name.c_str(), &info) != 0) return std::nullopt;
  if (!S_ISREG(info.st_mode)) return std::string(S_ISDIR(info.st_mode) ? "(folder)" : "(not a file)");
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs body in a forked child (as nobody when asked) and tells whether it
// exited with 0: a save stopped in the middle ends its child with _exit(0).
bool InChild(bool as_nobody, const std::function<void()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(30);
    if (as_nobody && (setgroups(0, nullptr) != 0 || setresgid(kNoGroup, kNoGroup, kNoGroup) != 0 ||
                      setresuid(kNobody, kNobody, kNobody) != 0))
      _exit(100);
    body();
    _exit(0);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const std::string kTable(150, 'T');
const std::string kNewTable(150, 'N');

// A save of the table stopped as SIGKILL would stop it: the process ends at
// the new file's commit, before the file is named. With anonymous new files
// nothing can be left; without, the new file under its own name.
void StoppedSave(bool anonymous) {
  hosts::PosixDisk::Options options;
  options.anonymous_temporaries = anonymous;
  options.commit = [](int) -> int { _exit(0); };
  hosts::PosixDisk disk({}, options);
  int16_t handle = 0;
  if (disk.Open("TABLE", 0x02, handle) != 0) _exit(101);
  disk.Rewrite(handle, reinterpret_cast<const uint8_t*>(kNewTable.data()), 150);
  _exit(102);  // the save finished: it was not stopped
}

// A new table stopped before its rename: a temporary file, written and
// committed, never named.
void StoppedNewTable() {
  hosts::PosixDisk::Options options;
  options.anonymous_temporaries = false;
  hosts::PosixDisk disk({}, options);
  int16_t handle = 0;
  std::string name;
  uint16_t moved = 0;
  if (disk.CreateTemporary("", 0, handle, name) != 0 ||
      disk.Write(handle, reinterpret_cast<const uint8_t*>(kTable.data()), 150, moved) != 0 || disk.Commit(handle) != 0)
    _exit(101);
  _exit(0);
}

// Gives the file (or link, folder, FIFO) at name the name its own inode would
// give a leftover; that name.
std::string UnderItsOwnName(const std::string& name) {
  struct stat info {};
  EXPECT_EQ(lstat(name.c_str(), &info), 0) << name;
  const std::string own = hosts::posix::LeftoverName("", info.st_ino);
  EXPECT_EQ(rename(name.c_str(), own.c_str()), 0) << name;
  return own;
}

// The names of the files that stopped runs leave.
std::vector<std::string> NewNames(const std::vector<std::string>& before) {
  std::vector<std::string> made;
  for (const std::string& name : Names())
    if (std::find(before.begin(), before.end(), name) == before.end()) made.push_back(name);
  return made;
}

class PosixLeftovers : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/posix_leftovers_test.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
    ASSERT_EQ(chmod(folder, 0777), 0);
    previous_ = fs::current_path();
    fs::current_path(folder_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }
  bool AsNobody() const { return GetParam(); }

  fs::path folder_, previous_;
};

TEST_P(PosixLeftovers, OnlyWhatAStoppedSaveLeftGoes) {
  // Everything is made by the player, in a child of the player's own.
  ASSERT_TRUE(InChild(AsNobody(), [] {
    umask(022);
    WriteFile("TABLE", kTable);
    WriteFile("DEADBEEF.TMP", "precious\n");
  }));
  // Leftovers of the three ways a save or a new table can be stopped.
  std::vector<std::string> before = Names();
  ASSERT_TRUE(InChild(AsNobody(), [] { StoppedSave(true); }));
  EXPECT_EQ(NewNames(before), std::vector<std::string>{}) << "a new file without a name leaves nothing";
  ASSERT_TRUE(InChild(AsNobody(), [] { StoppedSave(false); }));
  const std::vector<std::string> saves = NewNames(before);
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(Content(saves[0]), kNewTable);
  before = Names();
  ASSERT_TRUE(InChild(AsNobody(), StoppedNewTable));
  const std::vector<std::string> tables = NewNames(before);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(Content(tables[0]), kTable);
  const std::vector<std::string> leftovers{saves[0], tables[0]};
  // One in another folder, which a sweep of this one leaves.
  ASSERT_TRUE(InChild(AsNobody(), [] {
    mkdir("sub", 0755);
    if (chdir("sub") != 0) _exit(103);
    WriteFile("TABLE", kTable);
    StoppedSave(false);
  }));
  const std::vector<std::string> in_sub = [] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("sub")) names.push_back(entry.path().filename());
    return names;
  }();
  ASSERT_EQ(in_sub.size(), 2u);
  EXPECT_EQ(Content("TABLE"), kTable);

  // The player's own files of every near-name, each as the player made it.
  std::vector<std::string> players;
  ASSERT_TRUE(InChild(AsNobody(), [&] {
    WriteFile("00000000.TMP", "");
    WriteFile("0123ABCD.TMP", kTable);  // a table's length and pattern, a name of the player's choice
    WriteFile("0000000A.TMP", std::string(513, 'x'));
    mkfifo("FEEDFACE.TMP", 0644);
    mkdir("5555EEEE.TMP", 0755);
    symlink("TABLE", "6666FFFF.TMP");
    symlink(leftovers[0].c_str(), "77777777.TMP");  // a link to a leftover
    fs::copy_file(leftovers[1], "88888888.TMP");    // a copy of one: a file of its own
    // Of their own inode's name, yet not a save's: too long, a link, a folder,
    // a FIFO, a second name, lower case.
    WriteFile("long", std::string(513, 'y'));
    symlink("TABLE", "link");
    mkdir("folder", 0755);
    mkfifo("fifo", 0644);
    WriteFile("twice", kTable);
    link("twice", "TWICE.HGH");
    WriteFile("lower", kTable);
  }));
  players = {"00000000.TMP", "0123ABCD.TMP", "0000000A.TMP", "FEEDFACE.TMP", "5555EEEE.TMP",
             "6666FFFF.TMP", "77777777.TMP", "88888888.TMP", "DEADBEEF.TMP", "TWICE.HGH"};
  for (const char* name : {"long", "link", "folder", "fifo", "twice"}) players.push_back(UnderItsOwnName(name));
  {
    const std::string own = UnderItsOwnName("lower");
    std::string lower = own;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(c)); });
    ASSERT_EQ(rename(own.c_str(), lower.c_str()), 0);
    players.push_back(lower);
  }
  // The player's files of another user, and one held by a living program.
  if (AsNobody()) {
    WriteFile("root's", kTable);
    players.push_back(UnderItsOwnName("root's"));
  } else {
    WriteFile("nobody's", kTable);
    ASSERT_EQ(chown("nobody's", kNobody, kNoGroup), 0);
    players.push_back(UnderItsOwnName("nobody's"));
  }
  std::map<std::string, std::optional<std::string>> kept;
  for (const std::string& name : players) kept[name] = Content(name);

  // Only an open that holds the folder's table for writing alone sweeps.
  const auto open_table = [](uint8_t mode) {
    hosts::PosixDisk disk;
    int16_t handle = 0;
    if (disk.Open("TABLE", mode, handle) == 0) disk.Close(handle);
  };
  const std::vector<std::string> all = Names();
  for (const uint8_t mode : {uint8_t{0x00}, uint8_t{0x42}, uint8_t{0x22}}) {
    ASSERT_TRUE(InChild(AsNobody(), [&] { open_table(mode); }));
    EXPECT_EQ(Names(), all) << "mode " << int{mode} << " removes nothing";
  }
  // A leftover another program holds stays while it is held.
  const int living = open(leftovers[1].c_str(), O_RDONLY);
  ASSERT_EQ(flock(living, LOCK_EX), 0);
  ASSERT_TRUE(InChild(AsNobody(), [&] { open_table(0x12); }));
  EXPECT_FALSE(fs::exists(leftovers[0])) << "a stopped save's new file goes";
  EXPECT_TRUE(fs::exists(leftovers[1])) << "one a living program holds stays";
  close(living);
  ASSERT_TRUE(InChild(AsNobody(), [&] { open_table(0x02); }));
  EXPECT_FALSE(fs::exists(leftovers[1]));
  EXPECT_EQ(std::distance(fs::directory_iterator("sub"), fs::directory_iterator()), 2) << "another folder's stay";
  for (const std::string& name : players) EXPECT_EQ(Content(name), kept[name]) << name << " is the player's";
  EXPECT_EQ(Content("TABLE"), kTable);
}

INSTANTIATE_TEST_SUITE_P(AsRootAndAsNobody, PosixLeftovers, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "nobody" : "root"; });

}  // namespace
