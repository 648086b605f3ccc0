// The all-time table: the one question per run, the table after each hand with
// the initials of a new entry, and the write-back as soon as they are typed
// and at the end of the run.
//
// The file on the disk is always a whole table, the old one or the new one: a
// table is written to a new file beside it, committed, and only then put in
// its place in one step (the new file created at the question too). A problem
// with the file is told on the standard error device in one line, after the
// error window or in place of the silent failure of a save.
#pragma once

#include <cstdint>
#include <string>

namespace highscores {

inline constexpr const char* kHighScoreFileName = "TALVEN.HGH";

void AskHighScoreFile();
void UpdateAllTimeScores();
void EnterInitials();
void SaveHighScoreFile();
// Close the file if it is still open; nothing more is written to it.
void CloseHighScoreFile();
// The initials typed so far into the new entry: a run ended while they are
// being typed keeps them.
void StoreInitials();

// Why a file operation failed, by its error number, as the line on standard
// error says it.
std::string FileProblem(int16_t err);

}  // namespace highscores
