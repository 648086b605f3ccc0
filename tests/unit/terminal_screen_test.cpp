// The renderer against a pseudo-terminal: what it sends for a first picture,
// for no change, for one cell, for a blink tick, and when the terminal is too
// small.
#include "hosts/terminal/screen.h"

#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using hosts::terminal::ColourDepth;
using hosts::terminal::Screen;

// What the terminal shows of some output: the text without its control
// sequences (CSI sequences, character set designations).
std::string Visible(const std::string& out) {
  std::string text;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
      i += 2;
      while (i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7E)) ++i;
    } else if (out[i] == '\x1b') {
      i += 2;  // ESC ( B and the like
    } else if (static_cast<unsigned char>(out[i]) >= 0x20) {
      text += out[i];
    }
  }
  return text;
}

class ScreenOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_locale_ = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C.UTF-8");
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    out_ = fdopen(slave_, "w");
    in_ = fdopen(dup(slave_), "r");
    curses_ = newterm("xterm-256color", out_, in_);
    ASSERT_NE(curses_, nullptr);
    set_term(curses_);
    typeahead(-1);
    resizeterm(25, 80);
    screen_ = std::make_unique<Screen>(ColourDepth::kXterm256, true);
    pc::PowerOn(nullptr);
    pc::SetCursorVisible(false);
    Drain();
  }
  void TearDown() override {
    screen_.reset();
    endwin();
    delscreen(curses_);
    std::fclose(out_);
    std::fclose(in_);
    close(master_);
    std::setlocale(LC_ALL, saved_locale_.c_str());
  }
  std::string Drain() {
    std::string all;
    char buf[65536];
    for (ssize_t n; (n = read(master_, buf, sizeof buf)) > 0;) all.append(buf, static_cast<size_t>(n));
    return all;
  }
  void Put(int row, int col, uint8_t ch, uint8_t attr) {
    pc::VisiblePage()[(row * 80 + col) * 2] = ch;
    pc::VisiblePage()[(row * 80 + col) * 2 + 1] = attr;
  }
  std::string Present(bool blink_on = true) {
    screen_->Present(pc::machine(), blink_on);
    return Drain();
  }

  std::string saved_locale_;
  int master_ = -1, slave_ = -1;
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  SCREEN* curses_ = nullptr;
  std::unique_ptr<Screen> screen_;
};

TEST_F(ScreenOnPty, SendsOnlyWhatChanged) {
  Put(0, 0, 0x03, 0x1C);  // a red heart on blue
  Put(24, 79, 0xDB, 0x0E);
  const std::string first = Present();
  EXPECT_NE(first.find("♥"), std::string::npos);
  EXPECT_NE(first.find("█"), std::string::npos);
  EXPECT_NE(first.find("38;5;203"), std::string::npos) << "bright red as its fixed palette entry";
  EXPECT_EQ(first.find('\x03'), std::string::npos) << "a control code never reaches the terminal";

  EXPECT_EQ(Present(), "") << "nothing changed, nothing sent";

  Put(12, 40, 0x06, 0x1F);
  const std::string one = Present();
  EXPECT_EQ(Visible(one), "♠") << "one cell changed, one glyph sent";
}

TEST_F(ScreenOnPty, BlinkTickRedrawsTheBlinkingCellsOnly) {
  for (int col = 0; col < 5; ++col) Put(3, 10 + col, static_cast<uint8_t>('A' + col), 0x07);
  Put(3, 20, 'Z', 0x8E);
  EXPECT_FALSE(screen_->blinking());
  Present(true);
  EXPECT_TRUE(screen_->blinking());
  EXPECT_EQ(Present(true), "");
  EXPECT_EQ(Visible(Present(false)), " ") << "the off phase: a blank in its place";
  EXPECT_EQ(Visible(Present(true)), "Z");
}

TEST_F(ScreenOnPty, TooSmallShowsTheSizesUntilLargeEnough) {
  Put(0, 0, 'G', 0x07);
  Present();
  resizeterm(20, 70);
  screen_->Invalidate();
  const std::string message = Present();
  EXPECT_NE(message.find("Talven needs a terminal of 80 x 25; this one is 70 x 20."), std::string::npos);
  EXPECT_TRUE(screen_->too_small());
  resizeterm(25, 80);
  screen_->Invalidate();
  EXPECT_NE(Present().find('G'), std::string::npos);
  EXPECT_FALSE(screen_->too_small());
}

}  // namespace
