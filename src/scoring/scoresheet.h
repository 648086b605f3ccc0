// The score sheet of a hand, today's top scores and the statistics of the run,
// and OpenPanel, which opens a window from the run's panel parameters.
#pragma once

namespace scoring {

void OpenPanel();
// The interior rectangle of the next panel.
void SetPanel(int top, int left, int bottom, int right);
// The 12 lines with their hands and points, the total, and the key that ends it.
void ShowScoreSheet();
// Today's top scores with the average and counters, or the replay's scores.
void ShowStatistics();

}  // namespace scoring
