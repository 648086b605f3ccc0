/*
 * Tests the facts in a fixed order; the first refusal gives the error number.
 */
#include "hosts/common/write_rule.h"

#include <sys/stat.h>

#include "pc/dos.h"

namespace hosts {

namespace e = pc::dos_error;

int16_t WhyNotWritable(const WriteFacts& f) {
  if (!f.regular) return e::kNotARegularFile;
  if ((f.mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return e::kAccessDenied;
  if (f.player_is_root) {
    // Only the first matching class counts: root owning a file of mode 0464 is refused despite the
    // group's write bit.
    const mode_t bit = f.player_owns ? S_IWUSR : f.player_in_group ? S_IWGRP : S_IWOTH;
    if ((f.mode & bit) == 0) return e::kAccessDenied;
  }
  if (!f.player_owns && f.links > 1) return e::kOthersSecondName;
  return 0;
}

}  // namespace hosts
