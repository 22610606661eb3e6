/*
 * Fills a state's ranking cache on first need, by either of two routes, and turns cached codes
 * into literals on request.
 */
#include "DPLLSolver/State.h"

namespace tolvane {

const Rankings& SolverState::rankings() const {
  if (!rankings_) {
    Ranker ranker;
    rankings_ = std::make_shared<const Rankings>(ranker.rankAllThree(clauses));
  }
  return *rankings_;
}

void SolverState::rankWith(Ranker& ranker, std::span<const LiteralCode> codes) const {
  // Nothing checks `codes` against `clauses`: codes of another set would stay cached as this
  // state's rankings.
  if (!rankings_) rankings_ = std::make_shared<const Rankings>(ranker.rankAllThree(codes, clauses.variableCount()));
}

Ranking SolverState::decoded(const CodedRanking& coded) const {
  Ranking out;
  out.reserve(coded.size());
  for (const RankedCode& x : coded) out.push_back({clauses.literalOf(x.code), x.score});
  return out;
}

}  // namespace tolvane
