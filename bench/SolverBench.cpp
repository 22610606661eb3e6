// Cost of the two pieces of work every printed state pays for: the three
// rankings of its clause set, and the text of its block. Each is measured on
// a random 3-SAT set (many short clauses) and on one long clause (few
// variables per clause, many literals), the two shapes that stress different
// loops.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "Clauses/Clauses.h"
#include "DPLLSolver/Printout.h"
#include "DPLLSolver/Rankings.h"
#include "DPLLSolver/State.h"

namespace {

using tolvane::Clause;
using tolvane::Clauses;
using tolvane::Literal;

constexpr std::int64_t kRandomVariables = 80;
constexpr std::int64_t kRandomClauses = 341;  // ratio 4.26, near the hardest
constexpr std::int64_t kLongClause = 5000;

// Three distinct variables per clause, each with a random sign.
Clauses random3Sat(std::int64_t variables, std::int64_t clauses, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<std::int64_t> pick(1, variables);
  std::vector<Clause> out;
  out.reserve(static_cast<std::size_t>(clauses));
  for (std::int64_t c = 0; c < clauses; ++c) {
    std::vector<Literal> literals;
    while (literals.size() < 3) {
      const tolvane::Variable v = tolvane::Var(pick(random));
      bool fresh = true;
      for (const Literal& l : literals) fresh = fresh && l.variable != v;
      if (fresh) literals.push_back((random() & 1U) != 0 ? tolvane::Negative(v) : tolvane::Positive(v));
    }
    out.push_back(tolvane::Disjunction(std::move(literals)));
  }
  return tolvane::SetOf(out);
}

Clauses singleClause(std::int64_t n) {
  std::vector<Literal> literals;
  for (std::int64_t v = 1; v <= n; ++v) literals.push_back(tolvane::Positive(tolvane::Var(v)));
  return tolvane::SetOf({tolvane::Disjunction(std::move(literals))});
}

// Read once here so that no timed pass pays for producing the set.
const Clauses& warmed(const Clauses& s) {
  benchmark::DoNotOptimize(s.size());
  return s;
}

const Clauses& randomSet() {
  static const Clauses set = random3Sat(kRandomVariables, kRandomClauses, 20240611u);
  return warmed(set);
}

const Clauses& longClauseSet() {
  static const Clauses set = singleClause(kLongClause);
  return warmed(set);
}

std::int64_t occurrences(const Clauses& s) {
  std::int64_t n = 0;
  s.forEachClause([&](const tolvane::ClauseView& c) { n += c.size(); });
  return n;
}

// Time per literal occurrence: a rate over the occurrences of one pass,
// inverted so that it reads as seconds per occurrence.
void setPerOccurrence(benchmark::State& state, const Clauses& s) {
  state.counters["per_literal"] = benchmark::Counter(
      static_cast<double>(occurrences(s)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One ranker for all passes, as in a run: each pass starts from the order
// of the last, which here is already the ranking.
void rankings(benchmark::State& state, const Clauses& s) {
  tolvane::Ranker ranker;
  for (auto _ : state) {
    tolvane::Rankings r = ranker.rankAllThree(s);
    benchmark::DoNotOptimize(r.mixed.data());
  }
  setPerOccurrence(state, s);
}

void BM_RankAllThree_Random3Sat(benchmark::State& state) { rankings(state, randomSet()); }
BENCHMARK(BM_RankAllThree_Random3Sat);

void BM_RankAllThree_LongClause(benchmark::State& state) { rankings(state, longClauseSet()); }
BENCHMARK(BM_RankAllThree_LongClause);

// Stands for the output stream: counts what it is handed and forgets it, so
// a block of any length costs what the program's own writer would see.
class CountingSink : public tolvane::TextBuffer {
 public:
  std::int64_t total() const { return handed_ + static_cast<std::int64_t>(pending().size()); }
  void reset() {
    handed_ = 0;
    clear();
  }

 protected:
  void handOver() override {
    handed_ += static_cast<std::int64_t>(pending().size());
    benchmark::DoNotOptimize(pending().data());
    clear();
  }

 private:
  std::int64_t handed_ = 0;
};

// Bytes per second, and the same inverted to read as seconds per byte.
void setPerByte(benchmark::State& state, std::int64_t blockBytes) {
  state.SetBytesProcessed(state.iterations() * blockBytes);
  state.counters["block_bytes"] = static_cast<double>(blockBytes);
  state.counters["per_byte"] = benchmark::Counter(
      static_cast<double>(blockBytes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

tolvane::SolverState rootState(const Clauses& s) {
  return tolvane::SolverState(tolvane::SolverMode::Deciding, s, 0, 0, tolvane::emptyValuation);
}

// A fresh state each time, as in a run: the block pays for its rankings too.
void wholeBlock(benchmark::State& state, const Clauses& s) {
  tolvane::BlockPrinter printer;
  CountingSink sink;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    sink.reset();
    const tolvane::SolverState root = rootState(s);
    printer.print(sink, root);
    bytes = sink.total();
    benchmark::DoNotOptimize(sink.pending().data());
  }
  setPerByte(state, bytes);
}

// The same state printed again and again: its rankings are computed once,
// so this is the cost of the text alone.
void textOnly(benchmark::State& state, const Clauses& s) {
  tolvane::BlockPrinter printer;
  CountingSink sink;
  const tolvane::SolverState root = rootState(s);
  benchmark::DoNotOptimize(root.rankings().mixed.data());
  std::int64_t bytes = 0;
  for (auto _ : state) {
    sink.reset();
    printer.print(sink, root);
    bytes = sink.total();
    benchmark::DoNotOptimize(sink.pending().data());
  }
  setPerByte(state, bytes);
}

void BM_PrintRootBlock_Random3Sat(benchmark::State& state) { wholeBlock(state, randomSet()); }
BENCHMARK(BM_PrintRootBlock_Random3Sat);

void BM_PrintRootBlock_LongClause(benchmark::State& state) { wholeBlock(state, longClauseSet()); }
BENCHMARK(BM_PrintRootBlock_LongClause);

void BM_PrintRootText_Random3Sat(benchmark::State& state) { textOnly(state, randomSet()); }
BENCHMARK(BM_PrintRootText_Random3Sat);

void BM_PrintRootText_LongClause(benchmark::State& state) { textOnly(state, longClauseSet()); }
BENCHMARK(BM_PrintRootText_LongClause);

}  // namespace
