// The hands a player played, as `talven --record FILE` writes them: one JSON
// object a line with the date, the 25 cards in dealt order (the game's numbers,
// suit * 100 + rank), the box (1..25) of each, the total, and whether the hand
// was an instant replay or played hidden.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace expert_tool {

struct HandRecord {
  std::string date;  // as recorded: may hold anything, so print it through Visible
  std::array<int16_t, 25> cards{};
  std::array<int, 25> boxes{};
  int total = 0;
  bool replay = false;
  bool hidden = false;
  int line = 0;  // in its file, from 1
};

// One line of a record file. False with the reason.
bool ParseRecord(std::string_view text, HandRecord& out, std::string& error);

// The line `talven --record` writes for the hand (its line number aside),
// with its line end.
std::string RecordLine(const HandRecord& hand);

// A file that hands are appended to as `talven --record` appends them: a
// regular file, created when missing, each line whole or not at all.
class RecordWriter {
 public:
  RecordWriter() = default;
  ~RecordWriter();
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;
  // False with "FILE: reason".
  bool Open(const std::string& path, std::string& error);
  bool Append(const std::string& line, std::string& error);

 private:
  std::string path_;
  int fd_ = -1;
};

struct SkippedLine {
  int line = 0;
  std::string reason;
};

// The longest line a hand may take: the game writes under 300 bytes, and a
// file edited by hand may spread a hand out; a longer line is no hand.
inline constexpr size_t kLongestRecordLine = 4096;

// The lines of a record file read in order, a buffer at a time, so that the
// memory taken does not grow with the file: a regular file, or a FIFO read
// until its last writer closes it (at once, when it has none); "-" is standard
// input, read the same way. A folder, a device, a terminal or a socket is
// refused. Blank lines are passed over.
class RecordReader {
 public:
  RecordReader() = default;
  ~RecordReader();
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  // False with "FILE: reason" when the file cannot be read at all.
  bool Open(const std::string& path, std::string& error);

  enum class Got { kHand, kSkipped, kEnd, kFailed };
  // The next hand, or the next line that is not one with its reason: a line
  // past kLongestRecordLine is told as soon as it passes it, and the rest of it
  // is passed over. kFailed with "FILE: reason" when reading fails.
  Got Next(HandRecord& hand, SkippedLine& skipped, std::string& error);

  bool fifo() const { return fifo_; }
  uint64_t bytes() const { return bytes_; }  // read so far

 private:
  bool Fill(std::string& error);
  std::string path_;
  int fd_ = -1;
  bool fifo_ = false, ended_ = false, passing_over_ = false;
  std::string buffer_;  // read but not yet taken
  size_t at_ = 0;
  std::string line_;
  int number_ = 0;  // of the line being read, from 1
  uint64_t bytes_ = 0;
};

}  // namespace expert_tool
