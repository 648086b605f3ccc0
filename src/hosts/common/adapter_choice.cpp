/*
 * Turns parsed options into a display adapter and phosphor colours by plain lookups that keep no
 * state.
 */
#include "hosts/common/adapter_choice.h"

namespace hosts {

pc::AdapterKind AdapterFor(const Options& options) {
  // Tested before the font, so --mono together with --font=cga gives the MDA.
  if (options.mono) return pc::AdapterKind::kMda;
  return options.font == FontChoice::kCga ? pc::AdapterKind::kCga : pc::AdapterKind::kVga;
}

PhosphorColours PhosphorFor(const Options& options) {
  switch (options.phosphor) {
    case Phosphor::kAmber: return kAmberPhosphor;
    case Phosphor::kWhite: return kWhitePhosphor;
    // Green shares the final return, which also answers a value outside the enum.
    case Phosphor::kGreen: break;
  }
  return kGreenPhosphor;
}

pc::AdapterKind TerminalAdapter(bool monochrome) { return monochrome ? pc::AdapterKind::kMda : pc::AdapterKind::kVga; }

}  // namespace hosts
