#include "DPLLSolver/State.h"

#include "DPLLSolver/Rankings.h"

namespace tolvane {

const Rankings& SolverState::rankings() const {
  if (!rankings_) rankings_ = std::make_shared<const Rankings>(rankAllThree(clauses));
  return *rankings_;
}

}  // namespace tolvane
