// The DPLL search: depth-first, unit propagation first, otherwise a decision
// on the best literal of the mixed ranking, false before true; every state is
// printed before it is examined.
#pragma once

#include <optional>

#include "DPLLSolver/StandardStreams.h"
#include "DPLLSolver/State.h"

namespace tolvane {

/// The state at which the search stopped and the model, if one was found.
struct SearchResult {
  SolverState state;
  std::optional<Valuation> model;
};

/// Runs the whole search on `cs`, printing to standard output and pausing on
/// standard input when `isInteractive` is set, and returns where it stopped.
/// Throws FatalError when the root's clauses cannot be read, a pause meets
/// the end of input or reading fails, or the output cannot be written.
SearchResult dpll(const Clauses& cs);
/// The same, with the given output and pause input.
SearchResult dpll(const Clauses& cs, Output& out, PauseInput& in);

/// The root state of `cs`.
SolverState initialState(const Clauses& cs);
/// The child of `parent` after fixing `l` to `value`, reached by `mode`.
SolverState newState(const SolverState& parent, SolverMode mode, Literal l, bool value);
/// The only literal of the first clause of length 1, if any.
std::optional<Literal> findUnitaryClause(const Clauses& cs);
/// The literal a decision on `state` is made on: the literal of the first
/// pair of its mixed ranking. Its clauses must hold a variable.
Literal choseLiteral(const SolverState& state);
/// The pair that makes `l` true / false.
Assignment bindLitTrue(Literal l);
Assignment bindLitFalse(Literal l);

}  // namespace tolvane
