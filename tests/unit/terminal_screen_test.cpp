// The screen on a descriptor: what it sends for a first picture, for no
// change, for one cell, for a blink tick, when the terminal is too small, and
// when it takes and gives back the terminal; each update in one write.
#include "hosts/terminal/screen.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <clocale>
#include <string>
#include <vector>

#include "terminal_capabilities.h"
#include "terminal_emulator.h"

namespace {

using hosts::terminal::ColourDepth;
using hosts::terminal::Screen;
using terminal_test::Emulator;

// What the terminal shows of some output: the text without its control
// sequences (CSI sequences, character set designations).
std::string Visible(const std::string& out) {
  std::string text;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
      // Skips the ESC and the bracket; the loop below then stops on the final byte, 0x40 to 0x7E,
      // and the for's own step passes it. "\x1b[5;10HA" leaves "A". A sequence cut off by the end
      // of the string simply ends the scan.
      i += 2;
      while (i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7E)) ++i;
    } else if (out[i] == '\x1b') {
      i += 2;  // ESC ( B and the like
    } else if (static_cast<unsigned char>(out[i]) >= 0x20) {
      // Compared as unsigned, so the bytes of UTF-8 glyphs are kept where char is signed. Returns,
      // line feeds and backspaces fall below 0x20 and are dropped.
      text += out[i];
    }
  }
  return text;
}

// The screen writes to a socket that keeps each write a message of its own.
class ScreenOnSocket : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string at once, because a later setlocale call may overwrite the buffer it
    // returns.
    saved_locale_ = std::setlocale(LC_ALL, nullptr);
    // Set before the screen is made, as the tests look for glyphs such as ♥ in UTF-8.
    std::setlocale(LC_ALL, "C.UTF-8");
    // SOCK_SEQPACKET keeps message boundaries, so one recv returns exactly one write.
    // SOCK_NONBLOCK makes recv fail once the queue is empty instead of waiting, which is how
    // Writes ends its loop.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK, 0, fds_), 0);
    Make(terminal_test::Xterm256(), 25, 80);
    pc::PowerOn(nullptr);
    // A hidden cursor adds no bytes to an update, so the expected strings hold drawing alone.
    // Tests about the cursor show it themselves.
    pc::SetCursorVisible(false);
  }
  void TearDown() override {
    // The screen was given fds_[1] to write to, so it goes before the descriptor is closed.
    screen_.reset();
    close(fds_[0]);
    close(fds_[1]);
    std::setlocale(LC_ALL, saved_locale_.c_str());
  }
  // Replaces the screen SetUp made. Tests that need another terminal or size call this again
  // before Enter. Leaving out ChooseDepth's COLORTERM argument keeps the depth to what the
  // capabilities say.
  void Make(const hosts::terminal::Capabilities& caps, int lines, int cols) {
    screen_ = std::make_unique<Screen>(caps, Screen::ChooseDepth(caps, false), true, lines, cols, fds_[1]);
  }
  // The writes since the last call, one string each.
  std::vector<std::string> Writes() {
    std::vector<std::string> writes;
    // Must hold the largest single update: recv drops the part of a message that does not fit.
    char buf[65536];
    for (ssize_t n; (n = recv(fds_[0], buf, sizeof buf, 0)) > 0;) writes.emplace_back(buf, static_cast<size_t>(n));
    return writes;
  }
  std::string Sent() {
    std::string all;
    for (const std::string& w : Writes()) all += w;
    return all;
  }
  // Writes straight into the machine's visible page. Nothing is sent until the next Present
  // compares the page with what the terminal shows.
  void Put(int row, int col, uint8_t ch, uint8_t attr) {
    pc::VisiblePage()[(row * 80 + col) * 2] = ch;
    pc::VisiblePage()[(row * 80 + col) * 2 + 1] = attr;
  }
  // Draws and drains the socket, joining the writes into one string. Tests that count writes call
  // screen_->Present and Writes themselves.
  std::string Present(bool blink_on = true) {
    screen_->Present(pc::machine(), blink_on);
    return Sent();
  }

  std::string saved_locale_;
  int fds_[2] = {-1, -1};
  std::unique_ptr<Screen> screen_;
};

TEST_F(ScreenOnSocket, SendsOnlyWhatChanged) {
  Put(0, 0, 0x03, 0x1C);  // a red heart on blue
  Put(24, 79, 0xDB, 0x0E);
  screen_->Enter();
  const std::string first = Present();
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(first.rfind("\x1b[?1049h", 0), 0u) << "the alternate screen first";
  EXPECT_NE(first.find("♥"), std::string::npos);
  EXPECT_NE(first.find("█"), std::string::npos);
  EXPECT_NE(first.find("38;5;203"), std::string::npos) << "bright red as its fixed palette entry";
  EXPECT_EQ(first.find('\x03'), std::string::npos) << "a control code never reaches the terminal";

  EXPECT_EQ(Present(), "") << "nothing changed, nothing sent";

  Put(12, 40, 0x06, 0x1F);
  const std::string one = Present();
  EXPECT_EQ(Visible(one), "♠") << "one cell changed, one glyph sent";
  // The pen stays as the last glyph left it and is remembered, so the next update can send just
  // the difference.
  EXPECT_EQ(one.find("\x1b[m"), std::string::npos) << "no reset after an update";
  EXPECT_EQ(one.find("\x1b(B"), std::string::npos);
}

TEST_F(ScreenOnSocket, EachUpdateIsOneWrite) {
  for (int col = 0; col < 14; ++col) Put(0, 56 + col, static_cast<uint8_t>("INSTANT REPLAY"[col]), 0x9F);
  screen_->Enter();
  EXPECT_TRUE(Writes().empty()) << "taking the terminal waits for the first picture";
  screen_->Present(pc::machine(), true);
  EXPECT_EQ(Writes().size(), 1u) << "the first picture";
  // The first picture was drawn with blinking on, so each of these three calls changes the phase.
  // The off phase erases the text with control sequences, which leaves nothing visible in the
  // output.
  for (bool on : {false, true, false}) {
    screen_->Present(pc::machine(), on);
    const std::vector<std::string> writes = Writes();
    ASSERT_EQ(writes.size(), 1u) << "a blink toggle";
    EXPECT_EQ(Visible(writes[0]), on ? "INSTANT REPLAY" : "");
  }
  screen_->Present(pc::machine(), false);
  EXPECT_TRUE(Writes().empty()) << "no change";
  Put(3, 3, 'X', 0x1E);
  Put(20, 70, 'Y', 0x4F);
  // Two cells far apart need a cursor move between them, and showing the cursor is a change of its
  // own. All of it must still be gathered into one write.
  pc::SetCursorVisible(true);
  screen_->Present(pc::machine(), false);
  EXPECT_EQ(Writes().size(), 1u) << "two cells and the cursor";
  screen_->Bell();
  EXPECT_EQ(Writes(), std::vector<std::string>{"\a"});
  screen_->Leave();
  EXPECT_EQ(Writes(), std::vector<std::string>{"\x1b(B\x1b[m\x1b[?12l\x1b[?25h\x1b[?1049l"})
      << "the plain pen, the cursor, the normal screen";
}

TEST_F(ScreenOnSocket, NothingSentWhenNothingWasDrawn) {
  screen_->Enter();
  // Enter only puts off its work until the first picture. When none came, Leave has nothing to
  // undo and must not send the restoring sequences.
  screen_->Leave();
  EXPECT_TRUE(Writes().empty()) << "a run that never drew leaves the terminal alone";
}

TEST_F(ScreenOnSocket, WithoutAnAlternateScreenTheCursorEndsOnTheLastLine) {
  Make(terminal_test::Vt100(), 25, 80);
  Put(5, 5, 'A', 0x07);
  screen_->Enter();
  Present();
  screen_->Leave();
  // Present has already drained the drawing, so this is what Leave alone wrote: the vt100's reset,
  // ending in ^O, and then a move to row 25, column 1.
  EXPECT_EQ(Sent(), "\x1b[m\x0f\x1b[25;1H");
}

TEST_F(ScreenOnSocket, BlinkTickRedrawsTheBlinkingCellsOnly) {
  for (int col = 0; col < 5; ++col) Put(3, 10 + col, static_cast<uint8_t>('A' + col), 0x07);
  Put(3, 20, 'Z', 0x8E);
  screen_->Enter();
  // The answer comes from the page last presented, so before the first Present it is false
  // although a blinking cell is already there.
  EXPECT_FALSE(screen_->blinking());
  Present(true);
  EXPECT_TRUE(screen_->blinking());
  EXPECT_EQ(Present(true), "");
  const std::string off = Present(false);
  // The blank may be written as a space or made by an erase sequence, which Visible removes;
  // either will do.
  EXPECT_TRUE(Visible(off) == " " || Visible(off) == "") << "the off phase: a blank in its place: " << off;
  EXPECT_EQ(Visible(Present(true)), "Z");
}

TEST_F(ScreenOnSocket, TooSmallShowsTheSizesUntilLargeEnough) {
  Put(0, 0, 'G', 0x07);
  screen_->Enter();
  Present();
  // The arguments are lines and then columns, while the message names columns first, hence "70 x
  // 20".
  screen_->Resize(20, 70);
  const std::string message = Present();
  EXPECT_NE(message.find("Talven needs a terminal of 80 x 25; this one is 70 x 20."), std::string::npos);
  EXPECT_TRUE(screen_->too_small());
  screen_->Resize(25, 80);
  // The 'G' has not changed since the first picture. It shows up again because the message took
  // the page's place and the whole page has to be redrawn.
  EXPECT_NE(Present().find('G'), std::string::npos);
  EXPECT_FALSE(screen_->too_small());
}

TEST_F(ScreenOnSocket, CentredInALargerTerminal) {
  Make(terminal_test::Xterm256(), 31, 100);
  for (int i = 0; i < pc::kPageCells; ++i) Put(i / 80, i % 80, static_cast<uint8_t>('a' + i % 26), 0x1E);
  pc::SetCursorPosition(0, 0, 0);
  pc::SetCursorVisible(true);
  screen_->Enter();
  const std::string sent = Present();
  // The last argument says that erasing fills with the current background, as it does on xterm.
  // The margin checks below depend on it.
  Emulator terminal(31, 100, true);
  terminal.Feed(sent);
  EXPECT_EQ(terminal.unknown(), "");
  // The page is centred: (31 - 25) / 2 = 3 rows above it and (100 - 80) / 2 = 10 columns to its
  // left. Its last cell is therefore at row 27, column 89, and holds 'a' + 1999 % 26, an 'x'.
  EXPECT_EQ(terminal.at(3, 10).glyph, U'a');
  EXPECT_EQ(terminal.at(27, 89).glyph, U'a' + (pc::kPageCells - 1) % 26);
  EXPECT_EQ(terminal.at(3, 9).pen.bg, hosts::terminal::kDefaultColour) << "the margin in the terminal's colours";
  EXPECT_EQ(terminal.at(2, 10).pen.bg, hosts::terminal::kDefaultColour);
  EXPECT_EQ(terminal.row(), 3);
  EXPECT_EQ(terminal.col(), 10);
  EXPECT_TRUE(terminal.cursor_visible());
}

}  // namespace

namespace {

TEST(TerminalScreen, ColourDepthChosen) {
  using hosts::terminal::ColourDepth;
  using hosts::terminal::Screen;
  hosts::terminal::Capabilities rgb_entry = terminal_test::Xterm256(), tc = terminal_test::Xterm256(),
                                direct = terminal_test::Xterm256(), own = terminal_test::Xterm256();
  rgb_entry.rgb = true;
  direct.colours = 0x1000000;
  // This terminal does not take its colours as SGR sequences, so 24-bit ones cannot be sent to it
  // even though both its entry and COLORTERM claim them.
  own.setaf = "<f%p1%d>";
  own.rgb = true;
  const struct {
    const char* what;
    hosts::terminal::Capabilities caps;
    bool no_color;
    const char* colorterm;
    ColourDepth depth;
  } rows[] = {
      // terminal                 caps                          NO_COLOR COLORTERM    depth
      {"xterm-256color", terminal_test::Xterm256(), false, nullptr, ColourDepth::kXterm256},
      {"COLORTERM=truecolor", terminal_test::Xterm256(), false, "truecolor", ColourDepth::kDirect},
      {"COLORTERM=24bit", terminal_test::Xterm256(), false, "24bit", ColourDepth::kDirect},
      {"COLORTERM=rxvt-xpm", terminal_test::Xterm256(), false, "rxvt-xpm", ColourDepth::kXterm256},
      {"entry with RGB", rgb_entry, false, nullptr, ColourDepth::kDirect},
      {"entry of 2^24 colours", direct, false, nullptr, ColourDepth::kDirect},
      {"8 colours, COLORTERM=truecolor", terminal_test::Xterm8(), false, "truecolor", ColourDepth::kDirect},
      {"colours not SGR's", own, false, "truecolor", ColourDepth::kXterm256},
      {"NO_COLOR", terminal_test::Xterm256(), true, "truecolor", ColourDepth::kMono},
      {"vt100", terminal_test::Vt100(), false, "truecolor", ColourDepth::kMono},
  };
  // The rows also fix the precedence. NO_COLOR wins over everything else, a terminal without
  // colours stays monochrome whatever COLORTERM says, and COLORTERM counts only for truecolor and
  // 24bit.
  for (const auto& r : rows) EXPECT_EQ(Screen::ChooseDepth(r.caps, r.no_color, r.colorterm), r.depth) << r.what;
}

}  // namespace

namespace {

TEST_F(ScreenOnSocket, TheScrollingRegionFollowsTheSize) {
  // Grown from 24 rows to 25 after taking the terminal: a region of the 24
  // would scroll the page at its last row.
  Make(terminal_test::Xterm256(), 24, 80);
  screen_->set_advice("Make the window larger.");
  Put(0, 0, 'G', 0x07);
  screen_->Enter();
  const std::string small = Present();
  // The region is set to the terminal's own height even when only the message can be shown, so it
  // has to be sent again when the height changes.
  EXPECT_NE(small.find("\x1b[1;24r"), std::string::npos);
  EXPECT_NE(small.find("this one is 80 x 24.\r\nMake the window larger."), std::string::npos);
  screen_->Resize(25, 80);
  const std::string grown = Present();
  EXPECT_NE(grown.find("\x1b[1;25r"), std::string::npos);
  EXPECT_NE(grown.find('G'), std::string::npos);
  screen_->Resize(25, 100);  // only wider: the region stays
  EXPECT_EQ(Present().find("\x1b[1;25r"), std::string::npos);
}

}  // namespace
