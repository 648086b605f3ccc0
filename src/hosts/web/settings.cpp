/*
 * Turns the page's query string into a PageSettings. ParsePageQuery cuts the query at each '&',
 * decodes names and values, settles motion and now itself, and rewrites the game's options as
 * command-line arguments, which ParseOptions then reads in one go. Results are gathered in locals
 * and copied to the caller's object at the end, so a refused query changes only the error text.
 */
#include "hosts/web/settings.h"

#include <charconv>
#include <vector>

namespace hosts::web {

namespace {

// %XX and '+' as a browser encodes them in a query.
std::string Decoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size()) {
      int value = 0;
      const auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
      // Both characters must be used up as hex digits: "%41" becomes 'A', while "%zz" or a cut-off
      // "%4" stays as typed.
      if (ec == std::errc() && end == text.data() + i + 3) {
        out += static_cast<char>(value);
        i += 2;
      } else {
        out += '%';
      }
    } else {
      out += text[i];
    }
  }
  return out;
}

// from_chars stops at the first character that is no digit, so the check on end refuses "1:" where
// two digits are wanted. out is written only on success.
bool Number(std::string_view text, size_t from, size_t digits, int low, int high, int* out) {
  if (from + digits > text.size()) return false;
  int value = 0;
  const char* first = text.data() + from;
  const auto [end, ec] = std::from_chars(first, first + digits, value);
  if (ec != std::errc() || end != first + digits || value < low || value > high) return false;
  *out = value;
  return true;
}

// The options the page takes from the command line's set.
constexpr std::string_view kGameOptions[] = {"mono", "font", "phosphor", "sound", "volume"};

}  // namespace

bool ParseDateTime(std::string_view t, pc::DateTime* out) {
  pc::DateTime d;
  // The length comes first: the fixed positions below, up to t[16], exist only once it is known to
  // be 19 or 22.
  if (t.size() != 19 && t.size() != 22) return false;
  if (t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':') return false;
  if (!Number(t, 0, 4, 1980, 2099, &d.year) || !Number(t, 5, 2, 1, 12, &d.month) || !Number(t, 8, 2, 1, 31, &d.day) ||
      !Number(t, 11, 2, 0, 23, &d.hour) || !Number(t, 14, 2, 0, 59, &d.minute) || !Number(t, 17, 2, 0, 59, &d.second))
    return false;
  if (t.size() == 22 && (t[19] != '.' || !Number(t, 20, 2, 0, 99, &d.hundredths))) return false;
  *out = d;
  return true;
}

bool ParsePageQuery(std::string_view query, PageSettings* out, std::string* error) {
  if (!query.empty() && query[0] == '?') query.remove_prefix(1);
  PageSettings settings;
  std::vector<std::string> args;
  bool reduced_motion = false;
  while (!query.empty()) {
    const size_t amp = query.find('&');
    // Cut before decoding, so that an encoded "%26" stays part of its value. Without a further
    // '&', substr takes all that is left.
    const std::string_view part = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (part.empty()) continue;
    const size_t eq = part.find('=');
    const std::string name = Decoded(part.substr(0, eq));
    const bool has_value = eq != std::string_view::npos;
    const std::string value = has_value ? Decoded(part.substr(eq + 1)) : std::string();
    if (name == "coach") continue;  // the coach's own (coach.js)
    if (name == "keys" || name == "pixel-perfect") continue;
    if (name == "motion") {
      if (value != "reduced" && value != "full") {
        *error = "motion=" + value + ": expected reduced or full";
        return false;
      }
      reduced_motion = value == "reduced";
      continue;
    }
    if (name == "now") {
      if (!ParseDateTime(value, &settings.clock)) {
        *error = "now=" + value + ": expected a date and time such as 2026-12-20T14:30:15.25";
        return false;
      }
      settings.fixed_clock = true;
      continue;
    }
    bool known = false;
    // A command-line option outside this list is refused here and never reaches ParseOptions.
    for (std::string_view option : kGameOptions) known = known || option == name;
    if (!known) {
      *error = name +
               ": unknown parameter (mono, font, phosphor, sound, volume, motion, now, keys, pixel-perfect, coach)";
      return false;
    }
    // "phosphor=amber" becomes "--phosphor=amber", and a bare "mono" becomes "--mono" without a
    // '='.
    args.push_back("--" + name + (has_value ? "=" + value : std::string()));
  }
  // The views point into the strings of args, so they are made once it has stopped growing: a
  // reallocation would leave them dangling.
  const std::vector<std::string_view> views(args.begin(), args.end());
  std::string option_error;
  if (!ParseOptions(views, nullptr, nullptr, &settings.options, &option_error)) {
    // The command line's words, without the dashes of a command line.
    *error = option_error.rfind("--", 0) == 0 ? option_error.substr(2) : option_error;
    return false;
  }
  // Set after ParseOptions has run, so the query's motion decides: the last one given wins, and
  // without one it is false.
  settings.options.reduced_motion = reduced_motion;
  *out = settings;
  return true;
}

}  // namespace hosts::web
