// The terminal's keyboard bytes turned into PC keys: plain characters, UTF-8,
// control codes and the escape sequences terminals send for cursor, editing and
// function keys. Pure: time is a parameter, so a lone Esc can be told from the
// start of a sequence by driving the clock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/common/utf8.h"
#include "hosts/terminal/keys.h"
#include "pc/machine.h"

namespace hosts::terminal {

// An Esc with nothing after it for this long is the Esc key itself.
inline constexpr int64_t kEscDelayMs = 50;

class InputParser {
 public:
  // utf8: the terminal sends UTF-8; otherwise bytes from 80h up are read as
  // Latin-1. sequences: the terminal's own (KeySequencesOf), known before
  // the general forms of ECMA-48's and the vt220's keys.
  explicit InputParser(bool utf8 = true, std::vector<KeySequence> sequences = {});

  // Bytes that arrived at now_ms; each complete key is appended to keys.
  void Feed(std::string_view bytes, int64_t now_ms, std::vector<pc::Key>& keys);
  // Time has passed: an Esc left alone for kEscDelayMs becomes the Esc key and
  // an unfinished sequence is dropped.
  void Tick(int64_t now_ms, std::vector<pc::Key>& keys);
  // When Tick must next be called, or -1 when nothing is pending.
  int64_t Deadline() const;

 private:
  enum class State { kGround, kEscape, kCsi, kSs3, kLinuxFunction, kUtf8 };
  void Byte(uint8_t b, std::vector<pc::Key>& keys);
  void Ground(uint8_t b, std::vector<pc::Key>& keys);
  void FinishCsi(uint8_t final_byte, std::vector<pc::Key>& keys);
  void FinishSs3(uint8_t final_byte, std::vector<pc::Key>& keys);
  void Character(char32_t ch, std::vector<pc::Key>& keys);
  // Since an Esc: the bytes matched against the terminal's own sequences.
  void Match(uint8_t b, std::vector<pc::Key>& keys);
  void StartMatching();
  // What came since the Esc is none of them: read in the general forms.
  void Unmatched(std::vector<pc::Key>& keys);

  bool utf8_;
  std::vector<KeySequence> sequences_;  // sorted by their bytes
  bool matching_ = false;
  std::string since_esc_;
  State state_ = State::kGround;
  std::string params_;   // parameter and intermediate bytes of a CSI
  Utf8Decoder decoder_;  // a UTF-8 character being assembled
  int64_t last_byte_ms_ = 0;
};

}  // namespace hosts::terminal
