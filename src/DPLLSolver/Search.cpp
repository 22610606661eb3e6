#include "DPLLSolver/Search.h"

#include <cassert>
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

Literal choseLiteral(const SolverState& state) {
  const CodedRanking& mixed = state.rankings().mixed;
  assert(!mixed.empty());
  return state.clauses.literalOf(mixed.front().code);
}

SolverState initialState(const Clauses& cs) { return SolverState(SolverMode::Deciding, cs, 0, 0, emptyValuation); }

namespace {

// The child, numbered `visited`, of the state with `clauses`, `model` and
// `decisionLevel` after fixing `l` to `value`, reached by `mode`.
SolverState childState(const Clauses& clauses, const Valuation& model, std::int64_t decisionLevel, std::int64_t visited,
                       SolverMode mode, Literal l, bool value) {
  return SolverState(mode, value ? setLitTrue(clauses, l) : setLitFalse(clauses, l), visited,
                     mode == SolverMode::Deciding ? decisionLevel + 1 : decisionLevel,
                     addPair(value ? bindLitTrue(l) : bindLitFalse(l), model));
}

}  // namespace

SolverState newState(const SolverState& parent, SolverMode mode, Literal l, bool value) {
  return childState(parent.clauses, parent.model, parent.decisionLevel, parent.nodesVisited + 1, mode, l, value);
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
void dpll0(BlockPrinter& printer, const SolverState& state, Output& out, PauseInput& in) {
  printer.print(out, state);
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
  const Literal l = choseLiteral(state);  // the state has been printed: its rankings are made
  pending.push_back({state.clauses, state.model, state.decisionLevel, l});
  state = newState(state, SolverMode::Deciding, l, false);
  return Step::Child;
}

}  // namespace

SearchResult dpll(const Clauses& cs, Output& out, PauseInput& in) {
  BlockPrinter printer;
  SolverState state = initialState(cs);
  std::vector<PendingDecision> pending;
  while (true) {
    dpll0(printer, state, out, in);
    const Step step = dpll1(state, pending);
    if (step == Step::Model) return {state, state.model};
    if (step == Step::Child) continue;
    if (pending.empty()) return {state, std::nullopt};
    // The first branch of the innermost pending decision failed: its second
    // branch is numbered after the conflict state just printed.
    PendingDecision d = std::move(pending.back());
    pending.pop_back();
    state =
        childState(d.clauses, d.model, d.decisionLevel, state.nodesVisited + 1, SolverMode::Deciding, d.literal, true);
  }
}

SearchResult dpll(const Clauses& cs) { return dpll(cs, standardOutput(), standardInput()); }

}  // namespace tolvane
