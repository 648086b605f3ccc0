// What the fuzz targets share: a check that stops the run with a message
// (libFuzzer keeps the input that did it), and a scratch folder of the
// process's own for the targets that let the game use its file.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#define FUZZ_CHECK(condition, ...)                                                         \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      std::fprintf(stderr, "%s:%d: check failed: %s\n  ", __FILE__, __LINE__, #condition); \
      std::fprintf(stderr, __VA_ARGS__);                                                   \
      std::fputc('\n', stderr);                                                            \
      std::abort();                                                                        \
    }                                                                                      \
  } while (0)

namespace fuzz {

// Makes a folder the current one for the life of the process and removes it
// at the end: in memory (/dev/shm) where there is one, as a save commits its
// file to the disk every time. libFuzzer must be given absolute paths for its
// corpus and its findings.
inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    const bool memory = access("/dev/shm", W_OK) == 0;
    std::string pattern = std::string(memory ? "/dev/shm" : "/tmp") + "/talven-fuzz-XXXXXX";
    char* name = pattern.data();
    if (mkdtemp(name) == nullptr) std::abort();
    std::filesystem::current_path(name);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return std::filesystem::path(name);
  }();
  return folder;
}

// Empties the scratch folder: every input starts from the same disk.
inline void EmptyScratchFolder() {
  for (const auto& entry : std::filesystem::directory_iterator(ScratchFolder()))
    std::filesystem::remove_all(entry.path());
}

}  // namespace fuzz
