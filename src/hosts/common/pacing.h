// Real time kept in step with the machine's scan-line clock: at a frame the
// host sleeps until the wall clock has caught up with the scan lines counted
// since the anchor. A key wait re-anchors, so waiting is never caught up on.
#pragma once

#include <cstdint>

namespace hosts {

class Pacer {
 public:
  // Further behind than this, the pacer gives up catching up and re-anchors.
  static constexpr int64_t kMaxLagNs = 100'000'000;

  void Anchor(int64_t now_ns, uint64_t scan_lines) {
    anchor_ns_ = now_ns;
    anchor_lines_ = scan_lines;
  }

  // The scan line of the machine's clock that now_ns stands for.
  uint64_t LinesAt(int64_t now_ns, uint32_t lines_per_second) const {
    if (now_ns <= anchor_ns_) return anchor_lines_;
    return anchor_lines_ + static_cast<uint64_t>(now_ns - anchor_ns_) * lines_per_second / 1'000'000'000ull;
  }
  // The moment the clock reaches scan_lines (the anchor's for earlier lines).
  int64_t TimeOfLines(uint64_t scan_lines, uint32_t lines_per_second) const {
    if (scan_lines <= anchor_lines_ || lines_per_second == 0) return anchor_ns_;
    const uint64_t lines = scan_lines - anchor_lines_;
    // Rounded up, so that the clock has reached the line by then.
    return anchor_ns_ + static_cast<int64_t>((lines * 1'000'000'000ull + lines_per_second - 1) / lines_per_second);
  }

  // The moment (on the same clock as now_ns) the frame at scan_lines is due:
  // never later than the scan-line clock says; now_ns when the host is behind.
  int64_t FrameDue(int64_t now_ns, uint64_t scan_lines, uint32_t lines_per_second) {
    if (scan_lines < anchor_lines_ || lines_per_second == 0) {
      Anchor(now_ns, scan_lines);
      return now_ns;
    }
    const uint64_t lines = scan_lines - anchor_lines_;
    const int64_t due = anchor_ns_ + static_cast<int64_t>(lines * 1'000'000'000ull / lines_per_second);
    if (due < now_ns - kMaxLagNs) Anchor(now_ns, scan_lines);
    return due > now_ns ? due : now_ns;
  }

 private:
  int64_t anchor_ns_ = 0;
  uint64_t anchor_lines_ = 0;
};

}  // namespace hosts
