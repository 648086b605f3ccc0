// Seeded random numbers: SplitMix64, small and fast, and a mixing step that
// turns (seed, deal, move) into independent streams, so that a result depends
// on its seed alone and not on the order or thread in which it was computed.
#pragma once

#include <cstdint>

namespace expert {

constexpr uint64_t MixBits(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A seed for the stream numbered index within the stream of seed.
constexpr uint64_t Mix(uint64_t seed, uint64_t index) {
  return MixBits(MixBits(seed + 0x9E3779B97F4A7C15ull) ^ (index * 0xD1B54A32D192ED03ull + 1));
}

class Random {
 public:
  explicit constexpr Random(uint64_t seed) : state_(seed) {}
  constexpr uint64_t Next() {
    state_ += 0x9E3779B97F4A7C15ull;
    return MixBits(state_);
  }
  // Uniform in 0..n-1 for n up to 2^32.
  constexpr uint32_t Below(uint32_t n) { return static_cast<uint32_t>(((Next() >> 32) * n) >> 32); }

 private:
  uint64_t state_;
};

}  // namespace expert
