// The speaker of a build without SDL2: it never opens, so the terminal falls
// back to its bell, and whatever a host still hands it is harmless.
#include <gtest/gtest.h>

#include "hosts/common/speaker.h"

namespace {

TEST(NoSpeaker, NeverOpens) {
  hosts::Speaker speaker;
  EXPECT_FALSE(speaker.Open(50));
  EXPECT_FALSE(speaker.is_open());
  speaker.Play(pc::Tone{1976, 87'500, true, 0}, 0);
  speaker.Drain();
  EXPECT_EQ(speaker.sample_rate(), 0);
  EXPECT_EQ(speaker.sounding_buffers(), 0u);
  speaker.Close();
  EXPECT_FALSE(speaker.is_open());
}

}  // namespace
