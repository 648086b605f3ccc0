// The all-time table: the one question per run, the table after each hand with
// the initials of a new entry, and the write-back at the end of the run.
#pragma once

namespace highscores {

inline constexpr const char* kHighScoreFileName = "TALVEN.HGH";

void AskHighScoreFile();
void UpdateAllTimeScores();
void EnterInitials();
void SaveHighScoreFile();
// Close the file if it is still open; nothing more is written to it.
void CloseHighScoreFile();

}  // namespace highscores
