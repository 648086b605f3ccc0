/*
 * Measures recorded tones: pitch and timing from zero crossings, energy from a spectrum.
 * FindSounds cuts the samples at silences and turns each stretch's sign changes into crossings.
 * GroupByFrequency splits these where their spacing changes, and HalfPeriod gives each group its
 * frequency. EnergyBelowFundamentalDb takes a separate path through Fft and shares no state with
 * the rest.
 */
#include "analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>

namespace audio_analysis {

namespace {

struct Crossing {
  double t = 0;  // in samples; sample i stands for the middle of [i, i + 1)
  bool rising = false;
};

// Takes a copy, so the caller's order survives the sort. Needs at least one value; an even count
// gives the upper of the middle two.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::vector<double> Intervals(const std::vector<Crossing>& c) {
  std::vector<double> d;
  for (size_t i = 1; i < c.size(); ++i) d.push_back(c[i].t - c[i - 1].t);
  return d;
}

// Half a period from the crossings' times, by least squares over their index.
double HalfPeriod(const std::vector<Crossing>& c) {
  // The slope of time over index, so an error in one crossing is spread over all. Times 10, 34 and
  // 58 give (3 * 150 - 3 * 102) / (3 * 5 - 9) = 24 samples, which is 1000 Hz at 48000. Fewer than
  // two crossings would make the divisor zero.
  const double n = static_cast<double>(c.size());
  double sk = 0, st = 0, skk = 0, skt = 0;
  for (size_t k = 0; k < c.size(); ++k) {
    const double kd = static_cast<double>(k);
    sk += kd;
    st += c[k].t;
    skk += kd * kd;
    skt += kd * c[k].t;
  }
  return (n * skt - sk * st) / (n * skk - sk * sk);
}

// The crossings of one stretch of sound, grouped by frequency.
std::vector<std::vector<Crossing>> GroupByFrequency(const std::vector<Crossing>& crossings) {
  std::vector<std::vector<Crossing>> groups;
  std::vector<Crossing> group;
  for (const Crossing& c : crossings) {
    // Two crossings are needed before there is a usual spacing, so a group's first interval is
    // taken as it comes.
    if (group.size() >= 2) {
      const double d = c.t - group.back().t;
      const double usual = (group.back().t - group.front().t) / static_cast<double>(group.size() - 1);
      // With a usual spacing of 24 samples, an interval from 21.6 to 26.4 stays in the group;
      // otherwise the crossing opens the next one.
      if (std::abs(d - usual) > 0.1 * usual) {
        groups.push_back(group);
        group.clear();
      }
    }
    group.push_back(c);
  }
  if (!group.empty()) groups.push_back(group);
  // A crossing of the next tone that happened to fall in step with this one.
  for (auto& g : groups) {
    // Four crossings give three intervals, whose median one stray cannot move, and leave the three
    // a tone needs after the pop.
    if (g.size() < 4) continue;
    const std::vector<double> d = Intervals(g);
    const double usual = Median(d);
    if (std::abs(d.back() - usual) > 0.02 * usual) g.pop_back();
  }
  std::vector<std::vector<Crossing>> tones;
  // Shorter groups are the odd crossings around a change of tone. Their time is not lost, as
  // FindSounds runs each tone up to the next one's start.
  for (auto& g : groups)
    if (g.size() >= 3) tones.push_back(g);
  return tones;
}

// In place, and only for a size that is a power of two, as the halving below requires.
void Fft(std::vector<std::complex<double>>& x) {
  const size_t n = x.size();
  // j counts along with i in reversed bits: of 8 elements, 1 swaps with 4 and 3 with 6. The test i
  // < j keeps a pair from being swapped back.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2 * std::numbers::pi / static_cast<double>(len);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w(1);
      for (size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> u = x[i + k], v = x[i + k + len / 2] * w;
        x[i + k] = u + v;
        x[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
}

}  // namespace

// A file that cannot be opened gives no samples, and bytes after the last whole float are dropped.
std::vector<float> ReadFloats(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::copy_n(bytes.data(), samples.size() * sizeof(float), reinterpret_cast<char*>(samples.data()));
  return samples;
}

std::vector<Sound> FindSounds(std::span<const float> samples, int sample_rate) {
  const size_t min_gap = static_cast<size_t>(sample_rate / 1000);
  const double ms_per_sample = 1000.0 / sample_rate;
  std::vector<Sound> sounds;
  size_t i = 0;
  while (i < samples.size()) {
    while (i < samples.size() && samples[i] == 0) ++i;
    if (i >= samples.size()) break;
    // A stretch: from the first sound to the last before a long enough silence.
    const size_t first = i;
    size_t last = i, zeros = 0;
    // Zeros fewer than min_gap, 48 at 48000 samples a second, stay inside the stretch; last keeps
    // the closing silence out of its length.
    for (; i < samples.size() && zeros < min_gap; ++i) {
      if (samples[i] != 0) {
        last = i;
        zeros = 0;
      } else {
        ++zeros;
      }
    }
    const size_t end = last + 1;
    std::vector<Crossing> crossings;
    for (size_t k = first + 1; k < end; ++k) {
      const double a = samples[k - 1], b = samples[k];
      // A sample of exactly zero can end a crossing but not begin one, so a pass through it counts
      // once. Samples 1 and -1 put the crossing at k, the border between them.
      if ((a < 0 && b >= 0) || (a > 0 && b <= 0))
        crossings.push_back({static_cast<double>(k) - 0.5 + a / (a - b), a < 0});
    }
    const auto tones = GroupByFrequency(crossings);
    // A stretch too short or irregular for a pitch is still reported, with 0 Hz.
    if (tones.empty()) {
      sounds.push_back(
          {static_cast<double>(first) * ms_per_sample, static_cast<double>(end - first) * ms_per_sample, 0});
      continue;
    }
    std::vector<double> starts;
    for (size_t t = 0; t < tones.size(); ++t) {
      const double half = HalfPeriod(tones[t]);
      const Crossing& c = tones[t].front();
      // A falling first crossing means the rising edge went to the group before, so the start is
      // half a period earlier: 976 for a fall at 1000 with a half period of 24.
      starts.push_back(t == 0 ? static_cast<double>(first) : c.rising ? c.t : c.t - half);
    }
    for (size_t t = 0; t < tones.size(); ++t) {
      const double stop = t + 1 < tones.size() ? starts[t + 1] : static_cast<double>(end);
      sounds.push_back(
          {starts[t] * ms_per_sample, (stop - starts[t]) * ms_per_sample, sample_rate / (2 * HalfPeriod(tones[t]))});
    }
  }
  return sounds;
}

std::string Describe(const std::vector<Sound>& sounds) {
  std::string text;
  char line[96];
  for (const Sound& s : sounds) {
    std::snprintf(line, sizeof line, "%.2f Hz %.2f ms at %.2f ms\n", s.hz, s.length_ms, s.start_ms);
    text += line;
  }
  return text;
}

double EnergyBelowFundamentalDb(std::span<const float> samples, int sample_rate, double hz) {
  // Fft needs a power of two, so later samples are left out: of 48000, the first 32768 are used.
  size_t n = 1;
  while (n * 2 <= samples.size()) n *= 2;
  std::vector<std::complex<double>> x(n);
  for (size_t i = 0; i < n; ++i) {
    const double p = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1);
    // Tapering both ends keeps the fundamental from leaking into the low bins, where it would
    // count as energy below.
    const double window = 0.35875 - 0.48829 * std::cos(p) + 0.14128 * std::cos(2 * p) - 0.01168 * std::cos(3 * p);
    x[i] = samples[i] * window;
  }
  Fft(x);
  const double bin_hz = static_cast<double>(sample_rate) / static_cast<double>(n);
  double below = 0, at = 0;
  for (size_t k = 0; k <= n / 2; ++k) {
    const double f = static_cast<double>(k) * bin_hz;
    const double power = std::norm(x[k]);
    if (f >= 20 && f < hz - 100) below += power;
    if (std::abs(f - hz) <= 100) at += power;
  }
  // The floor keeps the logarithm finite when nothing lies below; the factor is 10 because
  // std::norm already gives squared magnitudes.
  return 10 * std::log10(std::max(below, 1e-300) / at);
}

}  // namespace audio_analysis
