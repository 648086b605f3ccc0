// Any content of any length as TALVEN.HGH, through the whole game on the
// headless host: read at the question, shown, entered into and written back.
// The table on the screen holds only what the file held (every byte as its
// glyph, control bytes included), with this hand's entry where the rule puts
// it; at the end the file holds that table and its bytes past 150 unchanged,
// and a file that no new score entered is not touched at all.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "check.h"
#include "console/console.h"
#include "game/talven.h"
#include "hosts/common/cp437.h"
#include "hosts/headless/headless.h"
#include "run/highscore_record.h"

namespace {

constexpr char kFile[] = "TALVEN.HGH";
// Typed as initials: a letter, Esc and a bell, stored as typed.
constexpr char kInitials[] = "i\x1b\x07";

std::vector<uint8_t> ReadAll() {
  std::ifstream in(kFile, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct stat StatOf() {
  struct stat info {};
  stat(kFile, &info);
  return info;
}

// The all-time window's rows 8 to 17 hold table, cell for cell.
void CheckShown(const hosts::Snapshot& s, const highscores::HighScoreTable& table, int entry) {
  for (int i = 1; i <= highscores::kTableRecords; ++i) {
    const highscores::HighScoreRecord& r = table[i];
    for (int c = 0; c < 3; ++c) {
      const uint8_t want = i == entry ? ' ' : r.initials[c];
      FUZZ_CHECK(s.Char(i + 7, 10 + c) == want, "row %d initials %d: %02X, file %02X", i, c, s.Char(i + 7, 10 + c),
                 want);
    }
    for (int c = 0; c < 10; ++c)
      FUZZ_CHECK(s.Char(i + 7, 21 + c) == r.date[c], "row %d date %d: %02X, file %02X", i, c, s.Char(i + 7, 21 + c),
                 r.date[c]);
    const std::string score = console::FormatInteger3(r.score);
    for (size_t c = 0; c < score.size(); ++c)
      FUZZ_CHECK(s.Char(i + 7, 37 + static_cast<int>(c)) == static_cast<uint8_t>(score[c]), "row %d score", i);
  }
  // What a host draws: a glyph for every cell, never a control character.
  for (int row = 8; row <= 17; ++row)
    for (int col = 10; col <= 42; ++col) {
      const char32_t glyph = hosts::Cp437ToUnicode(s.Char(row, col));
      FUZZ_CHECK(glyph >= 0x20 && glyph != 0x7F, "row %d column %d shows U+%04X", row, col,
                 static_cast<unsigned>(glyph));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EmptyScratchFolder();
  const std::vector<uint8_t> content(data, data + size);
  std::ofstream(kFile, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const timespec old[2] = {{946684800, 0}, {946684800, 0}};
  utimensat(AT_FDCWD, kFile, old, 0);
  const struct stat before = StatOf();

  hosts::HeadlessHost host;
  host.SetClock({2026, 3, 5, 14, 30, 15, 25});
  // The first hand, the cards in boxes 1 to 25, then the question: yes.
  host.Type(" ");
  for (int k = 1; k <= 24; ++k) host.Type(std::to_string(k) + "\r");
  host.Type(" ").Type("k").Type("y");
  int entry = 0;
  bool shown = false;
  host.At([&] {
    if (talven::Run.NewEntryPosition > 0) {
      entry = talven::Run.NewEntryPosition;
      host.Capture("table").Type(kInitials).Type("\r");
    } else if (talven::Run.HighScoreFileInUse) {
      host.Capture("table");
    } else {
      host.Type(" ");  // the error window
    }
    host.At([&] { shown = true; }).Type("q");
  });
  const hosts::SessionResult result = hosts::RunSession(host, talven::Main);
  FUZZ_CHECK(result.ended_by_program && shown, "the run did not end at the menu's Q");

  const std::vector<uint8_t> after = ReadAll();
  if (size < highscores::kTableBytes) {
    FUZZ_CHECK(!talven::Run.HighScoreFileInUse, "a file of %zu bytes was used", size);
    FUZZ_CHECK(after == content, "a short file was changed");
    return 0;
  }
  highscores::TableBytes bytes{};
  std::copy(data, data + highscores::kTableBytes, bytes.begin());
  highscores::HighScoreTable expected = highscores::FromBytes(bytes);
  const int16_t total = talven::Run.TotalScore;
  int p = 0;
  for (int i = 1; i <= highscores::kTableRecords && p == 0; ++i)
    if (expected[i].score < total) p = i;
  FUZZ_CHECK(p == entry, "entered at %d, the rule says %d (total %d)", entry, p, total);
  highscores::HighScoreTable shownTable = expected;
  if (p > 0) {
    for (int e = highscores::kTableRecords; e > p; --e) shownTable[e] = shownTable[e - 1];
    shownTable[p].score = total;
    const std::string date = "03-05-2026";
    std::copy(date.begin(), date.end(), shownTable[p].date.begin());
  }
  CheckShown(host.capture("table"), shownTable, p);

  if (p == 0) {
    const struct stat now = StatOf();
    FUZZ_CHECK(after == content, "a file that no score entered was changed");
    FUZZ_CHECK(now.st_ino == before.st_ino && now.st_mtim.tv_sec == before.st_mtim.tv_sec,
               "a file that no score entered was written");
    return 0;
  }
  std::copy(kInitials, kInitials + 3, shownTable[p].initials.begin());
  const highscores::TableBytes saved = highscores::ToBytes(shownTable);
  FUZZ_CHECK(after.size() == size, "%zu bytes became %zu", size, after.size());
  FUZZ_CHECK(std::equal(saved.begin(), saved.end(), after.begin()), "the table written is not the one shown");
  FUZZ_CHECK(
      std::equal(content.begin() + highscores::kTableBytes, content.end(), after.begin() + highscores::kTableBytes),
      "bytes past 150 changed");
  return 0;
}
