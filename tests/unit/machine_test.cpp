#include "pc/machine.h"

#include <gtest/gtest.h>

#include "hosts/headless/headless.h"

namespace {

TEST(Machine, PowerOnClearsPagesAndShowsCursor) {
  hosts::HeadlessHost host;
  pc::PowerOn(&host, pc::kModeColour80);
  EXPECT_EQ(pc::VisiblePage()[0], ' ');
  EXPECT_EQ(pc::VisiblePage()[1], 0x07);
  EXPECT_TRUE(pc::CursorVisible());
  EXPECT_EQ(pc::GetVideoState().mode, 3);
  pc::PowerOn(&host, pc::kModeMono80);
  EXPECT_EQ(pc::GetVideoState().mode, 7);
  EXPECT_FALSE(pc::IsColourAdapter());
  // A monochrome adapter has one page: every page number names it.
  EXPECT_EQ(pc::Page(3).data(), pc::Page(0).data());
}

}  // namespace
