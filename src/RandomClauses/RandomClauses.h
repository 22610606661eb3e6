// Random formulas, drawn when the program runs without an input file.
// Every draw goes through a NumberSource so that tests can script the
// numbers and check the order in which they are asked for.
#pragma once

#include <cstdint>
#include <ctime>
#include <random>
#include <type_traits>
#include <vector>

#include "Clauses/ClauseSet.h"
#include "Clauses/Values.h"

namespace tolvane {

/// A supply of uniformly distributed whole numbers.
class NumberSource {
 public:
  virtual ~NumberSource() = default;
  /// A number drawn uniformly from lo..hi, both included.
  virtual std::int64_t draw(std::int64_t lo, std::int64_t hi) = 0;
};

/// A NumberSource backed by a 64-bit Mersenne Twister.
class EngineSource : public NumberSource {
 public:
  /// A source whose engine starts from `seed`.
  explicit EngineSource(std::uint64_t seed) : engine_(seed) {}
  /// A source whose engine starts from the state `seeds` generates.
  explicit EngineSource(std::seed_seq& seeds) : engine_(seeds) {}
  /// The next number of the engine, mapped uniformly onto lo..hi.
  std::int64_t draw(std::int64_t lo, std::int64_t hi) override;

 private:
  std::mt19937_64 engine_;
};

/// Var(n) for n drawn from 1..5.
Variable randomVariable(NumberSource& source);
/// A random variable, then its form: 1 -> Positive, 2 -> Negative.
Literal randomLiteral(NumberSource& source);
/// A clause of 2..10 drawn literals with later repeats of a literal removed.
Clause randomClause(NumberSource& source);
/// A set of 20..40 drawn clauses with later repeats of a clause removed.
Clauses randomClauses(NumberSource& source);

/// The element draw randomList uses for each element type.
inline Variable randomValue(std::type_identity<Variable>, NumberSource& s) { return randomVariable(s); }
inline Literal randomValue(std::type_identity<Literal>, NumberSource& s) { return randomLiteral(s); }
inline Clause randomValue(std::type_identity<Clause>, NumberSource& s) { return randomClause(s); }
inline Clauses randomValue(std::type_identity<Clauses>, NumberSource& s) { return randomClauses(s); }

/// `n` elements drawn one after another, in order; empty (nothing drawn) when n <= 0.
template <class T>
std::vector<T> randomList(std::int64_t n, NumberSource& source) {
  std::vector<T> out;
  if (n <= 0) return out;
  out.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) out.push_back(randomValue(std::type_identity<T>{}, source));
  return out;
}

/// The current reading of clock `id`; throws FatalError when it cannot be read.
std::timespec readClock(clockid_t id);
/// A set drawn from the process-wide generator, seeded from the clocks at the
/// first call; throws FatalError when a clock cannot be read. Not thread-safe.
Clauses drawRandomClauses();

}  // namespace tolvane
