/*
 * Reads JSON text into a tree of Json values and formats strings and numbers for writing it. The
 * parser goes once through the text with a single position: Value looks at the next character and
 * calls the reader for that kind, and Array and Object call Value again for their contents. Each
 * reader returns false on failure, and the first failure's reason and position travel up to
 * ParseJson.
 */
#include "tools/expert/json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace expert_tool {

namespace {

// Array and Object recurse through Value, so this bounds the use of the stack. The outermost value
// has depth 0; one at depth 64 is read, one at 65 refused.
constexpr int kMaxDepth = 64;

// Holds a view, not a copy, so the text must outlive the parser. pos_ is the next unread byte and
// never passes the end.
class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  bool Document(Json& out) {
    Blanks();
    if (!Value(out, 0)) return false;
    Blanks();
    if (pos_ != s_.size()) return Fail("text after the value");
    return true;
  }
  std::string Error() const { return "column " + std::to_string(error_pos_ + 1) + ": " + error_; }

 private:
  // Keeps the first reason, which comes from the innermost reader and is the most exact. It
  // returns false so that callers can write "return Fail(...)".
  bool Fail(const std::string& why) {
    if (error_.empty()) {
      error_ = why;
      error_pos_ = pos_;
    }
    return false;
  }
  void Blanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n'))
      ++pos_;
  }
  bool Literal(std::string_view word) {
    // Near the end substr gives a shorter piece, so a cut-off "tru" compares unequal instead of
    // reading past the text.
    if (s_.substr(pos_, word.size()) != word) return Fail("unknown word");
    pos_ += word.size();
    return true;
  }

  bool Value(Json& out, int depth) {
    if (depth > kMaxDepth) return Fail("nested too deeply");
    if (pos_ >= s_.size()) return Fail("a value is missing");
    switch (s_[pos_]) {
      case '{': return Object(out, depth);
      case '[': return Array(out, depth);
      case '"': out.kind = Json::kString; return String(out.text);
      case 't': out.kind = Json::kBool; out.boolean = true; return Literal("true");
      case 'f': out.kind = Json::kBool; out.boolean = false; return Literal("false");
      case 'n': out.kind = Json::kNull; return Literal("null");
      default: return NumberValue(out);
    }
  }

  // Collects all characters a number could hold and lets strtod judge them. For 1-2 strtod stops
  // at the '-', short of the end, and 1e999 becomes infinite; both are refused, with pos_ set back
  // so that the error points at the number's start.
  bool NumberValue(Json& out) {
    const size_t start = pos_;
    if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
    while (pos_ < s_.size() && ((s_[pos_] >= '0' && s_[pos_] <= '9') || s_[pos_] == '.' ||
                                s_[pos_] == 'e' || s_[pos_] == 'E' || s_[pos_] == '+' || s_[pos_] == '-'))
      ++pos_;
    const std::string_view digits = s_.substr(start, pos_ - start);
    if (digits.empty() || digits == "-") {
      pos_ = start;
      return Fail("not a JSON value");
    }
    // from_chars for double is missing from some standard libraries; strtod on a copy.
    const std::string copy(digits);
    char* end = nullptr;
    out.kind = Json::kNumber;
    out.number = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(out.number)) {
      pos_ = start;
      return Fail("not a number");
    }
    return true;
  }

  // Expects pos_ on the opening quote, which both callers have checked, and leaves it after the
  // closing one.
  bool String(std::string& out) {
    ++pos_;  // the opening quote
    out.clear();
    while (pos_ < s_.size()) {
      const char c = s_[pos_++];
      if (c == '"') return true;
      // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative and
      // pass for a control character.
      if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= s_.size()) break;
      const char e = s_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned code = 0;
          // The length is tested first, so from_chars stays inside the text. Its end pointer must
          // lie four on, or one of the characters was not a hex digit.
          if (pos_ + 4 > s_.size() ||
              std::from_chars(s_.data() + pos_, s_.data() + pos_ + 4, code, 16).ptr != s_.data() + pos_ + 4)
            return Fail("bad \\u escape");
          pos_ += 4;
          // Our texts are ASCII; anything else is kept as UTF-8 of the code unit.
          if (code < 0x80) {
            out += static_cast<char>(code);
          } else if (code < 0x800) {
            // Two bytes: code 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
          } else {
            // Three bytes: code 0x20AC gives 0xE2, 0x82, 0xAC.
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
          }
          break;
        }
        default:
          // Steps back so that the reported column is that of the unknown escape character.
          --pos_;
          return Fail("bad escape in a string");
      }
    }
    return Fail("string not closed");
  }

  bool Array(Json& out, int depth) {
    out.kind = Json::kArray;
    ++pos_;
    Blanks();
    // The empty array is settled here. In the loop a value must follow each comma, so [1,] fails
    // at the bracket.
    if (pos_ < s_.size() && s_[pos_] == ']') {
      ++pos_;
      return true;
    }
    for (;;) {
      Blanks();
      out.items.emplace_back();
      if (!Value(out.items.back(), depth + 1)) return false;
      Blanks();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == ']') {
        ++pos_;
        return true;
      }
      return Fail("',' or ']' expected");
    }
  }

  bool Object(Json& out, int depth) {
    out.kind = Json::kObject;
    ++pos_;
    Blanks();
    if (pos_ < s_.size() && s_[pos_] == '}') {
      ++pos_;
      return true;
    }
    for (;;) {
      Blanks();
      if (pos_ >= s_.size() || s_[pos_] != '"') return Fail("a key in quotes expected");
      std::string key;
      if (!String(key)) return false;
      Blanks();
      if (pos_ >= s_.size() || s_[pos_] != ':') return Fail("':' expected");
      ++pos_;
      Blanks();
      // A repeated key is stored again rather than replaced; Find then returns the first. The
      // value is read straight into its place in the tree.
      out.members.push_back({std::move(key), Json{}});
      if (!Value(out.members.back().second, depth + 1)) return false;
      Blanks();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == '}') {
        ++pos_;
        return true;
      }
      return Fail("',' or '}' expected");
    }
  }

  std::string_view s_;
  size_t pos_ = 0;
  std::string error_;
  size_t error_pos_ = 0;
};

}  // namespace

// Null when the key is absent. The pointer leads into members, so it holds only while this object
// is alive and unchanged.
const Json* Json::Find(std::string_view key) const {
  for (const auto& [name, value] : members)
    if (name == key) return &value;
  return nullptr;
}

// out is emptied first, so nothing of an earlier parse remains. After a failure it may hold the
// part read so far.
bool ParseJson(std::string_view text, Json& out, std::string& error) {
  Parser p(text);
  out = Json{};
  if (p.Document(out)) return true;
  error = p.Error();
  return false;
}

std::string Quote(std::string_view text) {
  std::string s = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      s += '\\';
      s += c;
    } else if (u < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", u);
      s += esc;
    } else {
      s += c;
    }
  }
  return s + "\"";
}

// Whole numbers below 1e15 are written out in full: 1234567 stays 1234567, where %.6g would give
// 1.23457e+06. Other values keep six significant digits.
std::string Number(double value) {
  char text[40];
  if (value == std::floor(value) && std::fabs(value) < 1e15)
    std::snprintf(text, sizeof text, "%.0f", value);
  else
    std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

}  // namespace expert_tool
