// talven_soak: the whole game on a host of its own for 100,000 hands (or as
// many as the first argument says) of random keys and menu choices, with the
// all-time table in use, in a scratch folder. It reports the peak memory
// (VmHWM) and the open descriptors at 1,000 hands and at the end, the
// descriptors after the run, and whether TALVEN.HGH is still 150 valid bytes.
// Status 1 when the descriptors grew or the file is not valid. Not a test: a
// benchmark, run by hand or by `make soak`.
#include <dirent.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "game/talven.h"
#include "hosts/common/keymap.h"
#include "hosts/common/posix_disk.h"
#include "pc/machine.h"
#include "run/highscore_record.h"

namespace {

long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::string_view(field).size(), nullptr, 10);
  return -1;
}

int OpenDescriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (const dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
    --n;  // the listing's own
  }
  return n;
}

// Whether the screen shows text anywhere.
bool Shows(std::string_view text) {
  const auto page = pc::VisiblePage();
  std::string screen;
  for (int cell = 0; cell < pc::kPageCells; ++cell) screen += static_cast<char>(page[cell * 2]);
  return screen.find(text) != std::string::npos;
}

// The table as the game leaves it: scores from best to worst, each entry
// blank or dated "mm-dd-yyyy".
bool ValidTable(const std::vector<uint8_t>& bytes) {
  if (bytes.size() != highscores::kTableBytes) return false;
  highscores::TableBytes table{};
  std::copy(bytes.begin(), bytes.end(), table.begin());
  const highscores::HighScoreTable t = highscores::FromBytes(table);
  for (int i = 1; i <= highscores::kTableRecords; ++i) {
    if (i > 1 && t[i].score > t[i - 1].score) return false;
    const std::string date(t[i].date.begin(), t[i].date.end());
    if (date != std::string(10, ' ') && (date.size() != 10 || date[2] != '-' || date[5] != '-')) return false;
  }
  return true;
}

class SoakHost final : public pc::Host {
 public:
  explicit SoakHost(long hands) : hands_wanted_(hands) {}

  void Present() override {}
  void Frame() override {}
  void Sound(const pc::Tone&) override {}
  pc::DateTime Now() override { return {2026, 3, 5, 14, 30, 15, 25}; }
  pc::Dos* Disk() override { return &disk_; }

  void WaitForKey() override {
    Follow();
    if (pending_.empty()) Decide();
    pc::PushKey(pending_.front());
    pending_.pop_front();
  }

  long hands() const { return hands_; }
  int questions() const { return questions_; }
  long peak_kb_at_1000 = -1, rss_kb_at_1000 = -1;
  int fds_at_1000 = -1;

 private:
  void Type(std::string_view text) {
    for (char c : text) pending_.push_back(hosts::KeyForCharacter(static_cast<uint8_t>(c)));
  }
  int Placed() const {
    int n = 0;
    for (int k = 1; k <= 25; ++k) n += talven::Run.Grid[k] != 0;
    return n;
  }
  // A hand is counted when the grid is first seen full.
  void Follow() {
    const int placed = Placed();
    if (placed == 25 && placed_ != 25) {
      ++hands_;
      if (hands_ == 1000) {
        peak_kb_at_1000 = StatusKb("VmHWM:");
        rss_kb_at_1000 = StatusKb("VmRSS:");
        fds_at_1000 = OpenDescriptors();
      }
      if (hands_ % 10000 == 0) std::fprintf(stderr, "%ld hands\n", hands_);
    }
    placed_ = placed;
  }
  void Decide() {
    std::uniform_int_distribution<int> percent(0, 99);
    const int roll = percent(rng_);
    if (Shows("HIT Y OR N")) {
      ++questions_;
      Type("y");
    } else if (talven::Run.EnteringInitials) {
      static constexpr std::string_view kLetters = "abcxyz \x1b\x08";
      std::string initials;
      for (int n = percent(rng_) % 5; n > 0; --n) initials += kLetters[percent(rng_) % kLetters.size()];
      Type(initials + "\r");
    } else if (Shows("Q to quit")) {
      if (hands_ >= hands_wanted_) Type("q");
      else Type(roll < 5 ? "r" : roll < 15 ? "h" : " ");
    } else if (Shows("ENTER A GRID NUMBER") && Placed() < 24) {
      if (roll == 0) {
        Type("x");  // a restart now and then
      } else if (roll == 1) {
        Type("h");  // the rules, and back
      } else if (roll < 4) {
        const int n = percent(rng_);
        Type(std::to_string(n == 99 ? 26 : n) + "\r");  // a number that may be taken or out of range, but not 99
      } else {
        std::vector<int> free;
        for (int k = 1; k <= 25; ++k)
          if (talven::Run.Grid[k] == 0) free.push_back(k);
        Type(std::to_string(free[percent(rng_) % free.size()]) + "\r");
      }
    } else {
      Type(" ");  // a page, the score sheet, the last card
    }
  }

  long hands_wanted_;
  long hands_ = 0;
  int placed_ = 0;
  int questions_ = 0;
  std::mt19937 rng_{20260305};
  std::deque<pc::Key> pending_;
  hosts::PosixDisk disk_;
};

}  // namespace

int main(int argc, char** argv) {
  const long hands = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100000;
  char folder[] = "/tmp/talven-soak-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 2;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  const int fds_before = OpenDescriptors();
  int fds_at_end = -1;
  long peak_at_end = -1, rss_at_end = -1;
  SoakHost host(hands);
  {
    pc::PowerOn(&host);
    talven::Main();
    peak_at_end = StatusKb("VmHWM:");
    rss_at_end = StatusKb("VmRSS:");
    fds_at_end = OpenDescriptors();
    pc::PowerOn(nullptr);
  }
  std::ifstream in("TALVEN.HGH", std::ios::binary);
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  in.close();
  const bool valid = ValidTable(file);
  size_t names = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++names;
  const int fds_after = OpenDescriptors();
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);

  std::printf("hands played            %ld (questions asked: %d, GamesPlayed at the end: %d)\n", host.hands(),
              host.questions(), talven::Run.GamesPlayed);
  std::printf("peak RSS (VmHWM)        %ld kB at 1,000 hands, %ld kB at %ld hands\n", host.peak_kb_at_1000, peak_at_end,
              host.hands());
  std::printf("RSS                     %ld kB at 1,000 hands, %ld kB at %ld hands\n", host.rss_kb_at_1000, rss_at_end,
              host.hands());
  std::printf("open descriptors        %d before the run, %d at 1,000 hands, %d at the end of the run, %d after it\n",
              fds_before, host.fds_at_1000, fds_at_end, fds_after);
  std::printf("TALVEN.HGH              %zu bytes, %s; %zu file(s) in the folder\n", file.size(),
              valid ? "a valid table" : "NOT A VALID TABLE", names);
  const bool ok = valid && names == 1 && fds_after == fds_before && host.questions() == 1;
  return ok ? 0 : 1;
}
