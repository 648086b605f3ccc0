/*
 * Checks how ParsePageQuery turns a page's query string into PageSettings, using one table of
 * accepted queries and one of refused ones. An accepted query is compared with default settings
 * that the case's own function has edited, so a parameter that disturbs an unrelated option fails
 * as well. A refused query must give its exact message and leave the caller's volume alone.
 */
#include "hosts/web/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace hosts;
using hosts::web::PageSettings;
using hosts::web::ParsePageQuery;

TEST(WebSettings, QueriesSetTheOptionsAndTheClock) {
  const struct {
    const char* query;
    // Names only the differences from the defaults; an empty body means the query is accepted and
    // changes nothing that is compared.
    std::function<void(PageSettings&)> expect;
  } cases[] = {
      {"", [](PageSettings&) {}},
      {"?", [](PageSettings&) {}},
      {"?mono", [](PageSettings& s) { s.options.mono = true; }},
      {"?coach=off&mono", [](PageSettings& s) { s.options.mono = true; }},
      {"mono&phosphor=amber",
       [](PageSettings& s) {
         // This query has no leading question mark, so the parser must take it with or without
         // one.
         s.options.mono = true;
         s.options.phosphor = Phosphor::kAmber;
       }},
      {"?font=cga&volume=30",
       [](PageSettings& s) {
         s.options.font = FontChoice::kCga;
         s.options.volume = 30;
       }},
      {"?sound=off&keys", [](PageSettings& s) { s.options.sound = SoundChoice::kOff; }},
      {"?pixel-perfect&mono", [](PageSettings& s) { s.options.mono = true; }},
      {"?motion=reduced", [](PageSettings& s) { s.options.reduced_motion = true; }},
      {"?motion=reduced&motion=full", [](PageSettings&) {}},  // the last one counts
      {"?mono&motion=full", [](PageSettings& s) { s.options.mono = true; }},
      {"?now=2026-12-20T14:30:15.25",
       [](PageSettings& s) {
         s.fixed_clock = true;
         // The fraction .25 arrives as 25 hundredths, the last field.
         s.clock = {2026, 12, 20, 14, 30, 15, 25};
       }},
      {"?now=2027-01-02T03%3A04%3A05&&mono",
       [](PageSettings& s) {
         s.fixed_clock = true;
         // Each %3A must be decoded to a colon before the time is read, the missing fraction gives
         // 0 hundredths, and the empty parameter between the two ampersands is skipped.
         s.clock = {2027, 1, 2, 3, 4, 5, 0};
         s.options.mono = true;
       }},
  };
  for (const auto& c : cases) {
    PageSettings expected;
    c.expect(expected);
    PageSettings got;
    std::string error;
    ASSERT_TRUE(ParsePageQuery(c.query, &got, &error)) << c.query << ": " << error;
    // Fields are compared one by one, so a new option goes unchecked here until it gets a line of
    // its own.
    EXPECT_EQ(got.options.mono, expected.options.mono) << c.query;
    EXPECT_EQ(got.options.phosphor, expected.options.phosphor) << c.query;
    EXPECT_EQ(got.options.font, expected.options.font) << c.query;
    EXPECT_EQ(got.options.sound, expected.options.sound) << c.query;
    EXPECT_EQ(got.options.volume, expected.options.volume) << c.query;
    EXPECT_EQ(got.options.reduced_motion, expected.options.reduced_motion) << c.query;
    EXPECT_EQ(got.fixed_clock, expected.fixed_clock) << c.query;
    const pc::DateTime& a = got.clock;
    const pc::DateTime& b = expected.clock;
    EXPECT_EQ(std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second, a.hundredths),
              std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second, b.hundredths))
        << c.query;
  }
}

TEST(WebSettings, BadParametersAreNamed) {
  // Messages repeat the value as given, and a missing one shows as empty: "?motion" is reported as
  // "motion=:". The text for an unknown parameter lists the known names in order, so adding a
  // parameter means changing it here too. Month 13 has the right shape but is still refused, so
  // ranges count as well as format.
  const struct {
    const char* query;
    const char* error;
  } cases[] = {
      {"?phosphor=pink", "phosphor=pink: expected green, amber or white"},
      {"?mono=1", "mono takes no value"},
      {"?motion=slow", "motion=slow: expected reduced or full"},
      {"?motion", "motion=: expected reduced or full"},
      {"?volume=400", "volume=400: expected a number from 0 to 100"},
      {"?record=hands.txt",
       "record: unknown parameter (mono, font, phosphor, sound, volume, motion, now, keys, pixel-perfect, coach)"},
      {"?now=yesterday", "now=yesterday: expected a date and time such as 2026-12-20T14:30:15.25"},
      {"?now=2026-13-20T14:30:15", "now=2026-13-20T14:30:15: expected a date and time such as 2026-12-20T14:30:15.25"},
  };
  for (const auto& c : cases) {
    PageSettings got;
    // A value set beforehand, so that a failed parse that reset or overwrote the volume, as
    // "volume=400" might, would show.
    got.options.volume = 7;
    std::string error;
    EXPECT_FALSE(ParsePageQuery(c.query, &got, &error)) << c.query;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(got.options.volume, 7) << "left as it was";
  }
}

}  // namespace
