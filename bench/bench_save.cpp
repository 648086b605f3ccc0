// The save of the all-time table at the end of a run, for a table file of 150
// bytes and for one with a sparse tail past them (bytes the game keeps but
// never reads), in a folder on the disk the benchmark runs on. The time is the
// whole save: what the player waits for at the quit.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "game/talven.h"
#include "highscores/dosfile.h"
#include "highscores/highscores.h"
#include "hosts/headless/headless.h"
#include "run/highscore_record.h"
#include "scratch_folder.h"

namespace {

// TALVEN.HGH: a blank table, then a hole up to tail bytes past it.
void MakeTable(off_t tail) {
  const auto table = highscores::ToBytes(highscores::HighScoreTable{});
  const int fd = open("TALVEN.HGH", O_CREAT | O_TRUNC | O_WRONLY, 0644);
  if (fd < 0 || write(fd, table.data(), table.size()) != static_cast<ssize_t>(table.size()) ||
      ftruncate(fd, static_cast<off_t>(table.size()) + tail) != 0)
    std::abort();
  close(fd);
}

void SaveAtTheEnd(benchmark::State& state) {
  ScratchFolder folder;
  hosts::HeadlessHost host;
  pc::PowerOn(&host);
  const off_t tail = static_cast<off_t>(state.range(0)) << 20;
  off_t allocated = 0;
  for (auto _ : state) {
    MakeTable(tail);
    int16_t handle = 0, err = 0;
    highscores::FileOpen(highscores::kHighScoreFileName, 2, 0, handle, err);
    if (err != 0) std::abort();
    talven::Run.HighScoreFileHandle = handle;
    talven::Run.HighScoreFileInUse = talven::Run.HighScoreFileOpen = talven::Run.NewHighScoreThisRun = true;
    talven::Run.HighScoreTable[1].score = 99;
    const auto start = std::chrono::steady_clock::now();
    highscores::SaveHighScoreFile();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    struct stat info {};
    stat(highscores::kHighScoreFileName, &info);
    allocated = info.st_blocks * 512;
  }
  state.counters["on_disk_kB"] = static_cast<double>(allocated) / 1024.0;
  pc::PowerOn(nullptr);
}
// The tail in MiB: none, 64 MiB, 1 GiB.
BENCHMARK(SaveAtTheEnd)->Arg(0)->Arg(64)->Arg(1024)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
