// The game ended from outside, as every host's run frame ends it: whatever
// the end, the initials typed so far are kept as a quit keeps them, and the
// closing screen is left on the screen wherever there still is one.
#include <gtest/gtest.h>

#include <csignal>

#include "hosts/common/run_frame.h"
#include "play.h"
#include "session.h"

namespace session {
namespace {

using hosts::Ending;
using hosts::RunEnd;

constexpr char kFile[] = "TALVEN.HGH";

std::string FirstInitials() {
  std::ifstream in(kFile, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  return bytes.size() >= 13 ? bytes.substr(0, 3) + "|" + bytes.substr(3, 10) : "(no table)";
}

class RunEnds : public Session {
 protected:
  // The game in the run's frame; the script's end ends the run as end says.
  RunEnd RunEndedBy(const RunEnd& end) {
    host.At([end] { throw pc::PowerOff{end.signal}; });
    hosts::RunFrame frame({talven::Main, talven::EndRunNow, talven::ShowClosingScreen});
    return hosts::RunProgram(frame, host, pc::AdapterKind::kVga, [end](const pc::PowerOff&) { return end; });
  }
  // A first hand that enters a new table, up to two letters of its initials.
  void ToInitials() {
    host.Type(" ").At([this] {
      TypePlacement(host, FindPlacement([](int s) { return s >= 1; }));
      host.Type("k").Type("y").Capture("initials").Type("ab");
    });
  }
};

const RunEnd kEnds[] = {
    {Ending::kSignal, SIGTERM}, {Ending::kSignal, SIGUSR1}, {Ending::kInputEnded, 0},
    {Ending::kWindowClosed, 0}, {Ending::kDisplayLost, 0},  {Ending::kPageGone, 0},
};

TEST_F(RunEnds, AtTheInitialsTheLettersSoFarAreKeptAndTheClosingScreenShownWhereThereIsAScreen) {
  for (const RunEnd& end : kEnds) {
    SCOPED_TRACE(static_cast<int>(end.how) * 100 + end.signal);
    std::filesystem::remove(kFile);
    NewHost();
    ToInitials();
    EXPECT_EQ(RunEndedBy(end), end);
    ASSERT_TRUE(host.HasCapture("initials"));
    ASSERT_TRUE(host.capture("initials").Text().find("ENTER YOUR INITIALS") != std::string::npos);
    EXPECT_EQ(FirstInitials(), "ab |03-05-2026");
    const hosts::Snapshot screen = host.Screen();
    if (hosts::DrawsClosingScreen(end.how)) {
      ExpectGolden(screen, "closing");
    } else {
      EXPECT_NE(screen.Text().find("===> ab"), std::string::npos) << screen.Text();
    }
  }
}

TEST_F(RunEnds, AtTheTitleNothingIsWrittenAndTheClosingScreenIsTheQuitsOwn) {
  for (const RunEnd& end : kEnds) {
    SCOPED_TRACE(static_cast<int>(end.how) * 100 + end.signal);
    NewHost();
    EXPECT_EQ(RunEndedBy(end), end);
    EXPECT_FALSE(std::filesystem::exists(kFile));
    if (hosts::DrawsClosingScreen(end.how)) ExpectGolden(host.Screen(), "closing");
  }
}

TEST_F(RunEnds, ASessionOfTheEntryAloneKeepsNothingAtItsEnd) {
  // What the session tests rely on: a script that runs out is no quit.
  ToInitials();
  const hosts::SessionResult result = Run();
  EXPECT_EQ(result.end, (RunEnd{Ending::kInputEnded, 0}));
  EXPECT_FALSE(result.ended_by_program);
  EXPECT_EQ(result.power_off_signal, 0);
  EXPECT_EQ(FirstInitials(), "   |          ");
  EXPECT_NE(host.Screen().Text().find("===> ab"), std::string::npos);
}

TEST_F(RunEnds, AWholeProgramSessionEndsAsEveryHostEndsIt) {
  ToInitials();
  host.At([] { throw pc::PowerOff{SIGHUP}; });
  const hosts::SessionResult result = hosts::RunSession(
      host, hosts::Program{talven::Main, talven::EndRunNow, talven::ShowClosingScreen});
  EXPECT_EQ(result.end, (RunEnd{Ending::kSignal, SIGHUP}));
  EXPECT_EQ(result.power_off_signal, SIGHUP);
  EXPECT_EQ(FirstInitials(), "ab |03-05-2026");
  ExpectGolden(host.Screen(), "closing");
}

}  // namespace
}  // namespace session
