#include "hosts/terminal/vocabulary.h"

#include <algorithm>

namespace hosts::terminal {

namespace {

// The parameters of an SGR sequence "ESC [ params m", or false when s is not one.
bool SgrParameters(const std::string& s, std::string* params) {
  if (s.size() < 3 || s.compare(0, 2, "\x1b[") != 0 || s.back() != 'm') return false;
  *params = s.substr(2, s.size() - 3);
  return std::all_of(params->begin(), params->end(), [](char c) { return (c >= '0' && c <= '9') || c == ';'; });
}

// The renditions in the order their SGR parameters are sent, with those
// parameters (ECMA-48's 22, 24 and 27 turn them off).
struct Rendition {
  uint8_t bit;
  const char* on;
  const char* off;
};
constexpr Rendition kRenditions[] = {{kBold, "1", "22"}, {kUnderline, "4", "24"}, {kReverse, "7", "27"}};

std::string Times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The shorter of one step n times and the parameterised move by n; empty
// where neither exists.
std::string Steps(const std::string& one, const std::string& by_n, int n) {
  std::string step = Expand(by_n, n);
  if (!one.empty() && (step.empty() || one.size() * static_cast<size_t>(n) < step.size())) step = Times(one, n);
  return step;
}

}  // namespace

Vocabulary::Vocabulary(const Capabilities& caps, int lines, int cols)
    : caps_(caps), lines_(std::max(lines, 1)), cols_(std::max(cols, 1)) {
  colours_ = caps_.setaf.empty() || caps_.setab.empty() ? 0 : std::clamp(caps_.colours, 0, 256);
  // One SGR sequence can carry several changes when every rendition and colour
  // the terminal has is an SGR sequence: the renditions, and the colours of
  // each part of the usual formulas (below 8, below 16, above).
  std::string params;
  sgr_ = true;
  for (const std::string* s : {&caps_.bold, &caps_.rev, &caps_.smul})
    if (!s->empty() && !SgrParameters(*s, &params)) sgr_ = false;
  for (int c : {0, 7, 8, 15, 16, 255})
    if (c < colours_ &&
        (!SgrParameters(Expand(caps_.setaf, c), &params) || !SgrParameters(Expand(caps_.setab, c), &params)))
      sgr_ = false;
  // A terminal whose entry ends underlining with ECMA-48's 24 knows 22 and 27.
  sgr_off_ = sgr_ && caps_.rmul == "\x1b[24m";
  const int sizes[kKinds] = {cols_, cols_, lines_, lines_, cols_, lines_, cols_ + 1, colours_, colours_};
  for (int k = 0; k < kKinds; ++k) {
    tables_[k].made.resize(static_cast<size_t>(sizes[k]));
    tables_[k].done.resize(static_cast<size_t>(sizes[k]));
  }
}

std::string Vocabulary::Make(Kind kind, int n) const {
  switch (kind) {
    case kRight: return n > 0 ? Steps(caps_.cuf1, caps_.cuf, n) : std::string();
    case kLeft: return n > 0 ? Steps(caps_.cub1, caps_.cub, n) : std::string();
    case kDown: return n > 0 ? Steps(caps_.cud1, caps_.cud, n) : std::string();
    case kUp: return n > 0 ? Steps(caps_.cuu1, caps_.cuu, n) : std::string();
    case kColumn: return Expand(caps_.hpa, n);
    case kRow: return Expand(caps_.vpa, n);
    case kErase: return n > 0 ? Expand(caps_.ech, n) : std::string();
    case kForeground:
    case kBackground: {
      std::string s = Expand(kind == kForeground ? caps_.setaf : caps_.setab, n);
      if (sgr_) SgrParameters(s, &s);
      return s;
    }
    case kKinds: break;
  }
  return {};
}

const std::string& Vocabulary::Word(Kind kind, int n) const {
  Table& t = tables_[kind];
  const size_t i = static_cast<size_t>(n);
  if (!t.done[i]) {
    t.made[i] = Make(kind, n);
    t.done[i] = true;
  }
  return t.made[i];
}

const std::string& Vocabulary::Shorter(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return b.size() < a.size() ? b : a;
}

std::string Vocabulary::Absolute(Cursor to) const {
  auto [at, added] = cup_.try_emplace(to.row * cols_ + to.col);
  if (added) at->second = Expand(caps_.cup, to.row, to.col);
  const std::string& cup = at->second;
  if (to.row == 0 && to.col == 0) return Shorter(cup, caps_.home);
  return cup;
}

bool Vocabulary::Horizontal(int from_col, int to_col, std::string* out) const {
  out->clear();
  if (from_col == to_col) return true;
  bool found = false;
  const auto consider = [&](const std::string& s) {
    if (!found || s.size() < out->size()) *out = s;
    found = true;
  };
  const std::string& right = Word(kRight, to_col);
  if (!caps_.cr.empty() && (to_col == 0 || !right.empty())) consider(caps_.cr + right);
  if (from_col != kPendingWrap && to_col > from_col && !Word(kRight, to_col - from_col).empty())
    consider(Word(kRight, to_col - from_col));
  if (from_col != kPendingWrap && to_col < from_col && !Word(kLeft, from_col - to_col).empty())
    consider(Word(kLeft, from_col - to_col));
  if (!Word(kColumn, to_col).empty()) consider(Word(kColumn, to_col));
  return found;
}

bool Vocabulary::Vertical(int from_row, int to_row, std::string* out) const {
  out->clear();
  if (from_row == to_row) return true;
  const std::string& step = to_row > from_row ? Word(kDown, to_row - from_row) : Word(kUp, from_row - to_row);
  *out = Shorter(step, Word(kRow, to_row));
  return !out->empty();
}

std::string Vocabulary::Move(Cursor from, Cursor to) const {
  std::string absolute = Absolute(to);
  if (!from.known() || from.row >= lines_ || from.col >= cols_) return absolute;
  if (from == to) return {};
  // Across first: after the last column only a return or an absolute column
  // is sure, and a line feed keeps the column.
  std::string across, down;
  if (!Horizontal(from.col, to.col, &across) || !Vertical(from.row, to.row, &down) ||
      across.size() + down.size() >= absolute.size())
    return absolute;
  return across + down;
}

Cursor Vocabulary::After(int row, int col) const {
  if (col + 1 < cols_) return {row, col + 1};
  if (caps_.am && caps_.xenl) return {row, kPendingWrap};
  return {};  // wrapped at once, or stuck in the last column
}

Pen Vocabulary::PenFor(const Style& s, const Pen* current) {
  if (current == nullptr || !IsBlank(s) || (s.pen.renditions & kReverse)) return s.pen;
  // A space is a space in the line-drawing set too.
  return {current->fg, s.pen.bg, static_cast<uint8_t>(current->renditions & (kBold | kLineDrawing))};
}

std::string Vocabulary::ColourWord(Kind kind, Colour c) const {
  if (IsRgb(c)) {
    const std::string params = SgrColour(c, kind == kForeground);
    return sgr_ ? params : "\x1b[" + params + "m";
  }
  return c >= 0 && c < colours_ ? Word(kind, c) : std::string();
}

std::string Vocabulary::SgrFromReset(const Pen& to) const {
  if (to == Pen{}) return {};
  std::string params = "0";
  for (const Rendition& r : kRenditions)
    if (to.renditions & r.bit) params += std::string(";") + r.on;
  if (to.fg != kDefaultColour) params += ";" + ColourWord(kForeground, to.fg);
  if (to.bg != kDefaultColour) params += ";" + ColourWord(kBackground, to.bg);
  return params;
}

bool Vocabulary::SgrCanTurnOff(const Pen& from, const Pen& to) const {
  return sgr_off_ || (from.renditions & ~to.renditions) == 0;
}

std::string Vocabulary::SgrChanges(const Pen& from, const Pen& to) const {
  std::string params;
  const auto add = [&params](const std::string& p) { params += (params.empty() ? "" : ";") + p; };
  for (const Rendition& r : kRenditions)
    if ((from.renditions ^ to.renditions) & r.bit) add(to.renditions & r.bit ? r.on : r.off);
  if (from.fg != to.fg) add(to.fg == kDefaultColour ? "39" : ColourWord(kForeground, to.fg));
  if (from.bg != to.bg) add(to.bg == kDefaultColour ? "49" : ColourWord(kBackground, to.bg));
  return params;
}

bool Vocabulary::NeedsReset(const Pen* from, const Pen& to) const {
  if (from == nullptr) return true;
  // A rendition is turned off by a reset, underlining by its own end where
  // there is one; a default colour also needs the reset.
  const uint8_t dropped = static_cast<uint8_t>(from->renditions & ~to.renditions);
  return (dropped & ~(caps_.rmul.empty() ? 0 : kUnderline)) != 0 ||
         (to.fg == kDefaultColour && from->fg != kDefaultColour) ||
         (to.bg == kDefaultColour && from->bg != kDefaultColour);
}

std::string Vocabulary::SeparateChange(const Pen* from, const Pen& to) const {
  const bool reset = NeedsReset(from, to);
  const Pen base = reset ? Pen{} : *from;
  std::string out = reset ? caps_.sgr0 : std::string();
  if (!reset && (from->renditions & ~to.renditions & kUnderline)) out += caps_.rmul;
  const std::string* on[] = {&caps_.bold, &caps_.smul, &caps_.rev};
  for (size_t i = 0; i < 3; ++i)
    if ((to.renditions & kRenditions[i].bit) && !(base.renditions & kRenditions[i].bit)) out += *on[i];
  if (to.fg != base.fg && to.fg != kDefaultColour) out += ColourWord(kForeground, to.fg);
  if (to.bg != base.bg && to.bg != kDefaultColour) out += ColourWord(kBackground, to.bg);
  return out;
}

std::string Vocabulary::ChangeLook(const Pen* from, const Pen& to) const {
  if (from != nullptr && *from == to) return {};
  if (!sgr_) return SeparateChange(from, to);
  // From a reset, every part of the new pen; or only what changes, when
  // turning a rendition off can be said; the shorter.
  std::string params = SgrFromReset(to);
  if (from != nullptr && SgrCanTurnOff(*from, to)) {
    std::string changes = SgrChanges(*from, to);
    if (changes.size() <= params.size()) params = std::move(changes);
  }
  return "\x1b[" + params + "m";
}

std::string Vocabulary::ChangeCharacterSet(const Pen* from, const Pen& to, const std::string& look) const {
  if (caps_.smacs.empty()) return {};
  // A reset that ends the line-drawing set too (sgr0 often does) leaves the
  // usual one.
  const bool reset = look.find(caps_.rmacs) != std::string::npos;
  const bool known = from != nullptr || reset;
  const bool was = from != nullptr && !reset && (from->renditions & kLineDrawing);
  const bool wanted = to.renditions & kLineDrawing;
  if (wanted && (!known || !was)) return caps_.smacs;
  if (!wanted && (!known || was)) return caps_.rmacs;
  return {};
}

std::string Vocabulary::ChangePen(const Pen* from, const Pen& to) const {
  if (from != nullptr && *from == to) return {};
  // The character set is a mode of its own, not a rendition SGR can say.
  const auto look_of = [](const Pen& p) { return Pen{p.fg, p.bg, static_cast<uint8_t>(p.renditions & ~kLineDrawing)}; };
  const Pen to_look = look_of(to);
  const Pen from_look = from != nullptr ? look_of(*from) : Pen{};
  const std::string look = ChangeLook(from != nullptr ? &from_look : nullptr, to_look);
  return look + ChangeCharacterSet(from, to, look);
}

bool Vocabulary::CanRepeat(char32_t glyph) const { return !caps_.rep.empty() && glyph >= 0x20 && glyph < 0x7F; }

std::string Vocabulary::Repeat(char32_t glyph, int n) const { return Expand(caps_.rep, static_cast<int>(glyph), n); }

bool Vocabulary::CanErase(const Style& s) const {
  return IsBlank(s) && !(s.pen.renditions & kReverse) && (caps_.bce || s.pen.bg == kDefaultColour);
}

Pen Vocabulary::ErasePen(const Style& s, const Pen* current) const {
  const Pen now = current != nullptr ? *current : Pen{};
  return {now.fg, caps_.bce ? s.pen.bg : now.bg, static_cast<uint8_t>(now.renditions & (kBold | kLineDrawing))};
}

std::string Vocabulary::EraseCells(int n) const { return n > 0 && n <= cols_ ? Word(kErase, n) : std::string(); }

}  // namespace hosts::terminal
