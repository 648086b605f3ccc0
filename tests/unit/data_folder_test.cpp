/*
 * Checks how the data folder's path is derived from two environment values, and how the program
 * then makes and enters that folder. The derivation is tested as a plain table of inputs and
 * wanted strings. Entering is tested on the real file system, in a fixture that gives each test a
 * fresh folder under /tmp and steps back out of it afterwards, because EnterFolder changes the
 * current folder of the whole process.
 */
#include "hosts/common/data_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

TEST(DataFolder, FromTheBaseDirectoriesVariables) {
  struct Case {
    const char* xdg_data_home;
    const char* home;
    const char* want;
  } const cases[] = {
      {nullptr, "/home/ann", "/home/ann/.local/share/talven"},
      {"", "/home/ann", "/home/ann/.local/share/talven"},  // empty is unset
      {"/data", "/home/ann", "/data/talven"},
      {"/data/", nullptr, "/data/talven"},
      {"/data//", "/home/ann", "/data/talven"},
      {"data", "/home/ann", "/home/ann/.local/share/talven"},  // relative: ignored
      {nullptr, "/home/ann/", "/home/ann/.local/share/talven"},
      {nullptr, "/", "/.local/share/talven"},
      {"/", nullptr, "/talven"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
      {"rel", "rel", ""},
  };
  // Trailing slashes go before the name is added, so "/data//" gives "/data/talven" and "/" gives
  // "/talven". When neither value is an absolute path, as with "rel" and "rel", the result is the
  // empty string.
  for (const Case& c : cases) {
    EXPECT_EQ(hosts::DataFolder(c.xdg_data_home, c.home), c.want)
        << (c.xdg_data_home ? c.xdg_data_home : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

// A scratch folder, and the current folder put back afterwards.
class EnterFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/talven-data-folder-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch_ = pattern;
    char* here = getcwd(nullptr, 0);
    ASSERT_NE(here, nullptr);
    start_ = here;
    std::free(here);
  }
  void TearDown() override {
    // The process leaves the scratch folder before it is deleted, so the next test does not start
    // in a folder that is gone.
    ASSERT_EQ(chdir(start_.c_str()), 0);
    std::system(("rm -rf " + scratch_).c_str());
  }
  static mode_t Mode(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  static std::string Here() {
    char* here = getcwd(nullptr, 0);
    std::string s = here ? here : "";
    std::free(here);
    return s;
  }
  std::string scratch_, start_;
};

TEST_F(EnterFolderTest, MakesTheMissingFoldersPrivate) {
  const mode_t old_mask = umask(0);  // the mode is 0700 whatever the umask
  const std::string folder = scratch_ + "/home/.local/share/talven";
  std::string error;
  EXPECT_TRUE(hosts::EnterFolder(folder, &error)) << error;
  // The umask belongs to the whole process, so it is put back before the checks.
  umask(old_mask);
  EXPECT_EQ(Here(), folder);
  for (const std::string made : {"/home", "/home/.local", "/home/.local/share", "/home/.local/share/talven"}) {
    EXPECT_EQ(Mode(scratch_ + made), 0700u) << made;
  }
}

TEST_F(EnterFolderTest, LeavesAFolderThatIsThereAsItIs) {
  const std::string folder = scratch_ + "/talven";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  // mkdir's mode is cut by the umask; chmod sets exactly 0755, which differs from the 0700 of a
  // folder EnterFolder makes.
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  std::string error;
  EXPECT_TRUE(hosts::EnterFolder(folder, &error)) << error;
  EXPECT_EQ(Here(), folder);
  EXPECT_EQ(Mode(folder), 0755u);
  EXPECT_EQ(Mode(scratch_), 0700u);  // mkdtemp's, untouched
}

TEST_F(EnterFolderTest, SaysWhyWhenAFileStandsInTheWay) {
  const std::string file = scratch_ + "/share";
  ASSERT_EQ(close(creat(file.c_str(), 0600)), 0);
  std::string error;
  EXPECT_FALSE(hosts::EnterFolder(file + "/talven", &error));
  EXPECT_EQ(error, "cannot make the table's folder " + file + "/talven: Not a directory");
  EXPECT_EQ(Here(), start_);
  // Here the last part of the path is itself the file, so the making is passed over and the
  // entering fails, with the other message.
  EXPECT_FALSE(hosts::EnterFolder(file, &error));
  EXPECT_EQ(error, "cannot enter the table's folder " + file + ": Not a directory");
}

}  // namespace
