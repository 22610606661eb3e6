// The search state: one immutable record per node of the search tree.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Clauses/Clauses.h"

namespace tolvane {

/// How a state was reached: by propagating a unit clause, or by a decision
/// (the root counts as decided).
enum class SolverMode { Propagating, Deciding };

/// One pair of a ranking.
struct ScoredLiteral {
  Literal literal;
  float score = 0.0F;
};
/// Candidate literals with their scores, best first.
using Ranking = std::vector<ScoredLiteral>;

/// One pair of a ranking, the literal in the dense form of its family. A
/// default-made pair is left unset: rankings are sized first, then filled,
/// and zeroing them first would be wasted work on the hottest path.
struct RankedCode {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): left unset on purpose
  RankedCode() {}
  RankedCode(LiteralCode c, float s) : code(c), score(s) {}
  LiteralCode code;
  float score;
};
using CodedRanking = std::vector<RankedCode>;

/// The three rankings of one clause set, in the dense form of its family.
struct Rankings {
  CodedRanking moms;
  CodedRanking dlis;
  CodedRanking mixed;
};

/// A node of the search. The rankings depend on `clauses` only (and on
/// `alpha`) and are computed the first time one of them is read, so a state
/// that never shows them never pays for them.
class SolverState {
 public:
  SolverState(SolverMode how, Clauses remaining, std::int64_t visited, std::int64_t level, Valuation fixed)
      : mode(how), clauses(std::move(remaining)), nodesVisited(visited), decisionLevel(level),
        model(std::move(fixed)) {}

  SolverMode mode;
  Clauses clauses;
  Clauses clausesLearnt;     // always the set of no clauses
  Clause lastClauseLearnt;   // always the empty clause
  std::int64_t nodesVisited;
  std::int64_t decisionLevel;
  Valuation model;

  Ranking rankMOMs() const { return decoded(rankings().moms); }
  Ranking rankDLIS() const { return decoded(rankings().dlis); }
  Ranking rankMixed() const { return decoded(rankings().mixed); }
  /// The three rankings, computed on the first call.
  const Rankings& rankings() const;
  /// Computes the rankings, unless done, from `codes`, the clauses as
  /// appendCodes gives them: for a caller that has copied them already.
  void rankFrom(std::span<const LiteralCode> codes) const;

 private:
  Ranking decoded(const CodedRanking& coded) const;
  mutable std::shared_ptr<const Rankings> rankings_;
};

}  // namespace tolvane
