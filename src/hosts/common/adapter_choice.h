// Which display adapter a run has. The look a player picks is a whole
// adapter, its timing and blinking with its font: the window's and the
// page's options choose it, the terminal takes the one it can show. Pure, so
// the choices are tested as a table.
#pragma once

#include "hosts/common/options.h"
#include "hosts/common/palette.h"
#include "pc/machine.h"

namespace hosts {

// --mono: the monochrome adapter, with its own font whatever --font says;
// --font=cga: the CGA; otherwise the VGA.
pc::AdapterKind AdapterFor(const Options& options);

// The monochrome monitor's phosphor that --phosphor names.
PhosphorColours PhosphorFor(const Options& options);

// The terminal draws in its own font, so it has no look to choose: with
// colours it shows the VGA's text mode (its palette), without them the
// monochrome display, whose blink is the monochrome adapter's.
pc::AdapterKind TerminalAdapter(bool monochrome);

}  // namespace hosts
