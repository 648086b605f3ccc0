/*
 * Turns cards and untrusted text into strings for a terminal, and lays out text by columns instead
 * of bytes. Visible relies on Utf8Length to tell whole characters from stray bytes and on Hex to
 * spell out what must not be sent. Right, Left and Wrap all measure with Columns, so a suit symbol
 * of three bytes takes one place.
 */
#include "tools/expert/text.h"

#include <cstdio>

#include "expert/cards.h"

namespace expert_tool {

namespace {

// The length of the UTF-8 sequence at text[i], or 0 when it is not one
// (overlong forms, surrogates and code points past U+10FFFF included).
size_t Utf8Length(std::string_view text, size_t i, uint32_t& code) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  size_t n = 0;
  // C0 and C1 could only begin overlong forms, and F5 and above only code points past the end of
  // Unicode. The heart, E2 99 A5, starts with 2, becomes 0x99 and then 0x2665.
  if (lead >= 0xC2 && lead <= 0xDF) n = 2, code = lead & 0x1Fu;
  else if (lead >= 0xE0 && lead <= 0xEF) n = 3, code = lead & 0x0Fu;
  else if (lead >= 0xF0 && lead <= 0xF4) n = 4, code = lead & 0x07u;
  else return 0;
  if (i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3Fu);
  }
  // Indexed by the length n: the smallest code that needs so many bytes. E0 80 80 decodes to 0,
  // below 0x800, and is refused.
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[n] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return n;
}

std::string Hex(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", byte);
  return text;
}

}  // namespace

std::string CardText(int16_t game_card, const Style& style) {
  static const char* const kRanks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
  static const char* const kSymbols[] = {"\u2663", "\u2666", "\u2665", "\u2660"};  // clubs, diamonds, hearts, spades
  static const char* const kLetters[] = {"C", "D", "H", "S"};
  const int card = expert::FromGameCard(game_card);
  // Must come before the tables are indexed, as a negative card has no rank or suit.
  if (card < 0) return "?";
  return std::string(kRanks[expert::RankOf(card)]) + (style.utf8 ? kSymbols : kLetters)[expert::SuitOf(card)];
}

std::string Visible(std::string_view text, const Style& style) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      out += '^';
      // Flipping bit 6 gives the caret letter: ESC 0x1B becomes [, a line feed J, and DEL 0x7F
      // becomes ?.
      out += static_cast<char>(c ^ 0x40);
      ++i;
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    uint32_t code = 0;
    const size_t n = style.utf8 ? Utf8Length(text, i, code) : 0;
    // C1 controls, and the marks that turn the direction of the text around.
    const bool control = (code >= 0x80 && code <= 0x9F) || code == 0x200E || code == 0x200F ||
                         (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
    // A bad byte is shown alone and reading resumes at the next one, so a good character after it
    // survives. A control is shown whole: U+202E comes out as \xE2\x80\xAE.
    if (n == 0 || control) {
      for (size_t k = 0; k < (n ? n : 1); ++k) out += Hex(static_cast<unsigned char>(text[i + k]));
      i += n ? n : 1;
      continue;
    }
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

int Columns(std::string_view text) {
  int n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Text already wider than width is returned whole, never cut; Left does the same.
std::string Right(std::string_view text, int width) {
  const int pad = width - Columns(text);
  return std::string(pad > 0 ? static_cast<size_t>(pad) : 0, ' ') + std::string(text);
}

std::string Left(std::string_view text, int width) {
  const int pad = width - Columns(text);
  return std::string(text) + std::string(pad > 0 ? static_cast<size_t>(pad) : 0, ' ');
}

// With width 10, first 2 and rest 4, "ab cde fgh" gives "  ab cde", 8 columns; fgh would need 12,
// so it starts the next line after 4 blanks. Runs of blanks shrink to one, and text without a word
// gives an empty string.
std::string Wrap(std::string_view text, int width, int first, int rest) {
  std::string out, line(static_cast<size_t>(first), ' ');
  int used = first;
  bool empty = true;  // no word on the line yet
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(i, end - i);
    const int w = Columns(word);
    // The test for an empty line lets a word too wide for any line stand alone and run over,
    // without a blank line before it.
    if (!empty && used + 1 + w > width) {
      out += line + "\n";
      line.assign(static_cast<size_t>(rest), ' ');
      used = rest;
      empty = true;
    }
    if (!empty) {
      line += ' ';
      ++used;
    }
    line.append(word);
    used += w;
    empty = false;
    i = end;
  }
  if (!empty) out += line + "\n";
  return out;
}

}  // namespace expert_tool
