// What the page's address sets: the game's options as query parameters
// (`?mono&phosphor=amber`, `font=cga`, `sound=bell|off`, `volume=0..100`),
// and `now=2026-12-20T14:30:15.25`, which stops the date and the time of day
// at that moment, so that a test or a demonstration deals known cards.
// `motion=reduced` (or `full`) is --reduced-motion's switch (or its absence);
// the page adds motion=reduced where the browser asks for less motion and the
// address says nothing. `keys` (the on-screen keys shown) and
// `pixel-perfect` (square dots, scaled by whole numbers) belong to the page
// and are passed over.
// So does `coach=off|on`, the coach's under the screen (coach.js).
#pragma once

#include <string>
#include <string_view>

#include "hosts/common/options.h"
#include "pc/machine.h"

namespace hosts::web {

struct PageSettings {
  Options options;
  bool fixed_clock = false;
  pc::DateTime clock;
};

// The query, with or without its '?'. False with a message naming the bad
// parameter; out is then left as it was.
bool ParsePageQuery(std::string_view query, PageSettings* out, std::string* error);

// "YYYY-MM-DDThh:mm:ss" with optional ".cc" hundredths; false for anything else.
bool ParseDateTime(std::string_view text, pc::DateTime* out);

}  // namespace hosts::web
