// The terminal host's output decisions: which bytes move the cursor, change
// the pen, and draw a change, as tables for terminals written out by hand;
// and, for changes of every kind, that a terminal fed the bytes shows the
// page wanted.
#include "hosts/terminal/writer.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "hosts/common/cp437.h"
#include "terminal_capabilities.h"
#include "terminal_emulator.h"
#include "terminal_pages.h"

namespace {

using namespace hosts::terminal;
using namespace terminal_test;

// What a byte string looks like in a failure: escapes and controls spelled out.
std::string Shown(const std::string& bytes) {
  std::string out;
  // Read as unsigned, so that bytes of 0x80 and above are not taken for controls. Other controls
  // are shown with a caret and the character 64 above them: 0x0E becomes ^N.
  for (unsigned char c : bytes) {
    if (c == 0x1b) out += "\\e";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\b') out += "\\b";
    else if (c < 0x20) out += "^" + std::string(1, static_cast<char>(c + 64));
    else out += static_cast<char>(c);
  }
  return out;
}

TEST(TerminalVocabulary, Moves) {
  // A default Cursor means the position is not known. Nothing relative can be used from there, so
  // the expected strings are absolute moves.
  const Cursor unknown{};
  const struct {
    const char* terminal;
    // Rows and columns count from 0 here and from 1 in the sequences: {4, 9} is sent as 5;10. A
    // line feed is taken to keep the column, as {3, 5} to {4, 5} shows.
    Cursor from, to;
    const char* bytes;
  } rows[] = {
      {"xterm", unknown, {0, 0}, "\x1b[H"},
      {"xterm", unknown, {4, 9}, "\x1b[5;10H"},
      {"xterm", {3, 5}, {3, 5}, ""},
      {"xterm", {3, 5}, {3, 6}, "\x1b[C"},
      {"xterm", {3, 5}, {3, 4}, "\b"},
      {"xterm", {3, 5}, {3, 2}, "\b\b\b"},
      {"xterm", {3, 5}, {3, 1}, "\r\x1b[C"},
      {"xterm", {3, 9}, {3, 4}, "\x1b[5D"},
      {"xterm", {3, 5}, {3, 0}, "\r"},
      {"xterm", {3, 5}, {4, 0}, "\r\n"},
      {"xterm", {3, 5}, {4, 5}, "\n"},
      {"xterm", {3, 5}, {5, 5}, "\n\n"},
      {"xterm", {3, 5}, {9, 5}, "\x1b[6B"},
      {"xterm", {3, 5}, {2, 5}, "\x1b[A"},
      {"xterm", {3, 5}, {20, 70}, "\x1b[21;71H"},
      {"xterm", {3, 5}, {3, 70}, "\x1b[65C"},
      {"xterm", {3, 5}, {3, 71}, "\x1b[66C"},
      {"xterm", {3, 50}, {4, 60}, "\x1b[10C\n"},
      // After the last column only a return or an absolute column is sure.
      {"xterm", {3, kPendingWrap}, {4, 0}, "\r\n"},
      {"xterm", {3, kPendingWrap}, {3, 78}, "\x1b[79G"},
      {"xterm", {3, kPendingWrap}, {5, 3}, "\x1b[6;4H"},
      {"tmux", {3, 5}, {2, 5}, "\x1bM"},
      {"vt100", {3, 5}, {3, 40}, "\x1b[35C"},
      {"vt100", {3, 5}, {12, 5}, "\x1b[9B"},
  };
  // No other way in these terminals' vocabulary should take fewer bytes than the one expected.
  // Three columns left are three backspaces, but five are \x1b[5D, 4 bytes against 5. From {3, 50}
  // to {4, 60}, \x1b[10C and a line feed take 6 bytes where the absolute \x1b[5;61H takes 7.
  const Vocabulary xterm(Xterm256(), 25, 80), tmux(Tmux256(), 25, 80), vt100(Vt100(), 25, 80);
  for (const auto& r : rows) {
    // The first letter of the name is enough to choose the terminal: x, t or, for anything else,
    // vt100.
    const Vocabulary& words = r.terminal[0] == 'x' ? xterm : r.terminal[0] == 't' ? tmux : vt100;
    EXPECT_EQ(Shown(words.Move(r.from, r.to)), Shown(r.bytes))
        << r.terminal << " from " << r.from.row << "," << r.from.col << " to " << r.to.row << "," << r.to.col;
  }
}

TEST(TerminalVocabulary, PenChangesSendOnlyWhatDiffers) {
  // A terminal whose renditions are not SGR sequences: each its own string.
  Capabilities plain = Xterm8();
  // The markers make each capability visible in the result. Only underlining has an end of its
  // own; bold and reverse can be ended just by sgr0. That also drops the colours, so ending bold
  // costs <0><f3><g4>, while ending an underline is simply </u>.
  plain.bold = "<b>";
  plain.rev = "<r>";
  plain.smul = "<u>";
  plain.rmul = "</u>";
  plain.sgr0 = "<0>";
  plain.setaf = "<f%p1%d>";
  plain.setab = "<g%p1%d>";

  const Pen blue_yellow{227, 19, 0}, blue_white{231, 19, 0}, green_white{231, 34, 0};
  const struct {
    const char* terminal;
    // When false, ChangePen gets a null pointer in place of from. The terminal's pen is then
    // unknown, and the change must begin with a reset.
    bool known;
    Pen from, to;
    const char* bytes;
  } rows[] = {
      {"xterm256", true, blue_yellow, blue_yellow, ""},
      {"xterm256", true, blue_yellow, blue_white, "\x1b[38;5;231m"},
      {"xterm256", true, blue_white, green_white, "\x1b[48;5;34m"},
      {"xterm256", true, blue_yellow, green_white, "\x1b[38;5;231;48;5;34m"},
      {"xterm256", true, blue_yellow, {}, "\x1b[m"},
      {"xterm256", true, {}, blue_yellow, "\x1b[38;5;227;48;5;19m"},
      {"xterm256", false, {}, blue_yellow, "\x1b[0;38;5;227;48;5;19m"},
      {"xterm256", false, {}, {}, "\x1b[m"},
      {"xterm8", true, {3, 4, kBold}, {3, 4, 0}, "\x1b[22m"},
      {"xterm8", true, {1, 4, kBold}, {3, 4, 0}, "\x1b[22;33m"},
      {"xterm8", true, {3, 4, 0}, {7, 0, kBold}, "\x1b[1;37;40m"},
      {"xterm8", true, {7, 0, kBold}, {7, 0, kUnderline | kReverse}, "\x1b[22;4;7m"},
      {"xterm8", true, {7, 0, kBold | kUnderline}, {3, 4, 0}, "\x1b[0;33;44m"},
      {"vt100", true, {-1, -1, kBold}, {}, "\x1b[m"},
      {"vt100", true, {-1, -1, kBold}, {-1, -1, kReverse}, "\x1b[0;7m"},
      {"vt100", true, {}, {-1, -1, kBold | kUnderline}, "\x1b[1;4m"},
      {"plain", true, {}, {3, -1, 0}, "<f3>"},
      {"plain", true, {3, 4, 0}, {5, 4, 0}, "<f5>"},
      {"plain", true, {3, 4, kBold}, {3, 4, 0}, "<0><f3><g4>"},
      {"plain", true, {3, 4, kUnderline}, {3, 4, 0}, "</u>"},
      {"plain", true, {3, 4, 0}, {3, -1, kReverse}, "<0><r><f3>"},
      {"plain", false, {}, {3, 4, kBold}, "<0><b><f3><g4>"},
      // 24-bit colours: the PC's own values, still only what differs.
      {"xterm256", false, {}, {Rgb(0xFFFF55), Rgb(0x0000AA), 0}, "\x1b[0;38;2;255;255;85;48;2;0;0;170m"},
      {"xterm256", true, {Rgb(0xFFFF55), Rgb(0x0000AA), 0}, {Rgb(0xAA5500), Rgb(0x0000AA), 0}, "\x1b[38;2;170;85;0m"},
      {"xterm256",
       true,
       {Rgb(0xFFFFFF), Rgb(0x0000AA), 0},
       {Rgb(0xFFFFFF), Rgb(0xAAAAAA), 0},
       "\x1b[48;2;170;170;170m"},
      {"xterm256", true, {Rgb(0xFFFFFF), Rgb(0x0000AA), 0}, {}, "\x1b[m"},
      {"plain", true, {}, {Rgb(0x00AA00), -1, 0}, "\x1b[38;2;0;170;0m"},
  };
  const Vocabulary xterm256(Xterm256(), 25, 80), xterm8(Xterm8(), 25, 80), vt100(Vt100(), 25, 80), other(plain, 25, 80);
  // Where both ways are possible the shorter list wins. On xterm8, bold red on blue to plain brown
  // on blue is 22;33, shorter than 0;33;44. With underlining to end as well, 22;24;33;44 is longer
  // than 0;33;44, so the reset is sent.
  for (const auto& r : rows) {
    const std::string t = r.terminal;
    const Vocabulary& words = t == "xterm256" ? xterm256 : t == "xterm8" ? xterm8 : t == "vt100" ? vt100 : other;
    EXPECT_EQ(Shown(words.ChangePen(r.known ? &r.from : nullptr, r.to)), Shown(r.bytes))
        << t << " " << r.from.fg << "/" << r.from.bg << "/" << int(r.from.renditions) << " to " << r.to.fg << "/"
        << r.to.bg << "/" << int(r.to.renditions);
  }
}

// The steps of a change of pen, each a table.
TEST(TerminalVocabulary, PenChangeSteps) {
  const Vocabulary xterm8(Xterm8(), 25, 80), vt100(Vt100(), 25, 80);
  const Pen plain{}, bold_red{1, 4, kBold}, red{1, 4, 0}, rgb{Rgb(0xAA5500), Rgb(0x000000), kUnderline};
  const struct {
    Pen to;
    const char* from_reset;
  } resets[] = {
      // to        from a reset
      {plain, ""},
      {bold_red, "0;1;31;44"},
      {red, "0;31;44"},
      {{-1, -1, kReverse | kUnderline}, "0;4;7"},
      {rgb, "0;4;38;2;170;85;0;48;2;0;0;0"},
  };
  // A plain pen gives an empty list rather than "0", since \x1b[m with no parameters is already a
  // reset.
  for (const auto& r : resets) EXPECT_EQ(xterm8.SgrFromReset(r.to), r.from_reset) << r.from_reset;

  const struct {
    const Vocabulary* words;
    Pen from, to;
    bool can_turn_off;
    const char* changes;
  } changes[] = {
      // terminal  from       to         turn off  what differs
      {&xterm8, bold_red, red, true, "22"},          {&xterm8, red, bold_red, true, "1"},
      {&xterm8, red, plain, true, "39;49"},          {&xterm8, plain, rgb, true, "4;38;2;170;85;0;48;2;0;0;0"},
      {&vt100, {-1, -1, kBold}, plain, false, "22"}, {&vt100, plain, {-1, -1, kBold}, true, "1"},
  };
  // The two questions are separate. For the vt100, SgrChanges still answers 22 for the end of
  // bold, though that terminal cannot turn it off alone. A caller has to ask SgrCanTurnOff before
  // using the list.
  for (const auto& c : changes) {
    EXPECT_EQ(c.words->SgrCanTurnOff(c.from, c.to), c.can_turn_off) << c.changes;
    EXPECT_EQ(c.words->SgrChanges(c.from, c.to), c.changes);
  }

  // Separate sequences: which changes start with a reset.
  Capabilities own = Xterm8();
  // One rendition outside SGR is enough to rule out a single combined sequence, so this terminal
  // gets separate strings.
  own.bold = "<b>";
  own.rmul = "</u>";
  const Vocabulary separate(own, 25, 80);
  const struct {
    bool known;
    Pen from, to;
    bool reset;
  } separates[] = {
      // known  from                     to                  reset
      {false, {}, red, true},
      {true, red, bold_red, false},
      {true, bold_red, red, true},             // bold has no end of its own
      {true, {1, 4, kUnderline}, red, false},  // underlining has
      {true, red, {-1, 4, 0}, true},           // the default foreground
      {true, red, {1, -1, 0}, true},           // the default background
      {true, red, {2, 5, 0}, false},
  };
  // Besides bold, going back to a default colour needs the reset too, because setaf and setab can
  // only name a numbered colour. Changing from one numbered colour to another does not.
  for (const auto& s : separates)
    EXPECT_EQ(separate.NeedsReset(s.known ? &s.from : nullptr, s.to), s.reset)
        << s.from.fg << "/" << s.from.bg << "/" << int(s.from.renditions) << " to " << s.to.fg << "/" << s.to.bg;
}

TEST(TerminalVocabulary, LineDrawingSetInAndOut) {
  // The flag chooses how the set is switched. With false it is designated by ESC ( 0 and ESC ( B,
  // with true it is shifted in and out by ^N and ^O.
  const Vocabulary xterm(WithLineDrawing(Xterm256(), false), 25, 80), tmux(WithLineDrawing(Tmux256(), true), 25, 80);
  Capabilities own = WithLineDrawing(Xterm8(), true);
  own.bold = "<b>";
  own.sgr0 = "<0>\x0f";  // its reset ends the set too
  const Vocabulary separate(own, 25, 80), utf8(Xterm256(), 25, 80);
  const Pen white{231, 19, 0}, white_lines{231, 19, kLineDrawing}, yellow_lines{227, 19, kLineDrawing};
  const struct {
    const Vocabulary* words;
    bool known;
    Pen from, to;
    const char* bytes;
  } rows[] = {
      // terminal  known  from         to             bytes
      {&xterm, true, white, white_lines, "\x1b(0"},
      {&xterm, true, white_lines, white, "\x1b(B"},
      {&xterm, true, white_lines, yellow_lines, "\x1b[38;5;227m"},  // the set stays
      {&xterm, false, {}, white_lines, "\x1b[0;38;5;231;48;5;19m\x1b(0"},
      {&xterm, false, {}, white, "\x1b[0;38;5;231;48;5;19m\x1b(B"},  // not known: said
      {&tmux, true, white, yellow_lines, "\x1b[38;5;227m\x0e"},
      {&tmux, true, yellow_lines, {}, "\x1b[m\x0f"},
      {&separate, true, {3, 4, kBold | kLineDrawing}, {3, 4, kLineDrawing}, "<0>\x0f\x1b[33m\x1b[44m\x0e"},
      {&separate, true, {3, 4, kBold | kLineDrawing}, {3, 4, 0}, "<0>\x0f\x1b[33m\x1b[44m"},
      {&utf8, false, {}, white, "\x1b[0;38;5;231;48;5;19m"},  // no set: never a word of it
  };
  // The switch to or from the set follows the colours and renditions. On the terminal whose reset
  // already ends the set, ^N must be sent again after the reset if the new pen is in the set, and
  // no second ^O is needed if it is not.
  for (const auto& r : rows)
    EXPECT_EQ(Shown(r.words->ChangePen(r.known ? &r.from : nullptr, r.to)), Shown(r.bytes))
        << r.from.fg << "/" << int(r.from.renditions) << " to " << r.to.fg << "/" << int(r.to.renditions);
}

TEST(TerminalVocabulary, BlanksShowOnlyTheirBackground) {
  // Nothing of a blank's foreground or boldness can be seen, so a difference there is no reason to
  // redraw it. An underline, or reverse, makes the foreground visible and brings it back into the
  // comparison.
  EXPECT_TRUE(LookSame({U' ', {227, 19, 0}}, {U' ', {231, 19, kBold}}));
  EXPECT_FALSE(LookSame({U' ', {227, 19, 0}}, {U' ', {227, 34, 0}}));
  EXPECT_FALSE(LookSame({U'A', {227, 19, 0}}, {U'A', {231, 19, 0}}));
  EXPECT_FALSE(LookSame({U' ', {227, 19, kUnderline}}, {U' ', {231, 19, kUnderline}})) << "the line shows";
  EXPECT_TRUE(LookSame({U' ', {-1, 5, kReverse}}, {U' ', {-1, 6, kReverse}})) << "reversed, the foreground shows";
  EXPECT_FALSE(LookSame({U' ', {-1, -1, kReverse}}, {U' ', {-1, -1, 0}}));
  const Pen now{227, 19, kBold};
  // Only the background has to change for a blank, so the foreground 227 and the bold of the
  // current pen are kept and their sequences saved. A letter takes the wanted pen as it is, and so
  // does a blank when the current pen is not known.
  EXPECT_EQ(Vocabulary::PenFor({U' ', {231, 34, 0}}, &now), (Pen{227, 34, kBold})) << "a blank keeps the foreground";
  EXPECT_EQ(Vocabulary::PenFor({U'A', {231, 34, 0}}, &now), (Pen{231, 34, 0}));
  EXPECT_EQ(Vocabulary::PenFor({U' ', {231, 34, 0}}, nullptr), (Pen{231, 34, 0}));
}

TEST(TerminalWriter, BytesForAChange) {
  const Page blue;  // grey on blue, blank
  // Each row draws before from a cleared screen, puts the cursor at at, and
  // then draws after. The pen is then the one the last glyph of before was
  // drawn with (the blanks after it erased keeping it), or, for the blank
  // page, the one the rows were erased with: grey on blue.
  const Cursor end{24, 0};
  // Drawing the blank page erases row after row and finishes at the start of the last one, so {24,
  // 0} is where the cursor already is.
  const struct {
    const char* what;
    Page before;
    Cursor at;
    Page after;
    bool blink_on_after;
    // Counted in cells from the top left of the page: 12 * 80 + 40 is row 12, column 40. That cell
    // must have its exact pen, foreground included, because the cursor can make the foreground
    // visible; this is why the last row sends 38;5;248 for a blank.
    int cursor;  // the cursor's cell after, -1 hidden
    const char* bytes;
  } rows[] = {
      {"one cell", blue, end, Page(blue).Put(5, 10, "A", 0x17), true, -1, "\x1b[6;11H\x1b[38;5;248mA"},
      {"foreground only",
       Page(blue).Put(5, 10, "AB", 0x1E),
       {5, 12},
       Page(blue).Put(5, 10, "AB", 0x1E).Put(5, 11, "B", 0x1F),
       true,
       -1,
       "\b\x1b[38;5;231mB"},
      {"background only",
       Page(blue).Put(5, 10, "AB", 0x1E),
       {5, 12},
       Page(blue).Put(5, 10, "AB", 0x1E).Put(5, 11, "B", 0x2E),
       true,
       -1,
       "\b\x1b[48;5;34mB"},
      {"both colours",
       Page(blue).Put(5, 10, "AB", 0x1E),
       {5, 12},
       Page(blue).Put(5, 10, "AB", 0x1E).Put(5, 11, "B", 0x2F),
       true,
       -1,
       "\b\x1b[38;5;231;48;5;34mB"},
      {"a cell between written again",
       Page(blue).Put(5, 10, "ABC", 0x1E),
       {5, 13},
       Page(blue).Put(5, 10, "XBZ", 0x1E),
       true,
       -1,
       "\b\b\bXBZ"},
      {"a long gap moved over",
       Page(blue).Put(5, 10, "ABC", 0x1E).Put(5, 40, "D", 0x1E),
       {5, 13},
       Page(blue).Put(5, 10, "XBC", 0x1E).Put(5, 40, "E", 0x1E),
       true,
       -1,
       "\b\b\bX\x1b[29CE"},
      {"blink off: the rest of the row erased",
       Page(blue).Put(0, 56, "INSTANT REPLAY", 0x9F),
       {0, 70},
       Page(blue).Put(0, 56, "INSTANT REPLAY", 0x9F),
       false,
       -1,
       "\x1b[14D\x1b[K"},
      {"blink on again",
       Page(blue).Put(0, 56, "INSTANT REPLAY", 0x9F),
       {0, 56},
       Page(blue).Put(0, 56, "INSTANT REPLAY", 0x9F),
       true,
       -1,
       ""},
      {"a run repeated", blue, end, Page(blue).Put(10, 0, std::string(20, '='), 0x17), true, -1,
       "\x1b[14A\x1b[38;5;248m=\x1b[19b"},
      {"blanks in a row erased",
       Page(blue).Put(3, 0, std::string(30, 'x'), 0x17).Put(3, 40, "y", 0x17),
       {3, 41},
       Page(blue).Put(3, 40, "y", 0x17),
       true,
       -1,
       "\r\x1b[30X"},
      {"the cursor's cell in its own colours", blue, end, blue, true, 12 * 80 + 40, "\x1b[13;41H\x1b[38;5;248m \b"},
  };
  for (const auto& r : rows) {
    const Vocabulary words(Xterm256(), 25, 80);
    // A new writer for each row, so no pen or position carries over. Cleared has to come before
    // the first Draw: it tells the writer that the terminal is blank, and sends nothing itself.
    Writer writer(&words);
    writer.Cleared();
    std::string out;
    // This drawing only brings the writer's record of the terminal up to date. Its bytes are
    // thrown away below, but the pen and the position it ended with stay remembered.
    writer.Draw(r.before.Styles(ColourDepth::kXterm256), 0, 0, -1, out);
    writer.MoveTo(r.at, out);
    out.clear();
    // Sends the difference between the record and the new page. For the repeated run that is 14
    // rows up, the colour, one '=' and \x1b[19b for the other 19, so 6 bytes stand for 20 glyphs.
    writer.Draw(r.after.Styles(ColourDepth::kXterm256, r.blink_on_after), 0, 0, r.cursor, out);
    // Draw leaves the cursor wherever its last bytes put it; placing it on its cell is the
    // caller's step.
    if (r.cursor >= 0) writer.MoveTo({r.cursor / 80, r.cursor % 80}, out);
    EXPECT_EQ(Shown(out), Shown(r.bytes)) << r.what;
  }
}

TEST(TerminalWriter, TheCheapestWayToDrawARun) {
  using Way = Writer::Way;
  const struct {
    const char* what;
    // Costs in bytes. A 0 for repeating or erasing means that way is not to be had. onward is the
    // move to the next change after the run has been written, and staying is the same move when
    // the cursor has stayed at the start of the run, as it does after an erase.
    Writer::RunCosts costs;
    int n;
    Writer::Choice choice;
  } rows[] = {
      // what                        change glyph rep ech-pen ech onward staying  n   way          bytes
      {"one cell: written", {0, 1, 0, 0, 0, 0, 0}, 1, {Way::kWrite, 1}},
      {"a line of 40: repeated", {0, 3, 6, 0, 0, 0, 0}, 40, {Way::kRepeat, 6}},
      {"repeat no shorter: written", {5, 1, 5, 0, 0, 0, 0}, 5, {Way::kWrite, 10}},
      {"blanks: erased", {0, 1, 0, 0, 4, 0, 0}, 30, {Way::kErase, 4}},
      {"erased, but the move on costs", {0, 1, 0, 0, 4, 0, 8}, 5, {Way::kWrite, 5}},
      {"erasing needs its own pen", {0, 1, 0, 11, 4, 0, 0}, 12, {Way::kWrite, 12}},
      {"a pen change counts for each", {11, 1, 6, 0, 4, 3, 3}, 20, {Way::kErase, 7}},
      {"equal: written first", {0, 1, 4, 0, 4, 0, 0}, 4, {Way::kWrite, 4}},
      {"UTF-8 glyphs: 3 bytes each", {0, 3, 0, 0, 0, 0, 0}, 4, {Way::kWrite, 12}},
  };
  // With costs {11, 1, 6, 0, 4, 3, 3} and 20 cells, writing takes 11 + 20 + 3 = 34, repeating 11 +
  // 6 + 3 = 20 and erasing 0 + 4 + 3 = 7, so the run is erased. On a tie writing wins: five cells
  // at {5, 1, 5, ...} cost 10 either way.
  for (const auto& r : rows) EXPECT_EQ(Writer::CheapestWay(r.costs, r.n), r.choice) << r.what;
}

TEST(TerminalWriter, ABlankScreenIsErasedRowByRow) {
  const Vocabulary words(Xterm256(), 25, 80);
  Writer writer(&words);
  writer.Cleared();
  std::string out;
  writer.Draw(Page().Styles(ColourDepth::kXterm256), 0, 0, -1, out);
  // One background colour serves all 25 rows, because erasing fills with the current background
  // and does not move the cursor. It stays in column 0, where a line feed reaches the next row.
  // None follows the last row, as it would scroll the screen.
  std::string want = "\x1b[48;5;19m";
  for (int row = 0; row < 25; ++row) want += row < 24 ? "\x1b[K\n" : "\x1b[K";
  EXPECT_EQ(Shown(out), Shown(want));
  out.clear();
  writer.Draw(Page().Styles(ColourDepth::kXterm256), 0, 0, -1, out);
  EXPECT_EQ(out, "") << "nothing changed, nothing sent";
}

TEST(TerminalWriter, TheLastCellOfATerminalThatWrapsAtOnce) {
  // Writing the bottom right cell of a terminal that wraps as soon as its
  // last column is written (am without xenl) would scroll the screen: it is
  // written with the margins off, or where they cannot be turned off, not at
  // all.
  for (const bool margins_off : {true, false}) {
    Capabilities caps = Xterm256();
    caps.xenl = false;
    caps.rmam = margins_off ? "\x1b[?7l" : "";
    caps.smam = margins_off ? "\x1b[?7h" : "";
    const Vocabulary words(caps, 25, 80);
    Writer writer(&words);
    writer.Cleared();
    std::string out;
    // 'Y' lands on row 24, column 79, the bottom right cell, and 'X' just before it.
    writer.Draw(Page().Put(24, 78, "XY", 0x1E).Styles(ColourDepth::kXterm256), 0, 0, -1, out);
    const size_t x = out.rfind('X');
    ASSERT_NE(x, std::string::npos);
    // Only the last cell is wrapped in the two switches, so the margins are on again when the
    // update ends. Without the switches the output stops after the 'X'.
    EXPECT_EQ(Shown(out.substr(x)), margins_off ? "X\\e[?7lY\\e[?7h" : "X") << margins_off;
    out.clear();
    writer.Draw(Page().Put(24, 78, "XY", 0x1E).Styles(ColourDepth::kXterm256), 0, 0, -1, out);
    // The cell that was left out has to count as dealt with; otherwise it would differ from the
    // page for good, and every update would come back to it.
    EXPECT_EQ(out, "") << "and it is not tried again";
  }
}

// Random changes of the kinds the game makes (boxes, texts, blinking, whole
// screens, the cursor) on each kind of terminal, at 80 x 25 and centred in a
// larger one: the terminal ends up showing every page, cell for cell.
TEST(TerminalWriter, TheTerminalShowsWhatWasWritten) {
  const struct {
    const char* name;
    Capabilities caps;
    ColourDepth depth;
    bool line_drawing = false;  // in a locale that is not UTF-8, with the terminal's line-drawing set
  } terminals[] = {
      {"xterm-256color", Xterm256(), ColourDepth::kXterm256},
      {"xterm-256color, 24-bit", Xterm256(), ColourDepth::kDirect},
      {"xterm", Xterm8(), ColourDepth::kAnsi8},
      {"tmux-256color", Tmux256(), ColourDepth::kXterm256},
      {"tmux-256color, 24-bit", Tmux256(), ColourDepth::kDirect},
      {"vt100", Vt100(), ColourDepth::kMono},
      {"xterm-256color, line drawing", WithLineDrawing(Xterm256(), false), ColourDepth::kXterm256, true},
      {"tmux-256color, line drawing", WithLineDrawing(Tmux256(), true), ColourDepth::kXterm256, true},
      {"vt100, line drawing", WithLineDrawing(Vt100(), true), ColourDepth::kMono, true},
  };
  for (const auto& t : terminals) {
    // The flag is inverted: MakeGlyphTable asks whether the output is UTF-8, and a terminal tested
    // with line drawing is one where it is not.
    const GlyphTable glyphs = MakeGlyphTable(
        !t.line_drawing, [](char32_t) { return 1; }, t.caps.acsc);
    for (const auto& [lines, cols] : {std::pair{25, 80}, std::pair{31, 100}}) {
      SCOPED_TRACE(std::string(t.name) + " " + std::to_string(cols) + "x" + std::to_string(lines));
      // The same seed for each terminal and size, so a failing step comes back on every run.
      // mt19937's sequence is fixed by the C++ standard, and taking it modulo n keeps it
      // independent of the library.
      std::mt19937 random(7);
      const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
      const Vocabulary words(t.caps, lines, cols);
      Writer writer(&words);
      Emulator terminal(lines, cols, t.caps.bce);
      // Brings the emulated terminal to the state Cleared tells the writer to assume: plain pen,
      // blank screen. If the two started out different, the writer would leave out bytes the
      // terminal needs.
      terminal.Feed(t.caps.enacs + t.caps.sgr0 + t.caps.clear);
      writer.Cleared();
      // 0 and 0 at 80 x 25; at 100 x 31 the page starts at row 3, column 10.
      const int top = (lines - 25) / 2, left = (cols - 80) / 2;
      Page page;
      for (int step = 0; step < 300; ++step) {
        // Changes pile up on the same page, so later steps also meet whatever pen, position and
        // leftover cells the earlier ones produced.
        RandomChange(page, random);
        const bool blink_on = pick(2) == 0;
        // About one step in three shows a cursor, on a random cell; -1 means hidden.
        const int cursor = pick(3) == 0 ? pick(pc::kPageCells) : -1;
        const auto want = page.Styles(t.depth, blink_on, &glyphs);
        std::string out;
        writer.Draw(want, top, left, cursor, out);
        if (cursor >= 0) writer.MoveTo({top + cursor / 80, left + cursor % 80}, out);
        terminal.Feed(out);
        // First that the emulator understood each sequence, then that nothing scrolled. Either
        // would make the comparison of cells below fail in ways harder to read.
        ASSERT_EQ(terminal.unknown(), "") << "step " << step << ": " << Shown(out);
        ASSERT_FALSE(terminal.scrolled()) << "step " << step;
        for (int i = 0; i < pc::kPageCells; ++i) {
          const Style& shown = terminal.at(top + i / 80, left + i % 80);
          // The cell under the cursor must match exactly, as its foreground may show there.
          // Elsewhere it is enough to look the same, because the writer may leave a blank with
          // another foreground to save bytes.
          ASSERT_TRUE(i == cursor ? shown == want[i] : LookSame(shown, want[i]))
              << "step " << step << " cell " << i / 80 << "," << i % 80 << ": shows U+" << std::hex
              << uint32_t(shown.glyph) << " " << std::dec << shown.pen.fg << "/" << shown.pen.bg << "/"
              << int(shown.pen.renditions) << ", wanted U+" << std::hex << uint32_t(want[i].glyph) << " " << std::dec
              << want[i].pen.fg << "/" << want[i].pen.bg << "/" << int(want[i].pen.renditions) << "\n"
              << Shown(out);
        }
        if (cursor >= 0) {
          ASSERT_EQ(terminal.row(), top + cursor / 80) << "step " << step;
          ASSERT_EQ(terminal.col(), left + cursor % 80) << "step " << step;
        }
        // The margins stay as the clear left them.
        if (left > 0) {
          // The cells just left and right of the page's first row. An erase that ran past the edge
          // of the page would leave the page's background here.
          ASSERT_EQ(terminal.at(top, left - 1).pen.bg, kDefaultColour);
          ASSERT_EQ(terminal.at(top, left + 80).pen.bg, kDefaultColour);
        }
      }
    }
  }
}

}  // namespace
