// The search state: one immutable record per node of the search tree.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "Clauses/Clauses.h"
#include "DPLLSolver/Rankings.h"

namespace tolvane {

/// How a state was reached: by propagating a unit clause, or by a decision
/// (the root counts as decided).
enum class SolverMode { Propagating, Deciding };

/// A node of the search. The rankings depend on `clauses` only (and on
/// `alpha`) and are computed once, when the printer shows them or when one
/// of them is read first, so a state that never shows them never pays for
/// them.
class SolverState {
 public:
  SolverState(SolverMode how, Clauses left, std::int64_t visited, std::int64_t level, Valuation fixed)
      : mode(how), clauses(std::move(left)), nodesVisited(visited), decisionLevel(level), model(std::move(fixed)) {}

  SolverMode mode;
  Clauses clauses;
  Clauses clausesLearnt;    // always the set of no clauses
  Clause lastClauseLearnt;  // always the empty clause
  std::int64_t nodesVisited;
  std::int64_t decisionLevel;
  Valuation model;

  Ranking rankMOMs() const { return decoded(rankings().moms); }
  Ranking rankDLIS() const { return decoded(rankings().dlis); }
  Ranking rankMixed() const { return decoded(rankings().mixed); }
  /// The three rankings, computed by a Ranker of their own unless done.
  const Rankings& rankings() const;
  /// Computes the rankings with `ranker`, unless done, from `codes`, the
  /// clauses as appendCodes gives them: for a caller that has copied them
  /// already and ranks set after set.
  void rankWith(Ranker& ranker, std::span<const LiteralCode> codes) const;

 private:
  Ranking decoded(const CodedRanking& coded) const;
  mutable std::shared_ptr<const Rankings> rankings_;
};

}  // namespace tolvane
