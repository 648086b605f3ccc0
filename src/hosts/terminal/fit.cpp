/*
 * Decides, from environment variables and text sizes alone, how a terminal too small for the game
 * can be brought to size. EmulatorOf's answer steers both PlanGrow, which says whether to ask for
 * more room, and Advice, which words the hint for the player. ResizeRequest turns a size into
 * bytes to send, and GiveBack judges whether the old size is due. Nothing is kept between calls,
 * so the caller holds the sizes from before and after growing.
 */
#include "hosts/terminal/fit.h"

#include <algorithm>
#include <string_view>

#include "pc/machine.h"

namespace hosts::terminal {

namespace {

bool Set(const char* v) { return v != nullptr && *v != '\0'; }

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

Emulator EmulatorOf(const std::function<const char*(const char*)>& getenv) {
  const char* term_value = getenv("TERM");
  const std::string_view term = term_value != nullptr ? term_value : "";
  // A multiplexer first: its pane is what the game draws in, whatever
  // terminal shows the multiplexer.
  if (Set(getenv("TMUX"))) return Emulator::kTmux;
  // tmux commonly gives its panes a TERM that starts with "screen" too, so this test must come
  // after the one for TMUX.
  if (Set(getenv("STY")) || StartsWith(term, "screen")) return Emulator::kScreen;
  if (term == "linux") return Emulator::kLinuxConsole;
  if (Set(getenv("KITTY_WINDOW_ID")) || term == "xterm-kitty") return Emulator::kKitty;
  if (Set(getenv("ALACRITTY_WINDOW_ID")) || Set(getenv("ALACRITTY_SOCKET")) || StartsWith(term, "alacritty"))
    return Emulator::kAlacritty;
  if (Set(getenv("MLTERM")) || StartsWith(term, "mlterm")) return Emulator::kMlterm;
  if (StartsWith(term, "rxvt")) return Emulator::kRxvt;
  if (term == "st" || StartsWith(term, "st-") || StartsWith(term, "stterm")) return Emulator::kSt;
  if (Set(getenv("VTE_VERSION"))) return Emulator::kVte;
  // TERM does not help here, as many terminals call themselves xterm-256color; with that name and
  // no telling variable the result is kUnknown, which PlanGrow still asks.
  if (Set(getenv("XTERM_VERSION"))) return Emulator::kXterm;
  return Emulator::kUnknown;
}

GrowPlan PlanGrow(Emulator emulator, TextSize now) {
  // Each side grows on its own: 24 rows by 100 columns becomes 25 by 100.
  const TextSize want{std::max(now.rows, pc::kRows), std::max(now.cols, pc::kColumns)};
  // Without the tests for zero, a size that could not be read would be raised to the full one and
  // asked for.
  if (want == now || now.rows <= 0 || now.cols <= 0) return {};
  switch (emulator) {
    case Emulator::kXterm:
    case Emulator::kRxvt:
    case Emulator::kMlterm:
    case Emulator::kUnknown: return {true, want};
    case Emulator::kVte:  // lxterminal, GNOME Terminal: the window stays
    case Emulator::kSt:
    case Emulator::kKitty:
    case Emulator::kAlacritty:
    case Emulator::kTmux:
    case Emulator::kScreen:
    case Emulator::kLinuxConsole: break;
  }
  return {};
}

std::string ResizeRequest(TextSize size) {
  return "\x1b[8;" + std::to_string(size.rows) + ";" + std::to_string(size.cols) + "t";
}

// Equal before and grown sizes mean that nothing was gained, so there is nothing to undo. After
// growing from 24 to 25 rows, a terminal now at 30 rows is left alone.
bool GiveBack(TextSize before, TextSize grown, TextSize now) { return !(before == grown) && now == grown; }

std::string Advice(Emulator emulator) {
  switch (emulator) {
    case Emulator::kXterm: return "Make the window larger, or start xterm as: xterm -geometry 80x25";
    case Emulator::kRxvt: return "Make the window larger, or start urxvt as: urxvt -geometry 80x25";
    case Emulator::kMlterm: return "Make the window larger, or start mlterm as: mlterm -g 80x25";
    case Emulator::kSt: return "Make the window larger, or start st as: st -g 80x25";
    case Emulator::kKitty: return "Make the window larger, or start kitty as: kitty -o initial_window_height=25c";
    case Emulator::kAlacritty: return "Make the window larger, or start alacritty -o window.dimensions.lines=25";
    case Emulator::kVte: return "Make the window larger, or set the profile's initial size to 80 x 25.";
    case Emulator::kTmux: return "Make the tmux pane larger (resize-pane, or zoom it with prefix z).";
    case Emulator::kScreen: return "Make the region larger (screen's resize command), or leave screen.";
    case Emulator::kLinuxConsole: return "Choose a console font that gives 25 lines or more (setfont).";
    case Emulator::kUnknown: break;
  }
  return "Make the window larger, or set the terminal's own size to 80 x 25.";
}

}  // namespace hosts::terminal
