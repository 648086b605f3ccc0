#include "hosts/common/adapter_choice.h"

#include <gtest/gtest.h>

#include "hosts/common/raster.h"

namespace {

using hosts::FontChoice;
using hosts::Options;
using hosts::Phosphor;
using pc::AdapterKind;

// The look the options pick is the whole adapter, the same in the window and
// the page: ?mono and ?font=cga set the same options.
TEST(AdapterChoice, OptionsChooseTheWholeAdapter) {
  const struct {
    bool mono;
    FontChoice font;
    AdapterKind adapter;
  } cases[] = {
      {false, FontChoice::kNative, AdapterKind::kVga},
      {false, FontChoice::kCga, AdapterKind::kCga},
      {true, FontChoice::kNative, AdapterKind::kMda},
      {true, FontChoice::kCga, AdapterKind::kMda},  // a monochrome monitor has its own font
  };
  for (const auto& c : cases) {
    Options o;
    o.mono = c.mono;
    o.font = c.font;
    EXPECT_EQ(hosts::AdapterFor(o), c.adapter) << c.mono << "/" << static_cast<int>(c.font);
    // The picture's cells are the adapter's.
    const pc::Adapter& a = pc::AdapterOf(c.adapter);
    const hosts::LookGeometry g = hosts::GeometryOf(c.adapter);
    EXPECT_EQ(g.cell_width, a.cell_width);
    EXPECT_EQ(g.cell_height, a.cell_height);
  }
}

TEST(AdapterChoice, PhosphorAndTheTerminalsAdapter) {
  const struct {
    Phosphor phosphor;
    hosts::PhosphorColours colours;
  } phosphors[] = {{Phosphor::kGreen, hosts::kGreenPhosphor},
                   {Phosphor::kAmber, hosts::kAmberPhosphor},
                   {Phosphor::kWhite, hosts::kWhitePhosphor}};
  for (const auto& p : phosphors) {
    Options o;
    o.phosphor = p.phosphor;
    EXPECT_EQ(hosts::PhosphorFor(o), p.colours);
  }
  EXPECT_EQ(hosts::TerminalAdapter(false), AdapterKind::kVga);
  EXPECT_EQ(hosts::TerminalAdapter(true), AdapterKind::kMda);
}

}  // namespace
