#include "game/talven.h"

namespace talven {
RunState Run;
void Main() {}
void EndRunNow() {}
void InitRun() {}
void ShuffleDeck() {}
void WaitKey() {}
}  // namespace talven
