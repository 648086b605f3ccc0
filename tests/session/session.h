// Shared fixture of the session tests: the real program on the headless host,
// run in a fresh temporary folder with a fixed clock.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/talven.h"
#include "golden_diff.h"
#include "hosts/headless/headless.h"

namespace session {

using hosts::NamedKey;

class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/talven-session-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    NewHost();
  }
  // A fresh host with an empty script and the fixed clock: 5 March 2026, 14:30:15.25.
  void NewHost() {
    host = hosts::HeadlessHost();
    host.SetClock({2026, 3, 5, 14, 30, 15, 25});
  }
  void TearDown() override {
    std::filesystem::current_path(old_dir_);
    std::filesystem::remove_all(dir_);
  }

  hosts::SessionResult Run(pc::AdapterKind adapter = pc::AdapterKind::kVga) {
    return hosts::RunSession(host, talven::Main, adapter);
  }

  // Place cards 1 to 24 in boxes 1 to 24, then the last card.
  void PlaceInOrder() {
    for (int k = 1; k <= 24; ++k) host.Type(std::to_string(k) + "\r");
    host.Type(" ");
  }

  std::filesystem::path dir_;
  std::filesystem::path old_dir_;
  hosts::HeadlessHost host;
};

// The tone log without the start times, for checks of what was asked to sound.
inline std::vector<pc::Tone> Sounds(std::vector<pc::Tone> tones) {
  for (pc::Tone& t : tones) t.start_us = 0;
  return tones;
}

// Compare a snapshot with tests/golden/<name>.txt; TALVEN_UPDATE_GOLDEN=1 rewrites it.
// A screen that differs is written beside it as <name>.actual, and the failure
// names the cells that differ.
inline void ExpectGolden(const hosts::Snapshot& snap, const std::string& name) {
  const std::string golden_dir = TALVEN_GOLDEN_DIR;
  const std::string path = golden_dir + "/" + name + ".txt";
  const std::string actual = snap.Golden();
  if (const char* update = std::getenv("TALVEN_UPDATE_GOLDEN"); update && *update == '1') {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing golden file " << path << " (run with TALVEN_UPDATE_GOLDEN=1)";
  std::stringstream expected;
  expected << in.rdbuf();
  const std::string actual_path = golden_dir + "/" + name + ".actual";
  if (actual == expected.str()) return;
  std::ofstream(actual_path, std::ios::binary) << actual;
  ADD_FAILURE() << "screen differs from " << path << "; drawn: " << actual_path << "\n"
                << GoldenDiff(expected.str(), actual);
}

// A check over many cells or pixels, told as one failure: how many missed and
// the first few, instead of a failure for each.
//   Misses blocks;  ... blocks.Check(ok, "block at 5,22");  ... EXPECT_TRUE(blocks.none()) << blocks;
class Misses {
 public:
  void Check(bool ok, const std::string& where) {
    if (ok) return;
    if (++count_ <= kShown) first_ += "\n  " + where;
  }
  bool none() const { return count_ == 0; }
  friend std::ostream& operator<<(std::ostream& out, const Misses& m) {
    out << m.count_ << (m.count_ == 1 ? " miss" : " misses") << (m.count_ > kShown ? ", the first:" : ":") << m.first_;
    return out;
  }

 private:
  static constexpr int kShown = 8;
  int count_ = 0;
  std::string first_;
};

// One expected text on the screen: row, column, UTF-8 text, attribute of every cell.
struct Text {
  int row;
  int column;
  std::string text;
  int attr;
};

inline void ExpectTexts(const hosts::Snapshot& snap, const std::vector<Text>& texts) {
  for (const Text& t : texts) {
    // Count code points to know how many cells the text covers.
    int cells = 0;
    for (unsigned char c : t.text) cells += (c & 0xC0) != 0x80;
    EXPECT_EQ(snap.Text(t.row, t.column, t.column + cells - 1), t.text)
        << "at row " << t.row << ", column " << t.column;
    std::vector<int> attrs, expected(cells, t.attr);
    for (int i = 0; i < cells; ++i) attrs.push_back(snap.Attr(t.row, t.column + i));
    EXPECT_EQ(attrs, expected) << "attributes of \"" << t.text << "\" at row " << t.row << ", column " << t.column;
  }
}

}  // namespace session
