// The expert: its hand evaluator over all 2,598,960 five-card hands (the
// game's EvaluateHand beside it for scale), one greedy game by the learned
// values, and decisions per second at three strengths on one core.
#include <benchmark/benchmark.h>

#include <array>

#include "expert/deal.h"
#include "expert/evaluator.h"
#include "expert/expert.h"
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

// Whole deals played by the expert: items are decisions (24 a deal).
void ExpertDecisions(benchmark::State& state) {
  const int strength = static_cast<int>(state.range(0));
  uint64_t number = 0;
  for (auto _ : state) {
    const expert::Deal deal = expert::DealCards(2, number);
    const expert::Grid g = expert::PlayDeal(deal, [&](const expert::Board& b, int card, int move) {
      return expert::ChooseBox(b.grid, card, {strength, expert::DecisionSeed(number, move), nullptr});
    });
    benchmark::DoNotOptimize(g);
    ++number;
  }
  state.SetItemsProcessed(state.iterations() * 24);
}
BENCHMARK(ExpertDecisions)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
