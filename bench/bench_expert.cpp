// The expert: its hand evaluator over all 2,598,960 five-card hands (the
// game's EvaluateHand beside it for scale), one greedy game by the learned
// values and one by the live policy (what a rollout costs), and decisions per
// second on one core, by the full search and by the adaptive one
// (bench/expert_table.sh gives strength, bench/expert_policy the policies').
#include <benchmark/benchmark.h>

#include <array>

#include "expert/deal.h"
#include "expert/evaluator.h"
#include "expert/expert.h"
#include "expert/policy.h"
#include "scoring/evaluate.h"

namespace {

void FastEvaluatorAllHands(benchmark::State& state) {
  for (auto _ : state) {
    std::array<long, 10> counts{};
    for (int a = 0; a < 52; ++a)
      for (int b = a + 1; b < 52; ++b)
        for (int c = b + 1; c < 52; ++c)
          for (int d = c + 1; d < 52; ++d)
            for (int e = d + 1; e < 52; ++e) ++counts[expert::ClassifyHand(a, b, c, d, e)];
    benchmark::DoNotOptimize(counts);
  }
  state.SetItemsProcessed(state.iterations() * 2598960);
}
BENCHMARK(FastEvaluatorAllHands)->Unit(benchmark::kMillisecond);

void GameEvaluatorAllHands(benchmark::State& state) {
  std::array<int16_t, 52> game{};
  for (int c = 0; c < 52; ++c) game[c] = expert::ToGameCard(c);
  for (auto _ : state) {
    std::array<long, 10> counts{};
    for (int a = 0; a < 52; ++a)
      for (int b = a + 1; b < 52; ++b)
        for (int c = b + 1; c < 52; ++c)
          for (int d = c + 1; d < 52; ++d)
            for (int e = d + 1; e < 52; ++e)
              ++counts[scoring::EvaluateHand({0, game[a], game[b], game[c], game[d], game[e]})];
    benchmark::DoNotOptimize(counts);
  }
  state.SetItemsProcessed(state.iterations() * 2598960);
}
BENCHMARK(GameEvaluatorAllHands)->Unit(benchmark::kMillisecond);

void GreedyGame(benchmark::State& state) {
  const expert::LineValues& values = expert::LearnedLineValues();
  uint64_t number = 0;
  for (auto _ : state) {
    const expert::Deal deal = expert::DealCards(1, number++);
    expert::Board b;
    for (int m = 0; m < 25; ++m) b.Place(expert::GreedyBox(b, deal[m], values), deal[m]);
    benchmark::DoNotOptimize(b.Score());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GreedyGame)->Unit(benchmark::kMicrosecond);

// The same by the live policy, which values lines by what the unseen cards allow.
void LiveGreedyGame(benchmark::State& state) {
  const expert::LiveValues& values = expert::LearnedLiveValues();
  uint64_t number = 0;
  for (auto _ : state) {
    const expert::Deal deal = expert::DealCards(1, number++);
    expert::Board b;
    for (int m = 0; m < 25; ++m) b.Place(expert::LiveGreedyBox(b, deal[m], values), deal[m]);
    benchmark::DoNotOptimize(b.Score());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LiveGreedyGame)->Unit(benchmark::kMicrosecond);

// Whole deals played by the expert: items are decisions (24 a deal).
// Arguments: the strength, and 1 for the full search.
void ExpertDecisions(benchmark::State& state) {
  const int strength = static_cast<int>(state.range(0));
  const expert::Search search = state.range(1) ? expert::Search::kFull : expert::Search::kAdaptive;
  uint64_t number = 0;
  int64_t rollouts = 0;
  for (auto _ : state) {
    const expert::Deal deal = expert::DealCards(2, number);
    const expert::Grid g = expert::PlayDeal(deal, [&](const expert::Board& b, int card, int move) {
      const expert::BoxValues v = expert::EvaluateBoxes(
          b.grid, card, {.simulations = strength, .seed = expert::DecisionSeed(number, move), .search = search});
      rollouts += v.played;
      return v.best;
    });
    benchmark::DoNotOptimize(g);
    ++number;
  }
  state.SetItemsProcessed(state.iterations() * 24);
  state.counters["rollouts/decision"] = static_cast<double>(rollouts) / static_cast<double>(state.iterations() * 24);
}
BENCHMARK(ExpertDecisions)
    ->ArgNames({"strength", "full"})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({200, 0})
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
