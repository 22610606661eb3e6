// The plain route of the rankings: every score a pass of its own over the
// clause set, every ranking a sortOn of the candidates and a reversal. The
// Ranker must agree with it exactly.
#include <cstdint>

#include "DPLLSolver/Rankings.h"
#include "DPLLSolver/Settings.h"

namespace tolvane {

namespace {

bool holds(const ClauseView& clause, std::int64_t code) {
  for (LiteralCode c : clause)
    if (c == code) return true;
  return false;
}

}  // namespace

float rankMOMsLike(const Clauses& s, Literal l) {
  const std::int64_t code = s.codeOf(l);
  float n = 0.0F;
  float d = 0.0F;
  s.forEachClause([&](const ClauseView& clause) {
    const float t = 1.0F / static_cast<float>(clause.size());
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
  return static_cast<float>(a) / static_cast<float>(t);
}

float rankMixedLike(const Clauses& s, Literal l) {
  const float a = alpha;
  return mixedScore(a, rankMOMsLike(s, l), rankDLISLike(s, l));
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
  Ranking candidates;
  for (Variable v : vars(s))
    for (Literal l : {Positive(v), Negative(v)}) candidates.push_back({l, score(f, s, l)});
  Ranking ranked = sortOn([](const ScoredLiteral& x) { return x.score; }, candidates);
  std::reverse(ranked.begin(), ranked.end());
  return ranked;
}

}  // namespace tolvane
