/*
 * Plays a script to a program in place of a person and keeps what the program showed. Each
 * WaitForKey works through script_ from next_, taking snapshots and running calls on the way,
 * until a key step lets the program go on; a script that has run out ends the run by throwing
 * pc::PowerOff. RunSession puts a RunFrame around this and turns the way the run ended into a
 * SessionResult.
 */
#include "hosts/headless/headless.h"

#include <cstdio>
#include <map>
#include <stdexcept>

#include "hosts/common/cp437.h"

namespace hosts {

std::string Snapshot::Text() const {
  std::string out;
  for (int r = 1; r <= pc::kRows; ++r) {
    out += Text(r);
    out += '\n';
  }
  return out;
}

std::string Snapshot::Text(int row, int from, int to) const {
  std::string out;
  for (int c = from; c <= to; ++c) AppendUtf8(out, Cp437ToUnicode(Char(row, c)));
  return out;
}

std::string Snapshot::Golden() const {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Letters go to attributes in the order they first appear, row by row, so equal pictures give
  // equal text. If the first cell has 07 and the next new value is 70, the legend reads "a=07
  // b=70". After 62 attributes the rest share '?', though the legend still lists each value.
  std::map<uint8_t, char> letter;
  std::string legend, attrs;
  for (int r = 1; r <= pc::kRows; ++r) {
    for (int c = 1; c <= pc::kColumns; ++c) {
      const uint8_t a = Attr(r, c);
      auto it = letter.find(a);
      if (it == letter.end()) {
        const char l = letter.size() < kLetters.size() ? kLetters[letter.size()] : '?';
        it = letter.emplace(a, l).first;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%c=%02X ", l, a);
        legend += buf;
      }
      attrs += it->second;
    }
    attrs += '\n';
  }
  if (!legend.empty()) legend.pop_back();
  char cur[64];
  std::snprintf(cur, sizeof cur, "cursor %d,%d %s\n", cursor.row + 1, cursor.col + 1,
                cursor_visible ? "visible" : "hidden");
  return Text() + "attributes " + legend + "\n" + attrs + cur;
}

void HeadlessHost::Add(Step step) {
  if (insert_at_ >= 0) {
    // Moving the index on keeps a call's steps in the order it added them: with insert_at_ at 5,
    // two presses land at 5 and 6, and the step that was at 5 moves to 7.
    script_.insert(script_.begin() + insert_at_++, std::move(step));
  } else {
    script_.push_back(std::move(step));
  }
}

HeadlessHost& HeadlessHost::Press(pc::Key key) {
  Add({Step::kKey, key, {}, {}});
  return *this;
}

HeadlessHost& HeadlessHost::Type(std::string_view cp437) {
  for (char c : cp437) Press(KeyForCharacter(static_cast<uint8_t>(c)));
  return *this;
}

HeadlessHost& HeadlessHost::Capture(std::string name) {
  Add({Step::kCapture, {}, std::move(name), {}});
  return *this;
}

HeadlessHost& HeadlessHost::At(std::function<void()> fn) {
  Add({Step::kCall, {}, {}, std::move(fn)});
  return *this;
}

size_t HeadlessHost::PendingKeys() const {
  size_t n = 0;
  // Steps already played stay in script_, so the count starts at next_.
  for (size_t i = next_; i < script_.size(); ++i) n += script_[i].kind == Step::kKey;
  return n;
}

Snapshot HeadlessHost::Screen() const {
  Snapshot s;
  const auto page = pc::VisiblePage();
  std::copy(page.begin(), page.end(), s.cells.begin());
  s.cursor = pc::GetCursorPosition(0);
  s.cursor_visible = pc::CursorVisible();
  s.scan_lines = pc::ScanLines();
  return s;
}

// Of several captures with one name the earliest is returned. The reference points into captures_,
// so a capture taken later can invalidate it.
const Snapshot& HeadlessHost::capture(std::string_view name) const {
  for (const Snapshot& s : captures_)
    if (s.name == name) return s;
  throw std::out_of_range("no capture named " + std::string(name));
}

bool HeadlessHost::HasCapture(std::string_view name) const {
  for (const Snapshot& s : captures_)
    if (s.name == name) return true;
  return false;
}

void HeadlessHost::WaitForKey() {
  ++key_waits_;
  while (next_ < script_.size()) {
    // A call may add to the script, so the step is copied out first.
    const Step step = script_[next_++];
    switch (step.kind) {
      case Step::kCapture: {
        Snapshot s = Screen();
        s.name = step.name;
        captures_.push_back(std::move(s));
        break;
      }
      case Step::kCall:
        // next_ is already past the call itself, so what it adds is played next, within this same
        // wait if no key comes first.
        insert_at_ = static_cast<long>(next_);
        step.fn();
        insert_at_ = -1;
        break;
      // One key ends the wait; the steps behind it are left for the next one.
      case Step::kKey: pc::PushKey(step.key); return;
    }
  }
  throw pc::PowerOff{0};
}

void HeadlessHost::Frame() {
  if (!record_frames_) return;
  Snapshot s = Screen();
  // Only the cells are compared, and only with the last frame: a cursor move alone records
  // nothing, while a picture that comes back after a different one is recorded again.
  if (!frames_.empty() && frames_.back().cells == s.cells) return;
  frames_.push_back(std::move(s));
}

std::vector<pc::Tone> OneAfterAnother(std::vector<pc::Tone> tones, uint64_t start_us) {
  for (pc::Tone& t : tones) {
    // Durations of 100 and 50 from 0 give starts of 0 and 100; the start times passed in are
    // overwritten.
    t.start_us = start_us;
    start_us += t.duration_us;
  }
  return tones;
}

SessionResult RunSession(HeadlessHost& host, const std::function<void()>& entry, pc::AdapterKind adapter) {
  return RunSession(host, Program{entry, {}, {}}, adapter);
}

SessionResult RunSession(HeadlessHost& host, const Program& program, pc::AdapterKind adapter) {
  RunFrame frame(program, [&host] { return host.disk().Problems(); });
  SessionResult result;
  // The machine stays on: a test may go on calling the program.
  result.end = RunProgram(frame, host, adapter);
  result.ended_by_program = result.end.how == Ending::kQuit;
  // When the program returned by itself, the signal keeps its -1.
  if (!result.ended_by_program) result.power_off_signal = result.end.signal;
  return result;
}

}  // namespace hosts
