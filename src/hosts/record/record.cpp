#include "hosts/record/record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

namespace hosts {

namespace {

// SIGXFSZ, with which the system would end the process at a write past the
// file-size limit, is caught for the length of one line's write: the write
// fails instead (EFBIG), and the caller's disposition is back afterwards.
class SizeLimitTrap {
 public:
  SizeLimitTrap() {
    struct sigaction catcher {};
    catcher.sa_handler = [](int) {};
    sigemptyset(&catcher.sa_mask);
    sigaction(SIGXFSZ, &catcher, &previous_);
  }
  ~SizeLimitTrap() { sigaction(SIGXFSZ, &previous_, nullptr); }
  SizeLimitTrap(const SizeLimitTrap&) = delete;
  SizeLimitTrap& operator=(const SizeLimitTrap&) = delete;

 private:
  struct sigaction previous_ {};
};

// Appends line to the regular file at path, whole or not at all; why not
// otherwise. The open never waits (a FIFO without a reader, a device), and
// only a regular file is written.
std::string AppendWhole(const std::string& path, const std::string& line) {
  const SizeLimitTrap trap;
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) return errno == ENXIO ? "not a regular file" : std::strerror(errno);
  std::string why;
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    why = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    why = "not a regular file";
  } else {
    const off_t start = lseek(fd, 0, SEEK_END);
    size_t done = 0;
    while (done < line.size()) {
      const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        why = n < 0 ? std::strerror(errno) : std::strerror(ENOSPC);
        break;
      }
      done += static_cast<size_t>(n);
    }
    // A line cut short is taken back, so that the file holds whole lines.
    if (!why.empty() && done > 0 && (start < 0 || ftruncate(fd, start) != 0)) why += ", and a line was left cut short";
  }
  if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
  return why;
}

// The date as it goes into the line: the console's date is digits and dashes.
std::string Printable(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') out += c;
  return out;
}

}  // namespace

std::string RecordLine(const talven::FinishedHand& hand) {
  nlohmann::ordered_json line;
  line["date"] = Printable(hand.Date);
  line["cards"] = std::vector<int>(hand.Dealt.begin() + 1, hand.Dealt.end());
  line["boxes"] = std::vector<int>(hand.Box.begin() + 1, hand.Box.end());
  line["total"] = hand.TotalScore;
  line["replay"] = hand.ReplayMode;
  line["hidden"] = hand.HiddenMode;
  return line.dump() + "\n";
}

HandRecorder::HandRecorder(std::string path) : path_(std::move(path)) {
  if (!path_.empty()) talven::HandFinished = [this](const talven::FinishedHand& hand) { Record(hand); };
}

HandRecorder::~HandRecorder() {
  if (!path_.empty()) talven::HandFinished = nullptr;
}

void HandRecorder::Record(const talven::FinishedHand& hand) {
  const std::string why = AppendWhole(path_, RecordLine(hand));
  if (why.empty()) return;
  ++lost_;
  if (failure_.empty()) failure_ = path_ + ": " + why;
}

std::string HandRecorder::FailureLine() const {
  if (failure_.empty()) return {};
  return "talven: " + std::to_string(lost_) + " finished hand" + (lost_ == 1 ? "" : "s") + " not recorded in " +
         failure_;
}

}  // namespace hosts
