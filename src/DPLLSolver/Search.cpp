#include "DPLLSolver/Search.h"

#include <vector>

#include "DPLLSolver/Printout.h"
#include "DPLLSolver/Settings.h"

namespace tolvane {

Assignment bindLitTrue(Literal l) { return {l.variable, !l.isNegative()}; }
Assignment bindLitFalse(Literal l) { return {l.variable, l.isNegative()}; }

std::optional<Literal> findUnitaryClause(const Clauses& cs) {
  std::optional<Literal> unit;
  cs.forEachClause([&](const ClauseView& clause) {
    if (!unit && clause.size() == 1) unit = cs.literalOf(*clause.begin());
  });
  return unit;
}

SolverState initialState(const Clauses& cs) {
  return SolverState(SolverMode::Deciding, cs, 0, 0, emptyValuation);
}

SolverState newState(const SolverState& parent, SolverMode mode, Literal l, bool value) {
  return SolverState(mode, value ? setLitTrue(parent.clauses, l) : setLitFalse(parent.clauses, l),
                     parent.nodesVisited + 1,
                     mode == SolverMode::Deciding ? parent.decisionLevel + 1 : parent.decisionLevel,
                     addPair(value ? bindLitTrue(l) : bindLitFalse(l), parent.model));
}

namespace {

// A decision whose second branch (the literal made true) is still to come:
// only what that branch is built from is kept, not the deciding state.
struct PendingDecision {
  Clauses clauses;
  Valuation model;
  std::int64_t decisionLevel;
  Literal literal;
};

/// Prints the state and its empty line, then pauses when interactive.
void dpll0(const SolverState& state, Output& out, PauseInput& in) {
  prettyPrint1(out, state);
  out.append('\n');
  out.endBlock();
  if (isInteractive) in.readOne();
}

/// What one step on a printed state leads to.
enum class Step { Model, Conflict, Child };

/// One step on a printed state: a model, a conflict, or the next state to
/// print (a propagation child or a decision's first branch, pushing the
/// decision). The recursion of the search is unrolled into `pending`.
Step dpll1(SolverState& state, std::vector<PendingDecision>& pending) {
  if (state.clauses.empty()) return Step::Model;
  if (containsEmpty(state.clauses)) return Step::Conflict;
  if (const std::optional<Literal> unit = findUnitaryClause(state.clauses)) {
    state = newState(state, SolverMode::Propagating, *unit, true);
    return Step::Child;
  }
  const Literal l = state.clauses.literalOf(state.rankings().mixed.front().code);
  pending.push_back({state.clauses, state.model, state.decisionLevel, l});
  state = newState(state, SolverMode::Deciding, l, false);
  return Step::Child;
}

}  // namespace

SearchResult dpll(const Clauses& cs, Output& out, PauseInput& in) {
  SolverState state = initialState(cs);
  std::vector<PendingDecision> pending;
  while (true) {
    dpll0(state, out, in);
    const Step step = dpll1(state, pending);
    if (step == Step::Model) return {state, state.model};
    if (step == Step::Child) continue;
    if (pending.empty()) return {state, std::nullopt};
    // The first branch of the innermost pending decision failed: its second
    // branch is numbered after the conflict state just printed.
    PendingDecision d = std::move(pending.back());
    pending.pop_back();
    state = SolverState(SolverMode::Deciding, setLitTrue(d.clauses, d.literal), state.nodesVisited + 1,
                        d.decisionLevel + 1, addPair(bindLitTrue(d.literal), d.model));
  }
}

SearchResult dpll(const Clauses& cs) { return dpll(cs, standardOutput(), standardInput()); }

}  // namespace tolvane
