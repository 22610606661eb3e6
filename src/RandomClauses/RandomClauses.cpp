#include "RandomClauses/RandomClauses.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "Clauses/FatalError.h"

namespace tolvane {

namespace {

constexpr std::int64_t kMaxVariable = 5;
constexpr std::int64_t kMinClauseLength = 2;
constexpr std::int64_t kMaxClauseLength = 10;
constexpr std::int64_t kMinClauseCount = 20;
constexpr std::int64_t kMaxClauseCount = 40;

// Quadratic, but lists hold at most 40 elements and keeping the first
// occurrence in place needs no ordering on the element type.
template <class T>
std::vector<T> withoutRepeats(std::vector<T> drawn) {
  std::vector<T> taken;
  taken.reserve(drawn.size());
  for (T& element : drawn) {
    if (std::find(taken.begin(), taken.end(), element) == taken.end()) taken.push_back(std::move(element));
  }
  return taken;
}

// seed_seq keeps only 32 bits of each value, so wide fields are split.
void addSeedWords(std::vector<std::uint32_t>& words, const std::timespec& t) {
  const auto seconds = static_cast<std::uint64_t>(t.tv_sec);
  words.push_back(static_cast<std::uint32_t>(seconds));
  words.push_back(static_cast<std::uint32_t>(seconds >> 32));
  words.push_back(static_cast<std::uint32_t>(t.tv_nsec));
}

EngineSource clockSeededSource() {
  std::vector<std::uint32_t> words;
  addSeedWords(words, readClock(CLOCK_REALTIME));
  addSeedWords(words, readClock(CLOCK_PROCESS_CPUTIME_ID));
  std::seed_seq seeds(words.begin(), words.end());
  return EngineSource(seeds);
}

}  // namespace

std::int64_t EngineSource::draw(std::int64_t lo, std::int64_t hi) {
  return std::uniform_int_distribution<std::int64_t>(lo, hi)(engine_);
}

Variable randomVariable(NumberSource& source) { return Var(source.draw(1, kMaxVariable)); }

Literal randomLiteral(NumberSource& source) {
  const Variable v = randomVariable(source);
  return source.draw(1, 2) == 1 ? Positive(v) : Negative(v);
}

Clause randomClause(NumberSource& source) {
  const std::int64_t length = source.draw(kMinClauseLength, kMaxClauseLength);
  return Disjunction(withoutRepeats(randomList<Literal>(length, source)));
}

Clauses randomClauses(NumberSource& source) {
  const std::int64_t count = source.draw(kMinClauseCount, kMaxClauseCount);
  return SetOf(withoutRepeats(randomList<Clause>(count, source)));
}

std::timespec readClock(clockid_t id) {
  std::timespec t{};
  if (clock_gettime(id, &t) != 0) {
    throw FatalError(std::string("cannot read the clock: ") + std::strerror(errno));
  }
  return t;
}

Clauses drawRandomClauses() {
  // Left empty when a clock read fails, so a later call tries again.
  static std::optional<EngineSource> source;
  if (!source) source.emplace(clockSeededSource());
  return randomClauses(*source);
}

}  // namespace tolvane
