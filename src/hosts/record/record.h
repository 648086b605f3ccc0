// Recording finished hands: one JSON line per hand appended to a file, for
// `talven --record FILE` and for talven-expert rate. The line holds the date,
// the 25 cards in dealt order (suit * 100 + rank), the box of each, the total,
// and whether the hand was an instant replay or played hidden:
//   {"date":"03-05-2026","cards":[101,...],"boxes":[1,...],"total":85,"replay":false,"hidden":false}
// The record is a side file: it never ends or stalls the run. Each line goes
// to a regular file, whole or not at all (a write cut short, by a full disk or
// the file-size limit, is taken back); anything else (a FIFO, a folder, a
// device) is not written. A failure never reaches the game's screen: the
// first one is kept and told once, at exit.
#pragma once

#include <string>

#include "game/talven.h"

namespace hosts {

std::string RecordLine(const talven::FinishedHand& hand);

class HandRecorder {
 public:
  // An empty path records nothing. Otherwise the recorder observes the game
  // (talven::HandFinished) until it is destroyed.
  explicit HandRecorder(std::string path);
  ~HandRecorder();
  HandRecorder(const HandRecorder&) = delete;
  HandRecorder& operator=(const HandRecorder&) = delete;

  // Appends the hand's line, opening and closing the file each time so that
  // what was recorded survives however the run ends.
  void Record(const talven::FinishedHand& hand);

  // Empty while every hand was recorded.
  const std::string& failure() const { return failure_; }
  // The failure as the line that tells it at the end of the run, without its
  // newline; empty while every hand was recorded.
  std::string FailureLine() const;

 private:
  std::string path_;
  std::string failure_;
  int lost_ = 0;  // hands not recorded
};

}  // namespace hosts
