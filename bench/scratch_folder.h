// The current folder for a benchmark's life: a new one under /tmp, removed at
// the end, so that no TALVEN.HGH of the player's is touched.
#pragma once

#include <stdlib.h>

#include <filesystem>

struct ScratchFolder {
  ScratchFolder() {
    char tmpl[] = "/tmp/talven-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  ~ScratchFolder() {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::filesystem::path dir, old;
};
