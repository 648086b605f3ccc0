// The terminal's input parser against any byte stream, cut into pieces that
// arrive at times the input chooses (escape sequences, UTF-8, NUL, a lone Esc
// at any moment): it gives only keys a PC keyboard gives, and once the bytes
// stop it is back at rest with nothing pending.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "check.h"
#include "hosts/common/keymap.h"
#include "hosts/terminal/input.h"

namespace {

using hosts::NamedKey;

// Every (character, scan) pair the parser may give: the named keys with any
// modifiers, typed characters, Alt with a letter or digit, a code typed on the
// keypad with Alt (scan 0), Ctrl-2 and Shift-Tab.
std::set<std::pair<uint8_t, uint8_t>> PcKeys() {
  std::set<std::pair<uint8_t, uint8_t>> keys;
  const auto add = [&](pc::Key k) { keys.insert({k.ascii, k.scan}); };
  for (int n = 0; n < hosts::kNamedKeys; ++n)
    for (int m = 0; m < 8; ++m) {
      pc::Key k;
      if (hosts::KeyFor(static_cast<NamedKey>(n), {(m & 1) != 0, (m & 2) != 0, (m & 4) != 0}, &k)) add(k);
    }
  for (int c = 0; c < 256; ++c) {
    add(hosts::KeyForCharacter(static_cast<uint8_t>(c)));
    pc::Key alt;
    if (hosts::KeyForAlt(static_cast<uint8_t>(c), &alt)) add(alt);
    if (c > 0) add({static_cast<uint8_t>(c), 0});
  }
  add({0, 0x03});
  add({0, 0x0F});
  for (const pc::Key k : {pc::Key{0x1C, 0x2B}, pc::Key{0x1D, 0x1B}, pc::Key{0x1E, 0x07}, pc::Key{0x1F, 0x0C}}) add(k);
  return keys;
}

}  // namespace

// Input: byte 0 chooses UTF-8 (bit 0); then pieces, each a header byte
// (bits 0-4 the piece's length, bits 5-7 the pause before it in 10 ms steps,
// so that an Esc may be left alone past the delay or not) and its bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::set<std::pair<uint8_t, uint8_t>> valid = PcKeys();
  hosts::terminal::InputParser parser(size == 0 || (data[0] & 1) != 0);
  std::vector<pc::Key> keys;
  int64_t now_ms = 1000;
  for (size_t i = 1; i < size;) {
    const uint8_t header = data[i++];
    const size_t length = std::min<size_t>(header & 0x1F, size - i);
    now_ms += (header >> 5) * 10;
    if ((header >> 5) == 7) parser.Tick(now_ms, keys);  // a wake-up with nothing read
    parser.Feed(std::string_view(reinterpret_cast<const char*>(data + i), length), now_ms, keys);
    const int64_t deadline = parser.Deadline();
    FUZZ_CHECK(deadline == -1 || (deadline > now_ms - 1 && deadline <= now_ms + hosts::terminal::kEscDelayMs),
               "deadline %lld at %lld ms", static_cast<long long>(deadline), static_cast<long long>(now_ms));
    i += length;
  }
  parser.Tick(now_ms + hosts::terminal::kEscDelayMs, keys);
  FUZZ_CHECK(parser.Deadline() == -1, "still waiting after the bytes stopped");
  for (const pc::Key& k : keys)
    FUZZ_CHECK(valid.count({k.ascii, k.scan}) == 1, "no PC key gives char %02X scan %02X", k.ascii, k.scan);
  // Quiet again, a plain letter is that letter.
  std::vector<pc::Key> after;
  parser.Feed("a", now_ms + 1000, after);
  FUZZ_CHECK(after.size() == 1 && after[0] == hosts::KeyForCharacter('a'), "a stuck state: 'a' gave %zu keys",
             after.size());
  return 0;
}
