// Just enough JSON for the tool: a parser for one value (a record line) and
// string quoting for the output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace expert_tool {

struct Json {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  // A member of an object. Declared here and defined below, since a pair's
  // members must be complete where the pair is named.
  struct Member;
  Kind kind = kNull;
  bool boolean = false;
  double number = 0.0;
  std::string text;
  std::vector<Json> items;                              // an array's
  std::vector<Member> members;                          // an object's, in order
  const Json* Find(std::string_view key) const;         // nullptr when absent
};

struct Json::Member {
  std::string first;
  Json second;
};

// One value filling the whole text (blanks around it allowed). False with the
// reason and the column (from 1) where it was found.
bool ParseJson(std::string_view text, Json& out, std::string& error);

// text as a JSON string literal, quotes included.
std::string Quote(std::string_view text);

// A number as JSON writes it: integers without a fraction, others with digits enough.
std::string Number(double value);

}  // namespace expert_tool
