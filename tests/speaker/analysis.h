// What a recording of the speaker holds: its sounds with their frequencies and
// lengths, and how much of a tone's energy lies below its fundamental. Used by
// the speaker's tests (SDL's disk driver records what a player would hear) and
// by the benchmarks.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace audio_analysis {

// One stretch of sound at one frequency. Times in milliseconds from the
// recording's first sample.
struct Sound {
  double start_ms = 0;
  double length_ms = 0;
  double hz = 0;
  double end_ms() const { return start_ms + length_ms; }
};

// The raw mono 32-bit float samples of a file, in this machine's byte order.
std::vector<float> ReadFloats(const std::string& path);

// The sounds in samples: stretches of sound are separated by silence (at least
// a millisecond of exact zeros) and are split further where the frequency
// changes. A tone's frequency comes from its zero crossings, interpolated
// between samples and fitted by least squares; a tone that follows another
// without a gap starts at the rising edge its square wave begins with.
std::vector<Sound> FindSounds(std::span<const float> samples, int sample_rate);

// The sounds as text, one a line: "1975.50 Hz 87.50 ms at 12.00 ms".
std::string Describe(const std::vector<Sound>& sounds);

// The energy below a steady tone's fundamental against the energy at it, in
// dB (negative: below), from a Blackman-Harris-windowed spectrum of the
// samples. Below is 20 Hz up to hz - 100 Hz, at is hz +- 100 Hz.
double EnergyBelowFundamentalDb(std::span<const float> samples, int sample_rate, double hz);

}  // namespace audio_analysis
