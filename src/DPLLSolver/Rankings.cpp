#include "DPLLSolver/Rankings.h"

#include <cassert>
#include <cstdint>

#include "DPLLSolver/Settings.h"

namespace tolvane {

namespace {

float toScore(std::int64_t n) { return static_cast<float>(n); }

float mixed(float a, float moms, float dlis) {
  const float p = a * moms;
  const float q = 1.0F - a;
  const float r = q * dlis;
  return p + r;
}

bool holds(const ClauseView& clause, std::int64_t code) {
  for (LiteralCode c : clause)
    if (c == code) return true;
  return false;
}

// Per-candidate sums of one clause set: for each literal code the sum of the
// terms 1/len of the clauses holding it, and the sum of their lengths.
// The arrays are indexed by code and reused between sets; only the entries
// of the set's candidates are touched and cleared, so the cost follows the
// set's size, not the family's.
struct Sums {
  std::vector<std::uint32_t> candidates;  // variable indices, vars order
  float termTotal = 0.0F;                 // D
  std::int64_t lengthTotal = 0;           // T
  std::vector<float>& terms;
  std::vector<std::int64_t>& lengths;
};

struct Scratch {
  std::vector<float> terms;
  std::vector<std::int64_t> lengths;
  std::vector<std::uint64_t> lastClause;  // dedup of a literal inside one clause
  std::uint64_t clauseSerial = 0;
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

Sums collectSums(const Clauses& s) {
  Scratch& sc = scratch();
  const std::size_t codes = 2 * s.variableCount();
  if (sc.terms.size() < codes) {
    sc.terms.resize(codes, 0.0F);
    sc.lengths.resize(codes, 0);
    sc.lastClause.resize(codes, 0);
  }
  Sums sums{varIndices(s), 0.0F, 0, sc.terms, sc.lengths};
  s.forEachClause([&](const ClauseView& clause) {
    const std::int64_t n = clause.size();
    const float t = 1.0F / toScore(n);
    sums.termTotal += t;
    sums.lengthTotal += n;
    const std::uint64_t serial = ++sc.clauseSerial;
    for (LiteralCode code : clause) {
      if (sc.lastClause[code] == serial) continue;  // a clause counts once per literal
      sc.lastClause[code] = serial;
      sc.terms[code] += t;
      sc.lengths[code] += n;
    }
  });
  return sums;
}

void clearSums(const Sums& sums) {
  for (std::uint32_t v : sums.candidates)
    for (LiteralCode code : {2 * v, 2 * v + 1}) {
      sums.terms[code] = 0.0F;
      sums.lengths[code] = 0;
    }
}

float scoreFrom(Scoring f, const Sums& sums, LiteralCode code, float a) {
  const float moms = sums.terms[code] / sums.termTotal;
  const float dlis = toScore(sums.lengths[oppositeCode(code)]) / toScore(sums.lengthTotal);
  switch (f) {
    case Scoring::MOMsLike: return moms;
    case Scoring::DLISLike: return dlis;
    case Scoring::MixedLike: return mixed(a, moms, dlis);
  }
  return 0.0F;
}

Ranking rankFrom(Scoring f, const Clauses& s, const Sums& sums, float a) {
  Ranking candidates;
  candidates.reserve(2 * sums.candidates.size());
  for (std::uint32_t v : sums.candidates)
    for (LiteralCode code : {2 * v, 2 * v + 1})
      candidates.push_back({s.literalOf(code), scoreFrom(f, sums, code, a)});
  Ranking ranked = sortOn([](const ScoredLiteral& x) { return x.score; }, candidates);
  std::reverse(ranked.begin(), ranked.end());
  return ranked;
}

}  // namespace

float rankMOMsLike(const Clauses& s, Literal l) {
  const std::int64_t code = s.codeOf(l);
  float n = 0.0F;
  float d = 0.0F;
  s.forEachClause([&](const ClauseView& clause) {
    const float t = 1.0F / toScore(clause.size());
    d += t;
    if (holds(clause, code)) n += t;
  });
  return n / d;
}

float rankDLISLike(const Clauses& s, Literal l) {
  const std::int64_t code = s.codeOf(opposite(l));
  std::int64_t a = 0;
  std::int64_t t = 0;
  s.forEachClause([&](const ClauseView& clause) {
    t += clause.size();
    if (holds(clause, code)) a += clause.size();
  });
  return toScore(a) / toScore(t);
}

float rankMixedLike(const Clauses& s, Literal l) {
  const float a = alpha;
  return mixed(a, rankMOMsLike(s, l), rankDLISLike(s, l));
}

float score(Scoring f, const Clauses& s, Literal l) {
  switch (f) {
    case Scoring::MOMsLike: return rankMOMsLike(s, l);
    case Scoring::DLISLike: return rankDLISLike(s, l);
    case Scoring::MixedLike: return rankMixedLike(s, l);
  }
  return 0.0F;
}

Ranking rankAll(Scoring f, const Clauses& s) {
  const Sums sums = collectSums(s);
  Ranking ranking = rankFrom(f, s, sums, alpha);
  clearSums(sums);
  return ranking;
}

Rankings rankAllThree(const Clauses& s) {
  const Sums sums = collectSums(s);
  const float a = alpha;
  Rankings r{rankFrom(Scoring::MOMsLike, s, sums, a), rankFrom(Scoring::DLISLike, s, sums, a),
             rankFrom(Scoring::MixedLike, s, sums, a)};
  clearSums(sums);
  return r;
}

Literal choseLiteral(const Clauses& s) {
  const Ranking ranking = rankAll(Scoring::MixedLike, s);
  assert(!ranking.empty());
  return ranking.front().literal;
}

}  // namespace tolvane
