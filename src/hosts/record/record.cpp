#include "hosts/record/record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hosts {

std::string RecordLine(const talven::FinishedHand& hand) {
  std::string s = "{\"date\":\"";
  for (char c : hand.Date)
    if (c >= 0x20 && c != '"' && c != '\\') s += c;  // the date is digits and dashes
  s += "\",\"cards\":[";
  for (int n = 1; n <= 25; ++n) s += (n > 1 ? "," : "") + std::to_string(hand.Dealt[n]);
  s += "],\"boxes\":[";
  for (int n = 1; n <= 25; ++n) s += (n > 1 ? "," : "") + std::to_string(hand.Box[n]);
  s += "],\"total\":" + std::to_string(hand.TotalScore);
  s += std::string(",\"replay\":") + (hand.ReplayMode ? "true" : "false");
  s += std::string(",\"hidden\":") + (hand.HiddenMode ? "true" : "false") + "}\n";
  return s;
}

HandRecorder::HandRecorder(std::string path) : path_(std::move(path)) {
  if (!path_.empty()) talven::HandFinished = [this](const talven::FinishedHand& hand) { Record(hand); };
}

HandRecorder::~HandRecorder() {
  if (!path_.empty()) talven::HandFinished = nullptr;
}

void HandRecorder::Record(const talven::FinishedHand& hand) {
  const std::string line = RecordLine(hand);
  int error = 0;
  const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = errno;
  } else {
    size_t done = 0;
    while (done < line.size()) {
      const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n < 0 ? errno : ENOSPC;
        break;
      }
      done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 && error == 0) error = errno;
  }
  if (error == 0) return;
  ++lost_;
  if (failure_.empty()) failure_ = path_ + ": " + std::strerror(error);
}

void HandRecorder::ReportFailure(std::FILE* stream) const {
  if (failure_.empty()) return;
  std::fprintf(stream, "talven: %d finished hand%s not recorded in %s\n", lost_, lost_ == 1 ? "" : "s",
               failure_.c_str());
}

}  // namespace hosts
