// Cost per value of the score texts on a mix like the one a run prints:
// mostly ratios of small counts, plus arbitrary floats.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "DPLLSolver/FloatText.h"

namespace {

const std::vector<float>& scoreMix() {
  // Built on the first call and shared by the benchmarks after it; the fixed seed gives them the
  // same values in the same order.
  static const std::vector<float> values = [] {
    std::mt19937 random(20240601u);
    std::vector<float> out;
    for (int b = 1; b <= 60; ++b) {
      for (int a = 0; a <= b; ++a) out.push_back(static_cast<float>(a) / static_cast<float>(b));
    }
    // With b up to 60 this is 1890 ratios, repeats such as 1/2 and 2/4 included; 945 uniform draws
    // and 945 arbitrary floats then bring the total to 3780.
    const std::size_t ratios = out.size();
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (std::size_t i = 0; i < ratios / 2; ++i) out.push_back(unit(random));
    while (out.size() < 2 * ratios) {
      // Clearing the top bit drops the sign, so no value is negative. Infinities and NaNs are
      // rejected below and drawn again.
      const float x = std::bit_cast<float>(static_cast<std::uint32_t>(random()) & 0x7fffffffu);
      if (std::isfinite(x)) out.push_back(x);
    }
    // Without the shuffle, a run that stops partway through the list would time mostly ratios.
    std::shuffle(out.begin(), out.end(), random);
    return out;
  }();
  return values;
}

// Each iteration handles one value, so the reported time is the cost per value.
template <typename Work>
void perValue(benchmark::State& state, Work work) {
  // Fetched before the timed loop, so building the mix is not measured.
  const std::vector<float>& values = scoreMix();
  std::size_t i = 0;
  for (auto _ : state) {
    work(values[i]);
    // Wraps by comparison, sparing each timed step a division.
    i = i + 1 == values.size() ? 0 : i + 1;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_LibraryToChars(benchmark::State& state) {
  char text[32];
  perValue(state, [&](float x) {
    auto result = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific);
    benchmark::DoNotOptimize(result);
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_LibraryToChars);

void BM_ShortestDigits(benchmark::State& state) {
  perValue(state, [](float x) { benchmark::DoNotOptimize(tolvane::shortestDigits(x)); });
}
BENCHMARK(BM_ShortestDigits);

void BM_ScoreText(benchmark::State& state) {
  char text[tolvane::kLongestScoreText];
  perValue(state, [&](float x) {
    benchmark::DoNotOptimize(tolvane::writeScoreText(text, x));
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_ScoreText);

void BM_TwoDecimal(benchmark::State& state) {
  std::string out;
  perValue(state, [&](float x) {
    // The text is appended, so without this the string would grow with every iteration.
    out.clear();
    tolvane::appendTwoDecimal(out, x);
    benchmark::DoNotOptimize(out.data());
  });
}
BENCHMARK(BM_TwoDecimal);

void BM_ShortestDigitsReference(benchmark::State& state) {
  perValue(state, [](float x) { benchmark::DoNotOptimize(tolvane::shortestDigitsReference(x)); });
}
BENCHMARK(BM_ShortestDigitsReference);

}  // namespace
