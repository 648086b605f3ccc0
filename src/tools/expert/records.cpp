/*
 * Turns lines of JSON into checked hands and back, and moves them between files and memory.
 * ParseRecord tests kinds first, then ranges and repeats, and last the score, so that a hand it
 * accepts has 25 different cards in 25 different boxes and a total that agrees with them.
 * RecordReader::Next cuts lines out of a buffer that Fill renews and passes them to ParseRecord;
 * RecordLine makes the text that RecordWriter::Append adds to a file. Both classes need a
 * successful Open first, and close their descriptor when destroyed.
 */
#include "tools/expert/records.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "expert/board.h"
#include "expert/cards.h"
#include "tools/expert/text.h"

namespace expert_tool {

namespace {

using nlohmann::json;

// Takes a whole number however it is spelled: 612 and 612.0 both give 612, while 612.5 is refused.
// The bound of 1e9 either way is tested before the cast to int. On false, out is left as it was.
bool Integer(const json& v, int& out) {
  if (v.is_number_integer()) {
    const int64_t n = v.get<int64_t>();
    if (n < -1000000000 || n > 1000000000) return false;
    out = static_cast<int>(n);
    return true;
  }
  if (!v.is_number_float()) return false;
  const double d = v.get<double>();
  if (d != std::floor(d) || std::fabs(d) > 1e9) return false;
  out = static_cast<int>(d);
  return true;
}

// A member that must be there with the given kind.
const json* Member(const json& object, const char* key, json::value_t kind, const char* what, std::string& error) {
  const auto it = object.find(key);
  if (it == object.end()) {
    error = std::string("\"") + key + "\" is missing";
    return nullptr;
  }
  // The parser stores 25 as unsigned and 25.0 as a float, so comparing types alone would refuse
  // ordinary totals. Numbers of all kinds pass here, and Integer decides later whether the value
  // is whole.
  const bool number = kind == json::value_t::number_integer;
  if (number ? !it->is_number() : it->type() != kind) {
    error = std::string("\"") + key + "\" must be " + what;
    return nullptr;
  }
  return &*it;
}

bool TwentyFiveIntegers(const json& object, const char* key, std::array<int, 25>& out, std::string& error) {
  const json* v = Member(object, key, json::value_t::array, "an array of 25 numbers", error);
  if (!v) return false;
  if (v->size() != 25) {
    error = std::string("\"") + key + "\" has " + std::to_string(v->size()) + " entries, not 25";
    return false;
  }
  for (size_t i = 0; i < 25; ++i)
    if (!Integer((*v)[i], out[i])) {
      error = std::string("\"") + key + "\" entry " + std::to_string(i + 1) + " is not a whole number";
      return false;
    }
  return true;
}

// The library's message without its own prefix: "column 9: syntax error ...",
// or "number overflow parsing '1e400'" for a number no double holds.
std::string ParseProblem(const json::exception& e) {
  std::string what = e.what();
  if (const size_t at = what.find("column "); at != std::string::npos) return what.substr(at);
  if (const size_t at = what.find("] "); what.rfind("[json.exception.", 0) == 0 && at != std::string::npos)
    return what.substr(at + 2);
  return what;
}

}  // namespace

// On false, out may be partly overwritten, since boxes, total and cards are stored while the
// checks go on. The line number is left to the caller; Next sets it.
bool ParseRecord(std::string_view text, HandRecord& out, std::string& error) {
  json doc;
  try {
    doc = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {  // a syntax error, or a number out of range
    error = "not JSON (" + ParseProblem(e) + ")";
    return false;
  }
  if (!doc.is_object()) {
    error = "not a JSON object";
    return false;
  }
  const json* date = Member(doc, "date", json::value_t::string, "a text", error);
  if (!date) return false;
  std::array<int, 25> cards{};
  if (!TwentyFiveIntegers(doc, "cards", cards, error)) return false;
  if (!TwentyFiveIntegers(doc, "boxes", out.boxes, error)) return false;
  const json* total = Member(doc, "total", json::value_t::number_integer, "a number", error);
  if (!total) return false;
  if (!Integer(*total, out.total)) {
    error = "\"total\" is not a whole number";
    return false;
  }
  const json* replay = Member(doc, "replay", json::value_t::boolean, "true or false", error);
  if (!replay) return false;
  const json* hidden = Member(doc, "hidden", json::value_t::boolean, "true or false", error);
  if (!hidden) return false;

  std::array<bool, expert::kCards> cardSeen{};
  // Indexed by the box number itself, so entry 0 stays unused. The test for 1 to 25 below must
  // come before the lookup.
  std::array<bool, 26> boxSeen{};
  expert::Grid grid = expert::EmptyGrid();
  for (int n = 0; n < 25; ++n) {
    const int card = expert::FromGameCard(cards[n]);
    if (card < 0) {
      error = "card " + std::to_string(n + 1) + " (" + std::to_string(cards[n]) + ") is not a card";
      return false;
    }
    if (cardSeen[card]) {
      error = "card " + std::to_string(n + 1) + " (" + CardText(static_cast<int16_t>(cards[n]), {}) +
              ") was dealt twice";
      return false;
    }
    cardSeen[card] = true;
    const int box = out.boxes[n];
    if (box < 1 || box > 25) {
      error = "box " + std::to_string(box) + " of card " + std::to_string(n + 1) + " is not 1 to 25";
      return false;
    }
    if (boxSeen[box]) {
      error = "box " + std::to_string(box) + " of card " + std::to_string(n + 1) + " was already filled";
      return false;
    }
    boxSeen[box] = true;
    grid[box - 1] = static_cast<int8_t>(card);
    out.cards[n] = static_cast<int16_t>(cards[n]);
  }
  // With 25 boxes in range and none repeated, the whole grid is filled by now, so this is the
  // score of a finished hand.
  const int scored = expert::ScoreGrid(grid);
  if (scored != out.total) {
    error = "\"total\" is " + std::to_string(out.total) + " but the cards in their boxes score " +
            std::to_string(scored);
    return false;
  }
  out.date = date->get<std::string>();
  out.replay = replay->get<bool>();
  out.hidden = hidden->get<bool>();
  return true;
}

std::string RecordLine(const HandRecord& hand) {
  nlohmann::ordered_json line;
  line["date"] = hand.date;
  line["cards"] = hand.cards;
  line["boxes"] = hand.boxes;
  line["total"] = hand.total;
  line["replay"] = hand.replay;
  line["hidden"] = hand.hidden;
  // An indent of -1 keeps the object on one line, and a line end inside the date is escaped, so a
  // record cannot spill into a second line. Bytes that are not UTF-8 become the replacement
  // character; the default handler would throw.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

RecordWriter::~RecordWriter() {
  if (fd_ >= 0) ::close(fd_);
}

bool RecordWriter::Open(const std::string& path, std::string& error) {
  path_ = path;
  // Never waiting for a FIFO's reader; only a regular file is written.
  fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  struct stat info {};
  // Opening a FIFO that nobody reads fails with ENXIO under O_NONBLOCK, hence the separate
  // wording; one that has a reader opens, and is refused by its mode below.
  if (fd_ < 0 || fstat(fd_, &info) != 0) {
    error = path + ": " + (fd_ < 0 && errno == ENXIO ? "not a regular file" : std::strerror(errno));
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = path + ": not a regular file";
    return false;
  }
  return true;
}

bool RecordWriter::Append(const std::string& line, std::string& error) {
  const off_t start = lseek(fd_, 0, SEEK_END);
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The reason is put into words first, because ftruncate may change errno. If 120 of 300
      // bytes were written when the disk filled, the file is cut back to start; if none were,
      // there is nothing to undo.
      error = path_ + ": " + std::strerror(n < 0 ? errno : ENOSPC);
      // A line cut short is taken back, so that the file holds whole lines.
      if (done > 0 && (start < 0 || ftruncate(fd_, start) != 0)) error += ", and a line was left cut short";
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

RecordReader::~RecordReader() {
  // Open duplicates standard input, so closing here leaves the program's own descriptor 0 open.
  if (fd_ >= 0) ::close(fd_);
}

bool RecordReader::Open(const std::string& path, std::string& error) {
  path_ = path;
  // "-" is standard input; a FIFO is opened without waiting for its writer,
  // and one with none reads as empty.
  fd_ = path == "-" ? fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                    : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (fstat(fd_, &info) != 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  const char* refused = S_ISDIR(info.st_mode)                               ? "is a folder"
                        : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)    ? "is a device"
                        : S_ISSOCK(info.st_mode)                            ? "is a socket"
                        : !S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode) ? "is not a regular file"
                                                                            : nullptr;
  if (refused) {
    if (S_ISCHR(info.st_mode) && isatty(fd_)) refused = "is a terminal";
    error = (path == "-" ? std::string("standard input") : path + ":") + " " + refused + ", not a file of hands";
    return false;
  }
  fifo_ = S_ISFIFO(info.st_mode);
  // Reads must wait again from here on: with O_NONBLOCK left set, a FIFO whose writer is merely
  // slow would give EAGAIN, which Fill reports as a failure.
  const int flags = fcntl(fd_, F_GETFL);
  if (flags < 0 || fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// Replaces the buffer, so it is called once at_ has reached the end. A read of no bytes still
// returns true: it leaves the buffer empty and sets ended_, which Next sees on its following pass.
bool RecordReader::Fill(std::string& error) {
  constexpr size_t kChunk = 65536;
  buffer_.resize(kChunk);
  at_ = 0;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data(), kChunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      buffer_.clear();
      error = path_ + ": " + std::strerror(errno);
      return false;
    }
    buffer_.resize(static_cast<size_t>(n));
    bytes_ += static_cast<uint64_t>(n);
    if (n == 0) ended_ = true;
    return true;
  }
}

// A line split between buffers gathers in line_, say 100 bytes from the end of one and 200 from
// the next, and is parsed when its line end or the end of the file is met. On kSkipped, hand may
// be partly overwritten.
RecordReader::Got RecordReader::Next(HandRecord& hand, SkippedLine& skipped, std::string& error) {
  for (;;) {
    // The rest of the line being read, up to its end or the buffer's.
    bool whole = false;
    if (at_ == buffer_.size()) {
      if (ended_) {
        if (line_.empty() && !passing_over_) return Got::kEnd;
        whole = true;  // the last line, without its line end
      } else if (!Fill(error)) {
        return Got::kFailed;
      } else {
        continue;
      }
    } else {
      // An empty line_ here means that at_ stands at the start of a new line, so a line spread
      // over several buffers is counted once. Blank lines count too, which keeps the numbers true
      // to the file.
      if (line_.empty() && !passing_over_) ++number_;
      const size_t end = buffer_.find('\n', at_);
      const size_t stop = end == std::string::npos ? buffer_.size() : end;
      if (!passing_over_) {
        // line_ is never longer than the limit, so the subtraction cannot wrap. With 4000 bytes
        // held, 96 more fit and 97 bring the skip; a line of exactly 4096 is still parsed.
        const size_t room = kLongestRecordLine - line_.size();
        if (stop - at_ > room) {
          line_.clear();
          passing_over_ = true;
          // Stops at the line end, not past it, so that the next call finds it and clears
          // passing_over_.
          at_ = stop;
          skipped = {number_, "longer than " + std::to_string(kLongestRecordLine) +
                                  " bytes, more than any hand takes; the rest of the line is passed over"};
          return Got::kSkipped;
        }
        line_.append(buffer_, at_, stop - at_);
      }
      at_ = end == std::string::npos ? stop : end + 1;
      whole = end != std::string::npos;
    }
    if (!whole) continue;
    if (passing_over_) {
      passing_over_ = false;
      continue;
    }
    const std::string text = std::move(line_);
    // A moved-from string has no promised content, and the line count and the test for the end
    // both rely on line_ being empty.
    line_.clear();
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::string why;
    if (!ParseRecord(text, hand, why)) {
      skipped = {number_, why};
      return Got::kSkipped;
    }
    hand.line = number_;
    return Got::kHand;
  }
}

}  // namespace expert_tool
