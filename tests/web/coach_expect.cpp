// What the page's coach must say: the headless host plays the same keys as
// the browser test, and each finished hand is rated as the coach's module
// rates it (expert/coach.h), natively.
//
//   talven_web_coach_expect [--now=2026-12-20T14:30:15.25] STEP...
//
// A step is a key by its name in the key table ("Enter", "Space") or "=text"
// for the keys of each character. Standard output gets a JSON array, one
// object a finished hand: its cards and boxes as the game handed them over,
// and the coach's sentences.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "expert/coach.h"
#include "game/talven.h"
#include "hosts/common/keymap.h"
#include "hosts/headless/headless.h"
#include "hosts/web/settings.h"

namespace {

std::string Quoted(const std::string& text) {
  std::string s = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') s += '\\';
    s += c;
  }
  return s + "\"";
}

template <typename Values>
std::string Numbers(const Values& values) {
  std::string s = "[";
  for (size_t i = 1; i < values.size(); ++i) s += (i > 1 ? "," : "") + std::to_string(values[i]);
  return s + "]";
}

}  // namespace

int main(int argc, char** argv) {
  hosts::HeadlessHost host;
  for (int i = 1; i < argc; ++i) {
    const std::string_view step = argv[i];
    hosts::NamedKey named;
    pc::DateTime now;
    if (step.substr(0, 6) == "--now=" && hosts::web::ParseDateTime(step.substr(6), &now)) {
      host.SetClock(now);
    } else if (step.substr(0, 1) == "=") {
      host.Type(step.substr(1));
    } else if (hosts::KeyNamed(step, &named)) {
      host.Press(named);
    } else {
      std::fprintf(stderr, "talven_web_coach_expect: %s: not a key or text\n", argv[i]);
      return 2;
    }
  }
  std::vector<std::string> hands;
  talven::HandFinished = [&](const talven::FinishedHand& hand) {
    expert::PlayedHand played;
    std::string sentences = "[]";
    if (expert::PlayedFromGame(&hand.Dealt[1], &hand.Box[1], &played)) {
      expert::RatingOptions options;
      options.seed = expert::CoachSeed();
      sentences = "[";
      for (const std::string& s : expert::CoachSentences(played, expert::RateHand(played, options)))
        sentences += (sentences.size() > 1 ? ",\n    " : "\n    ") + Quoted(s);
      sentences += "]";
    }
    hands.push_back("{\"cards\":" + Numbers(hand.Dealt) + ",\"boxes\":" + Numbers(hand.Box) +
                    ",\"sentences\":" + sentences + "}");
  };
  hosts::RunSession(host, talven::Main);
  std::string out = "[";
  for (size_t i = 0; i < hands.size(); ++i) out += (i > 0 ? ",\n" : "\n") + hands[i];
  std::fputs((out + "\n]\n").c_str(), stdout);
  return 0;
}
