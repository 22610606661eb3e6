// Throughput of the DIMACS reader on a large random 3-SAT text already in
// memory, so that the figure is the parser's own and not the disk's.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "Clauses/Clauses.h"
#include "Clauses/Dimacs.h"

namespace {

constexpr std::size_t kTargetBytes = 20u * 1000u * 1000u;
constexpr std::int64_t kVariables = 200000;  // six-digit numbers, as in big real files

void appendLiteral(std::string& out, std::int64_t variable, bool negative) {
  if (negative) out += '-';
  out += std::to_string(variable);
  out += ' ';
}

// Random 3-SAT lines (three distinct variables, random signs) up to about
// kTargetBytes, under a header and a comment the reader must skip.
const std::string& randomText() {
  static const std::string text = [] {
    std::mt19937_64 random(20240612u);
    std::uniform_int_distribution<std::int64_t> pick(1, kVariables);
    std::string out = "c random 3-SAT for the reader benchmark\np cnf 200000 0\n";
    out.reserve(kTargetBytes + 64);
    while (out.size() < kTargetBytes) {
      const std::int64_t a = pick(random);
      std::int64_t b = pick(random);
      while (b == a) b = pick(random);
      std::int64_t c = pick(random);
      while (c == a || c == b) c = pick(random);
      const std::uint64_t signs = random();
      appendLiteral(out, a, (signs & 1U) != 0);
      appendLiteral(out, b, (signs & 2U) != 0);
      appendLiteral(out, c, (signs & 4U) != 0);
      out += "0\n";
    }
    return out;
  }();
  return text;
}

// Each pass parses a fresh copy (the reader takes its text by value); the
// copy and the freeing of the previous set are kept out of the timing.
void BM_ParseTextDIMACS_Random3Sat20MB(benchmark::State& state) {
  const std::string& text = randomText();
  tolvane::Clauses set;
  std::size_t clauses = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string copy = text;
    set = tolvane::Clauses();
    state.ResumeTiming();
    set = tolvane::parseTextDIMACS(std::move(copy), "random.cnf");
    // Production happens at this first read. The value is passed as const:
    // some versions of the library mis-compile DoNotOptimize on a writable
    // lvalue under GCC with sanitizers (the value reads back as zero).
    const std::size_t count = set.size();
    benchmark::DoNotOptimize(count);
    clauses = count;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  state.counters["clauses"] = static_cast<double>(clauses);
  state.counters["MB"] =
      benchmark::Counter(static_cast<double>(text.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ParseTextDIMACS_Random3Sat20MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
