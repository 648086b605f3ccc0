/*
 * Checks console text formatting, screen output, random numbers and sound by their visible
 * results. The string and number tests call plain functions, while the rest run on a simulated PC
 * with a headless host. Calls change the machine's page, cursor or tone queue, and the tests read
 * these back through the host's snapshot, its tone log and the cursor queries. Machine and console
 * state are global, so a test needs a power-on and a runtime reset before its first call, and the
 * host must be detached before it is destroyed.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "console/runtime.h"
#include "hosts/headless/headless.h"
#include "pc/machine.h"

namespace pc {
// Readable tone logs in failure messages.
static void PrintTo(const Tone& t, std::ostream* os) {
  *os << "{" << t.freq_hz << " Hz, " << t.duration_us << " us at " << t.start_us << " us"
      << (t.melody_start ? ", first}" : "}");
}
}  // namespace pc

namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  // Colours, the random sequence and the melody settings live outside the fixture, so without the
  // reset a test would inherit what the one before it left. Several tests below count on the
  // defaults being in force at their first line.
  void SetUp() override {
    pc::PowerOn(&host);
    console::ResetRuntime();
  }
  void TearDown() override { pc::machine().host = nullptr; }  // the host dies with the test

  // Fills page 0 with a marker so that every written cell shows.
  static void FillPage(uint8_t ch, uint8_t attr) {
    // A cell is two bytes, the character and then its attribute, which is why the index moves in
    // steps of two.
    auto cells = pc::VisiblePage();
    for (size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = ch;
      cells[i + 1] = attr;
    }
  }

  // The machine keeps this object's address from PowerOn until TearDown, so it is a member and not
  // a local of SetUp.
  hosts::HeadlessHost host;
};

// --- Strings and number formats ---------------------------------------------

TEST(ConsoleFormat, NumberText) {
  // A number that is not negative carries a blank where the minus would stand. The last row is the
  // smallest 16-bit value, whose positive counterpart 32768 does not fit the type, so negating it
  // in 16 bits would go wrong.
  const struct {
    int16_t value;
    const char* text;
  } cases[] = {{0, " 0"}, {10, " 10"}, {5, " 5"}, {-5, "-5"}, {32767, " 32767"}, {-32768, "-32768"}};
  for (const auto& c : cases) EXPECT_EQ(console::NumberText(c.value), c.text) << c.value;
}

// The sign counts towards the width of three: -99 just fits, while -100 needs four characters. A
// value that does not fit is printed whole behind a percent sign, never cut.
TEST(ConsoleFormat, Integer3) {
  const struct {
    int16_t value;
    const char* text;
  } cases[] = {{5, "  5"},  {100, "100"}, {0, "  0"},      {999, "999"},
               {-5, " -5"}, {-99, "-99"}, {1000, "%1000"}, {-100, "%-100"}};
  for (const auto& c : cases) EXPECT_EQ(console::FormatInteger3(c.value), c.text) << c.value;
}

// The field is six characters: three before the point, sign included, and two after it. Rounding
// comes before the width check, so 999.996 becomes 1000.00 and gets the percent sign. It also
// comes before the sign is chosen: -0.001 rounds to zero and prints without a minus.
TEST(ConsoleFormat, Real3_2) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "  0.00"},
      {47.5f, " 47.50"},
      {3.125f, "  3.13"},
      {33.333332f, " 33.33"},
      {0.5f, "  0.50"},
      {0.125f, "  0.13"},  // exact halves go up
      {2.675f, "  2.67"},  // the float lies just below the half
      {12.345f, " 12.35"},
      {999.99f, "999.99"},
      {100.0f, "100.00"},
      {1000.0f, "%1000.00"},
      {999.996f, "%1000.00"},
      {-5.0f, " -5.00"},
      {-0.5f, " -0.50"},
      {-3.125f, " -3.13"},
      {-0.001f, "  0.00"},
      {-100.0f, "%-100.00"},
      // Beyond what 64 bits hold: every digit as printf gives it.
      {1e20f, "%100000002004087734272.00"},
      {3.4028235e38f, "%340282346638528859811704183484516925440.00"},
      {-1.8446744e19f, "%-18446744073709551616.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(console::FormatReal3_2(c.value), c.text) << c.value;
}

// Infinities and NaN have no digits to lay out in the field, so they take the same percent mark as
// a number that is too wide, followed by the word.
TEST(ConsoleFormat, Real3_2OfNonFiniteValuesIsMarkedTooWide) {
  EXPECT_EQ(console::FormatReal3_2(INFINITY), "%inf");
  EXPECT_EQ(console::FormatReal3_2(-INFINITY), "%-inf");
  EXPECT_EQ(console::FormatReal3_2(NAN), "%nan");
}

// Only blanks on the left go. Those on the right stay, and a text of blanks alone becomes empty.
TEST(ConsoleStrings, TrimLeft) {
  EXPECT_EQ(console::TrimLeft("  12 "), "12 ");
  EXPECT_EQ(console::TrimLeft(" 5"), "5");
  EXPECT_EQ(console::TrimLeft("abc"), "abc");
  EXPECT_EQ(console::TrimLeft("   "), "");
  EXPECT_EQ(console::TrimLeft(""), "");
}

// Bytes above 0x7F must pass through unchanged, which a conversion that follows the locale would
// not promise. The last row is built with an explicit length, so that the letter after the zero
// byte is part of the text and is checked too.
TEST(ConsoleStrings, UpperCaseChangesOnlySmallLetters) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"abc xyz", "ABC XYZ"},
      {"Hello, World!", "HELLO, WORLD!"},
      {"0123456789 .,;:!?-+*/#%", "0123456789 .,;:!?-+*/#%"},
      {"`{@[", "`{@["},  // the neighbours of a-z and A-Z
      {"\x81\x82\xE0\xA4z\xFF", "\x81\x82\xE0\xA4Z\xFF"},
      {std::string("a\0b", 3), std::string("A\0B", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(console::UpperCase(c.in), c.out) << c.in;
}

// Leading blanks are skipped and digits are taken up to the first other character; a minus is such
// a character, so "-3" gives 0. Results stop at 32767. The twelve-digit row would overflow a
// 32-bit sum, so a limit applied only after adding up in 32 bits would come too late.
TEST(ConsoleStrings, ValueOfDigits) {
  const struct {
    const char* text;
    int16_t value;
  } cases[] = {{"", 0},
               {"0", 0},
               {"7", 7},
               {"25", 25},
               {"07", 7},
               {"99", 99},
               {" 12", 12},
               {"12x", 12},
               {"x", 0},
               {"-3", 0},
               {"32767", 32767},
               {"99999", 32767},
               {"123456789012", 32767}};
  for (const auto& c : cases) EXPECT_EQ(console::ValueOfDigits(c.text), c.value) << c.text;
}

// --- Clock ---------------------------------------------------------------------

TEST_F(ConsoleTest, DateText) {
  // The clock's fields run year, month, day, hour, minute, second and hundredths, while the text
  // puts the month first and the year last.
  host.SetClock({2027, 3, 5, 9, 0, 0, 0});
  EXPECT_EQ(console::DateText(), "03-05-2027");
  host.SetClock({1999, 12, 31, 23, 59, 59, 99});
  EXPECT_EQ(console::DateText(), "12-31-1999");
  // Whatever a clock gives, as "%02d-%02d-%04d" writes it.
  host.SetClock({12345, 0, -3, 0, 0, 0, 0});
  // The widths in the format are minimums. The five-digit year is not cut, and day -3 already
  // fills two places, so its minus follows the separator directly.
  EXPECT_EQ(console::DateText(), "00--3-12345");
  // The sign counts as one of the four places of the year, so -7 is padded to -007.
  host.SetClock({-7, 100, 9, 0, 0, 0, 0});
  EXPECT_EQ(console::DateText(), "100-09--007");
}

TEST_F(ConsoleTest, SecondsSinceMidnight) {
  // Second row: 14 * 3600 + 30 * 60 + 15 = 52215, and 25 hundredths add 0.25.
  const struct {
    pc::DateTime now;
    float seconds;
  } cases[] = {{{2026, 1, 1, 0, 0, 0, 0}, 0.0f},
               {{2026, 1, 1, 14, 30, 15, 25}, 52215.25f},
               {{2026, 1, 1, 23, 59, 59, 99}, 86399.99f}};
  for (const auto& c : cases) {
    host.SetClock(c.now);
    // Floats near 86400 lie 1/128 apart, so 86399.99 has no exact form. The comparison therefore
    // allows a few units in the last place.
    EXPECT_FLOAT_EQ(console::SecondsSinceMidnight(), c.seconds);
  }
}

// --- Colours and cursor -----------------------------------------------------------

TEST_F(ConsoleTest, AttributeComposition) {
  // The foreground's low four bits fill the low half of the byte and the background the bits above
  // it; a foreground of 16 or more also sets the top bit. For 31 on 4 that is 0x0F + 0x40 + 0x80 =
  // 0xCF. Background 9 reaches the top bit by itself, hence 0x97.
  const struct {
    int fg, bg;
    uint8_t attr;
  } cases[] = {{7, 0, 0x07},  {14, 1, 0x1E}, {15, 1, 0x1F}, {16, 0, 0x80},
               {31, 4, 0xCF}, {23, 7, 0xF7}, {7, 9, 0x97},  {0, 0, 0x00}};
  for (const auto& c : cases) {
    console::Colour(c.fg, c.bg);
    EXPECT_EQ(console::TextAttribute(), c.attr) << c.fg << "/" << c.bg;
  }
}

// Leaving out the second argument must not mean background 0: the 1 set by the first call stays.
TEST_F(ConsoleTest, ColourWithoutBackgroundKeepsIt) {
  console::Colour(14, 1);
  console::Colour(15);
  EXPECT_EQ(console::Foreground(), 15);
  EXPECT_EQ(console::Background(), 1);
}

// The first two checks see the state SetUp leaves; the rest change it and reset in the middle of
// the test.
TEST_F(ConsoleTest, ColoursStartAtDefaultsForEveryRun) {
  EXPECT_EQ(console::Foreground(), 7);
  EXPECT_EQ(console::Background(), 0);
  console::Colour(14, 1);
  console::ResetRuntime();
  EXPECT_EQ(console::Foreground(), 7);
  EXPECT_EQ(console::Background(), 0);
  EXPECT_EQ(console::TextAttribute(), 0x07);
}

// Console rows and columns count from 1 and the machine's from 0, so row 5, column 10 is 4 and 9
// below. A coordinate passed as nullopt keeps its present value.
TEST_F(ConsoleTest, LocateKeepsALeftOutCoordinate) {
  console::Locate(5, 10);
  EXPECT_EQ(console::CursorRow(), 5);
  EXPECT_EQ(console::CursorColumn(), 10);
  EXPECT_EQ(pc::GetCursorPosition(0).row, 4);
  EXPECT_EQ(pc::GetCursorPosition(0).col, 9);
  console::Locate(std::nullopt, 20);
  EXPECT_EQ(console::CursorRow(), 5);
  EXPECT_EQ(console::CursorColumn(), 20);
  console::Locate(7, std::nullopt);
  EXPECT_EQ(console::CursorRow(), 7);
  EXPECT_EQ(console::CursorColumn(), 20);
}

TEST_F(ConsoleTest, HideCursor) {
  console::HideCursor();
  EXPECT_FALSE(pc::CursorVisible());
}

TEST_F(ConsoleTest, ClearScreenFillsInCurrentColoursAndHomes) {
  // The page starts full of a visible character in another colour and the cursor away from the
  // corner, so a missed cell or a missing move home cannot go unnoticed.
  FillPage('x', 0x4F);
  console::Colour(15, 1);
  console::Locate(12, 40);
  console::ClearScreen();
  const hosts::Snapshot s = host.Screen();
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      // ASSERT stops at the first wrong cell; otherwise a failed clear could log thousands of
      // lines.
      ASSERT_EQ(s.Char(r, c), ' ') << r << "," << c;
      ASSERT_EQ(s.Attr(r, c), 0x1F) << r << "," << c;
    }
  EXPECT_EQ(console::CursorRow(), 1);
  EXPECT_EQ(console::CursorColumn(), 1);
}

// --- Printing -------------------------------------------------------------------------

TEST_F(ConsoleTest, PrintWritesCellsInCurrentColoursAndMovesRight) {
  console::Colour(14, 1);
  console::Locate(3, 5);
  console::Print("Score");
  const hosts::Snapshot s = host.Screen();
  EXPECT_EQ(s.Text(3, 5, 9), "Score");
  for (int c = 5; c <= 9; ++c) EXPECT_EQ(s.Attr(3, c), 0x1E);
  // The cell just right of the text keeps the power-on attribute: Print colours only the cells it
  // writes.
  EXPECT_EQ(s.Attr(3, 10), 0x07);
  EXPECT_EQ(console::CursorRow(), 3);
  EXPECT_EQ(console::CursorColumn(), 10);
}

TEST_F(ConsoleTest, ControlCodesLandInCellsAsBytes) {
  // The length is given because the first byte is zero, which would otherwise end the literal and
  // leave an empty string.
  const std::string codes("\x00\x07\x08\x09\x0A\x0D\x1B\xFF", 8);
  console::Locate(2, 1);
  console::Print(codes);
  const hosts::Snapshot s = host.Screen();
  for (size_t i = 0; i < codes.size(); ++i)
    EXPECT_EQ(s.Char(2, static_cast<int>(i) + 1), static_cast<uint8_t>(codes[i])) << i;
  // Line feed and carriage return take a cell like any other byte. Eight bytes from column 1 leave
  // the cursor on the same row at column 9.
  EXPECT_EQ(console::CursorRow(), 2);
  EXPECT_EQ(console::CursorColumn(), 9);
  EXPECT_TRUE(host.tones().empty());  // the bell code is a glyph, not a sound
}

TEST_F(ConsoleTest, TextPastColumn80ContinuesOnTheNextRow) {
  // Columns 78 to 80 take three letters. The other two start the next row, which puts the cursor
  // at column 3.
  console::Locate(3, 78);
  console::Print("ABCDE");
  const hosts::Snapshot s = host.Screen();
  EXPECT_EQ(s.Text(3, 78, 80), "ABC");
  EXPECT_EQ(s.Text(4, 1, 2), "DE");
  EXPECT_EQ(console::CursorRow(), 4);
  EXPECT_EQ(console::CursorColumn(), 3);
}

TEST_F(ConsoleTest, PrintLineGoesToColumn1OfTheNextRow) {
  console::Locate(10, 30);
  console::PrintLine("ab");
  EXPECT_EQ(host.Screen().Text(10, 30, 31), "ab");
  EXPECT_EQ(console::CursorRow(), 11);
  EXPECT_EQ(console::CursorColumn(), 1);
  console::PrintLine();
  EXPECT_EQ(console::CursorRow(), 12);
  EXPECT_EQ(console::CursorColumn(), 1);
}

TEST_F(ConsoleTest, NothingScrollsOnTheBottomRow) {
  console::Locate(1, 1);
  console::Print("top");
  // With no row below, PrintLine only returns to column 1 of row 25.
  console::Locate(25, 10);
  console::PrintLine("end");
  EXPECT_EQ(console::CursorRow(), 25);
  EXPECT_EQ(console::CursorColumn(), 1);

  // X and Y take the last two cells of the page and Z is dropped. The cursor then rests on column
  // 80 instead of a column 81, and row 24 stays blank because nothing moved up.
  console::Locate(25, 79);
  console::Print("XYZ");  // Z would fall off the page
  const hosts::Snapshot s = host.Screen();
  EXPECT_EQ(s.Text(1, 1, 3), "top");
  EXPECT_EQ(s.Text(25, 10, 12), "end");
  EXPECT_EQ(s.Text(25, 79, 80), "XY");
  EXPECT_EQ(s.Text(24), std::string(80, ' '));
  EXPECT_EQ(console::CursorRow(), 25);
  EXPECT_EQ(console::CursorColumn(), 80);
}

TEST_F(ConsoleTest, LongTextNeverLeavesThePage) {
  console::Locate(24, 1);
  // From row 24 only 160 cells are left, so 340 of the 500 characters have nowhere to go. Row 23
  // shows that nothing scrolled.
  console::Print(std::string(500, '#'));
  const hosts::Snapshot s = host.Screen();
  EXPECT_EQ(s.Text(23), std::string(80, ' '));
  EXPECT_EQ(s.Text(24), std::string(80, '#'));
  EXPECT_EQ(s.Text(25), std::string(80, '#'));
  // Page 1 follows page 0 in video memory and stays untouched.
  EXPECT_EQ(pc::Page(1)[0], ' ');
  EXPECT_EQ(pc::Page(1)[1], 0x07);
}

TEST_F(ConsoleTest, Tab) {
  // Tab writes blanks in the current colours up to, but not into, the target column. From 60 to 73
  // that is 13 blanks. From 75 the target lies behind the cursor, so the next row gets 72 blanks
  // from column 1 on.
  const struct {
    int row, from, to;
    int blanks_row, first_blank, blanks;
    int end_row, end_col;
  } cases[] = {
      {5, 60, 73, 5, 60, 13, 5, 73},  // columns 60 to 72
      {5, 73, 73, 5, 73, 0, 5, 73},   // already there: nothing
      {5, 75, 73, 6, 1, 72, 6, 73},   // past it: end the line first
      {5, 1, 1, 5, 1, 0, 5, 1},
  };
  for (const auto& c : cases) {
    FillPage('x', 0x4F);
    console::Colour(7, 1);
    console::Locate(c.row, c.from);
    console::Tab(c.to);
    const hosts::Snapshot s = host.Screen();
    // Every cell outside the blanks still holds an x, so counting over the whole page also catches
    // a blank written in the wrong place. Attribute 0x17 is colour 7 on 1.
    int blanks = 0;
    for (int r = 1; r <= 25; ++r)
      for (int col = 1; col <= 80; ++col)
        if (s.Char(r, col) == ' ') {
          ++blanks;
          EXPECT_EQ(r, c.blanks_row);
          EXPECT_GE(col, c.first_blank);
          EXPECT_LT(col, c.first_blank + c.blanks);
          EXPECT_EQ(s.Attr(r, col), 0x17);
        }
    EXPECT_EQ(blanks, c.blanks) << "from " << c.from << " to " << c.to;
    EXPECT_EQ(console::CursorRow(), c.end_row);
    EXPECT_EQ(console::CursorColumn(), c.end_col);
  }
}

TEST_F(ConsoleTest, PrintedNumbers) {
  console::Locate(8, 1);
  console::PrintInteger3(5);
  // Fields of three and six characters stand side by side without a separator, so nine columns are
  // used and the cursor is at 10.
  console::PrintReal3_2(47.5f);
  EXPECT_EQ(host.Screen().Text(8, 1, 9), "  5 47.50");
  EXPECT_EQ(console::CursorColumn(), 10);
}

// --- Random numbers ---------------------------------------------------------------------

std::vector<float> Draws(float seed, int n) {
  // Seeding here starts each call on a sequence of its own, whatever was drawn before.
  console::SeedRandom(seed);
  std::vector<float> out;
  for (int i = 0; i < n; ++i) out.push_back(console::Random());
  return out;
}

TEST_F(ConsoleTest, RandomIsDeterministicForASeed) {
  EXPECT_EQ(Draws(52215.25f, 100), Draws(52215.25f, 100));
  // Around 52215 floats are 1/256 apart, so the two seeds really are different values.
  EXPECT_NE(Draws(52215.25f, 100), Draws(52215.26f, 100));
  EXPECT_NE(Draws(0.0f, 100), Draws(-0.0f, 100));  // the bit pattern is the seed
}

TEST_F(ConsoleTest, RandomStartsAfreshForEveryRun) {
  const std::vector<float> first = {console::Random(), console::Random()};
  console::SeedRandom(1.0f);
  console::Random();
  // Without the reset, the next draws would go on with the sequence seeded by 1.0.
  console::ResetRuntime();
  const std::vector<float> again = {console::Random(), console::Random()};
  EXPECT_EQ(first, again);
}

TEST_F(ConsoleTest, RandomIsUniformInUnitInterval) {
  console::SeedRandom(12345.67f);
  // 5200 draws over 52 buckets give 100 expected hits in each.
  std::array<int, 52> buckets{};
  constexpr int kDraws = 5200;
  for (int i = 0; i < kDraws; ++i) {
    const float x = console::Random();
    ASSERT_GE(x, 0.0f);
    ASSERT_LT(x, 1.0f);
    // 24 random bits: every value is a whole multiple of 2^-24.
    const float scaled = x * 16777216.0f;
    ASSERT_EQ(scaled, std::floor(scaled));
    // The largest possible draw, 1 - 2^-24, times 52 still rounds to a float below 52, so the
    // index never passes 51.
    ++buckets[static_cast<size_t>(std::floor(x * 52.0f))];
  }
  double chi2 = 0;
  const double expected = kDraws / 52.0;
  for (int hits : buckets) {
    EXPECT_GT(hits, 0);
    // A bucket adds its squared distance from 100 divided by 100; one with 120 hits would add 4.
    chi2 += (hits - expected) * (hits - expected) / expected;
  }
  // 51 degrees of freedom: mean 51; 100 is far out in the tail.
  EXPECT_LT(chi2, 100.0);
}

// --- Sound ----------------------------------------------------------------------------------

TEST_F(ConsoleTest, ToneDurationsInClockTicks) {
  // A second has 18.2 ticks, and the length is rounded to whole microseconds: 0.3 / 18.2 s is
  // 16483.5, logged as 16484. A length of zero still logs a tone.
  const struct {
    int freq_hz;
    float ticks;
    uint32_t duration_us;
  } cases[] = {{400, 0.3f, 16484},    {1000, 0.3f, 16484}, {5000, 0.5f, 27473},
               {440, 18.2f, 1000000}, {440, 1.0f, 54945},  {440, 0.0f, 0}};
  for (const auto& c : cases) {
    const size_t before = host.tones().size();
    console::Tone(c.freq_hz, c.ticks);
    ASSERT_EQ(host.tones().size(), before + 1);
    const pc::Tone& t = host.tones().back();
    // The start time is left out of the comparison because the rows queue in one log, so each
    // start depends on the rows before it.
    EXPECT_EQ((pc::Tone{t.freq_hz, t.duration_us, t.melody_start}),
              (pc::Tone{static_cast<uint32_t>(c.freq_hz), c.duration_us, false}))
        << c.freq_hz << " Hz, " << c.ticks << " ticks";
  }
}

TEST_F(ConsoleTest, HighScoreFanfare) {
  for (int f : {400, 600, 800, 1000}) console::Tone(f, 0.3f);
  // Queued at once, they sound one after another.
  const std::vector<pc::Tone> want = {{400, 16484, false, 0},
                                      {600, 16484, false, 16484},
                                      {800, 16484, false, 32968},
                                      {1000, 16484, false, 49452}};
  EXPECT_EQ(host.tones(), want);
}

// Rows give frequency, duration and the mark of a melody's first tone. OneAfterAnother supplies
// the start times for the comparison.
struct MelodyCase {
  const char* music;
  std::vector<pc::Tone> tones;
};

// Tempo 120: a quarter note lasts 500 ms, sounding 7/8 of it by default.
TEST(ConsoleMelody, ToneLogs) {
  // Silence is logged as a tone of 0 Hz. L20 is a twentieth of a two-second whole note, 100 ms,
  // split into 87.5 sounding and 12.5 silent. Each dot multiplies the length by 1.5, so "A4.."
  // lasts 500 * 2.25 = 1125 ms. N counts semitones from 1, the C of octave 0. At tempo 255 a 64th
  // rounds to 14706 us, and the silent part is what the rounded sounding part of 12868 leaves:
  // 1838.
  const MelodyCase cases[] = {
      MelodyCase{"L20B", {{1976, 87500, true}, {0, 12500, false}}},
      MelodyCase{"L20AB", {{1760, 87500, true}, {0, 12500, false}, {1976, 87500, false}, {0, 12500, false}}},
      MelodyCase{"l20 b", {{1976, 87500, true}, {0, 12500, false}}},
      MelodyCase{"A", {{1760, 437500, true}, {0, 62500, false}}},
      MelodyCase{"A8", {{1760, 218750, true}, {0, 31250, false}}},
      MelodyCase{"A.", {{1760, 656250, true}, {0, 93750, false}}},
      MelodyCase{"A4..", {{1760, 984375, true}, {0, 140625, false}}},
      MelodyCase{"C", {{1047, 437500, true}, {0, 62500, false}}},
      MelodyCase{"C#D-C+",
                 {{1109, 437500, true},
                  {0, 62500, false},
                  {1109, 437500, false},
                  {0, 62500, false},
                  {1109, 437500, false},
                  {0, 62500, false}}},
      MelodyCase{"O6B", {{7902, 437500, true}, {0, 62500, false}}},
      MelodyCase{"O0C", {{65, 437500, true}, {0, 62500, false}}},
      MelodyCase{"<A>>A", {{880, 437500, true}, {0, 62500, false}, {3520, 437500, false}, {0, 62500, false}}},
      MelodyCase{"O6>A", {{7040, 437500, true}, {0, 62500, false}}},  // no octave 7
      MelodyCase{"O0<C", {{65, 437500, true}, {0, 62500, false}}},
      MelodyCase{"N1N84N58",
                 {{65, 437500, true},
                  {0, 62500, false},
                  {7902, 437500, false},
                  {0, 62500, false},
                  {1760, 437500, false},
                  {0, 62500, false}}},
      MelodyCase{"N0", {{0, 500000, true}}},
      MelodyCase{"P8R2", {{0, 250000, true}, {0, 1000000, false}}},
      MelodyCase{"T240L4C", {{1047, 218750, true}, {0, 31250, false}}},
      MelodyCase{"T255L64A", {{1760, 12868, true}, {0, 1838, false}}},
      MelodyCase{"MLL20A", {{1760, 100000, true}}},
      MelodyCase{"MSL20A", {{1760, 75000, true}, {0, 25000, false}}},
      MelodyCase{"MSMNL20A", {{1760, 87500, true}, {0, 12500, false}}},
      MelodyCase{"MFMBL20B", {{1976, 87500, true}, {0, 12500, false}}},
      // Out-of-range settings are ignored; unknown characters skipped.
      MelodyCase{"L0L65O7T31T256N85L20B", {{1976, 87500, true}, {0, 12500, false}}},
      MelodyCase{"ZQ!?;=X9L20B", {{1976, 87500, true}, {0, 12500, false}}},
      MelodyCase{"", {}},
      MelodyCase{"L", {}},
      MelodyCase{"LOTNMP", {{0, 500000, true}}},
      MelodyCase{"L99999999999999A", {{1760, 437500, true}, {0, 62500, false}}},
  };
  for (const MelodyCase& c : cases) {
    // A host per row keeps each log to one melody. It dies at the end of the loop body, so it is
    // detached from the machine there.
    hosts::HeadlessHost host;
    pc::PowerOn(&host);
    console::ResetRuntime();  // each melody from the default settings
    console::Play(c.music);
    EXPECT_EQ(host.tones(), hosts::OneAfterAnother(c.tones)) << '"' << c.music << '"';
    pc::machine().host = nullptr;
  }
}

TEST_F(ConsoleTest, MelodySettingsCarryOverUntilTheRunEnds) {
  console::Play("L20O3T240");
  console::Play("A");
  // At tempo 240 a whole note lasts one second, so L20 gives 50 ms: 43.75 sounding and 6.25
  // silent.
  const std::vector<pc::Tone> want = {{880, 43750, true, 0}, {0, 6250, false, 43750}};
  EXPECT_EQ(host.tones(), want);
  console::ResetRuntime();
  console::Play("A");
  // The reset restores octave, length and tempo but leaves the tone queue alone: the new note
  // starts at 50000 us, where the first melody ends.
  EXPECT_EQ(host.tones().back(), (pc::Tone{0, 62500, false, 50000 + 437500}));
  EXPECT_EQ(host.tones()[host.tones().size() - 2], (pc::Tone{1760, 437500, true, 50000}));
}

// A tone starts when it is queued or when the one before it ends, whichever
// is later; the program never waits for it.
TEST_F(ConsoleTest, TonesStartOnTheMachinesClock) {
  // The machine's clock counts scan lines, so the test sets its times as multiples of the lines in
  // one second.
  const uint64_t lines_per_second = pc::machine().adapter.scan_lines_per_second;
  pc::AdvanceClockTo(lines_per_second);  // one second after power-on
  console::Tone(1000, 18.2f);            // one second long
  pc::AdvanceClockTo(lines_per_second * 3 / 2);
  console::Tone(500, 0.0f);  // queued while the first still sounds
  pc::AdvanceClockTo(lines_per_second * 5);
  console::Play("L20B");  // long after: starts at once
  ASSERT_EQ(host.tones().size(), 4u);
  EXPECT_EQ(host.tones()[0].start_us, 1'000'000u);
  // Queued at 1.5 s, the second tone waits for the first, which runs from 1 s to 2 s.
  EXPECT_EQ(host.tones()[1].start_us, 2'000'000u);
  EXPECT_EQ(host.tones()[2].start_us, 5'000'000u);
  EXPECT_EQ(host.tones()[3].start_us, 5'087'500u);
  EXPECT_EQ(pc::ScanLines(), lines_per_second * 5);  // no time passed in the calls
}

TEST_F(ConsoleTest, EveryMelodyStartsWithAMark) {
  // The second call comes while the first melody is still queued, and its first tone is marked all
  // the same. The silence after a note never carries the mark.
  console::Play("L20B");
  console::Play("L20B");
  ASSERT_EQ(host.tones().size(), 4u);
  EXPECT_TRUE(host.tones()[0].melody_start);
  EXPECT_FALSE(host.tones()[1].melody_start);
  EXPECT_TRUE(host.tones()[2].melody_start);
  EXPECT_FALSE(host.tones()[3].melody_start);
}

}  // namespace
