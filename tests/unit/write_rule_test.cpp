// The rule that says which open file the disk writes: every fact on its own,
// for root (whom the system lets write anything) and for any other player.
#include "hosts/common/write_rule.h"

#include <gtest/gtest.h>

namespace {

using hosts::WhyNotWritable;
using hosts::WriteFacts;

TEST(WhyNotWritable, ByTheFileAndThePlayer) {
  const struct {
    const char* what;
    void (*change)(WriteFacts&);
    int16_t err;
  } cases[] = {
      //  what                                          facts changed from the player's own 0644 file      err
      {"the player's own file", [](WriteFacts&) {}, 0},
      {"a folder, a device, a FIFO", [](WriteFacts& f) { f.regular = false; }, 101},
      {"no write bit at all", [](WriteFacts& f) { f.mode = 0444; }, 5},
      {"no write bit at all, as root", [](WriteFacts& f) { f.mode = 0444, f.player_is_root = true; }, 5},
      {"root's own, only others may write", [](WriteFacts& f) { f.mode = 0442, f.player_is_root = true; }, 5},
      {"the player's own with a second name", [](WriteFacts& f) { f.links = 2; }, 0},
      {"another's open to all", [](WriteFacts& f) { f.mode = 0666, f.player_owns = false; }, 0},
      {"another's open to all, as root",
       [](WriteFacts& f) { f.mode = 0666, f.player_owns = false, f.player_is_root = true; }, 0},
      {"another's others may only read, as root", [](WriteFacts& f) { f.player_owns = false, f.player_is_root = true; },
       5},
      {"another's of root's group, as root",
       [](WriteFacts& f) { f.mode = 0664, f.player_owns = false, f.player_in_group = true, f.player_is_root = true; },
       0},
      {"another's the group may not write, as root in it",
       [](WriteFacts& f) { f.mode = 0646, f.player_owns = false, f.player_in_group = true, f.player_is_root = true; },
       5},
      // The system has judged a player who is not root: the bits of another
      // class (an access list's grant) are not looked at again.
      {"another's others may only read, not root", [](WriteFacts& f) { f.player_owns = false; }, 0},
      {"another's with a second name", [](WriteFacts& f) { f.mode = 0666, f.player_owns = false, f.links = 2; }, 102},
      {"another's with a second name, as root",
       [](WriteFacts& f) { f.mode = 0666, f.player_owns = false, f.links = 2, f.player_is_root = true; }, 102},
      {"another's with no name left", [](WriteFacts& f) { f.mode = 0666, f.player_owns = false, f.links = 0; }, 0},
      {"not a file comes first", [](WriteFacts& f) { f.regular = false, f.mode = 0, f.links = 2; }, 101},
  };
  for (const auto& c : cases) {
    WriteFacts facts;
    c.change(facts);
    EXPECT_EQ(WhyNotWritable(facts), c.err) << c.what;
  }
}

}  // namespace
