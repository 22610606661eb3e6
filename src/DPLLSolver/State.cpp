#include "DPLLSolver/State.h"

#include "DPLLSolver/Rankings.h"

namespace tolvane {

const Rankings& SolverState::rankings() const {
  if (!rankings_) rankings_ = std::make_shared<const Rankings>(rankAllThree(clauses));
  return *rankings_;
}

void SolverState::rankFrom(std::span<const LiteralCode> codes) const {
  if (!rankings_) rankings_ = std::make_shared<const Rankings>(rankAllThree(codes, clauses.variableCount()));
}

Ranking SolverState::decoded(const CodedRanking& coded) const {
  Ranking out;
  out.reserve(coded.size());
  for (const RankedCode& x : coded) out.push_back({clauses.literalOf(x.code), x.score});
  return out;
}

}  // namespace tolvane
