// talven_recording FILE [RATE]: the sounds in a recording of SDL's disk audio
// driver (mono 32-bit float, RATE samples a second, 48000 unless given), one
// a line, then the length of the whole recording. For the shell tests.
#include <cstdio>
#include <cstdlib>

#include "analysis.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: talven_recording FILE [RATE]\n", stderr);
    return 2;
  }
  const int rate = argc > 2 ? std::atoi(argv[2]) : 48000;
  const std::vector<float> samples = audio_analysis::ReadFloats(argv[1]);
  std::fputs(audio_analysis::Describe(audio_analysis::FindSounds(samples, rate)).c_str(), stdout);
  std::printf("recorded %.2f ms\n", 1000.0 * static_cast<double>(samples.size()) / rate);
  return 0;
}
