// Random clause lists for the tests that check one route against another on
// many small sets: every draw comes from one Random, so a seed fixes the sets.
#pragma once

#include <algorithm>
#include <cassert>
#include <vector>

#include "Clauses/Clauses.h"
#include "Random.h"

namespace tolvane::testing {

/// What a drawn clause list looks like; every bound is inclusive.
struct ClauseShape {
  int variables;  // literals over p_1 .. p_variables
  int minClauses;
  int maxClauses;
  int minLength;  // literals per clause, repeats included
  int maxLength;
  bool distinctVariables = false;  // no variable twice in a clause; maxLength <= variables
};

/// A literal over p_1 .. p_variables: its sign is drawn first, then its variable.
inline Literal drawLiteral(Random& random, int variables) {
  const bool positive = random.coin();
  const Variable v = Var(1 + random.below(variables));
  return positive ? Positive(v) : Negative(v);
}

/// The number of clauses first, then each clause: its length, then its
/// literals. With distinct variables a literal whose variable is taken is
/// drawn again.
inline std::vector<Clause> drawClauses(Random& random, const ClauseShape& shape) {
  assert(!shape.distinctVariables || shape.maxLength <= shape.variables);
  std::vector<Clause> clauses;
  for (int c = random.between(shape.minClauses, shape.maxClauses); c > 0; --c) {
    std::vector<Literal> literals;
    for (int i = random.between(shape.minLength, shape.maxLength); i > 0;) {
      const Literal l = drawLiteral(random, shape.variables);
      const auto sameVariable = [l](Literal k) { return k.variable == l.variable; };
      if (shape.distinctVariables && std::any_of(literals.begin(), literals.end(), sameVariable)) continue;
      literals.push_back(l);
      --i;
    }
    clauses.push_back(Disjunction(literals));
  }
  return clauses;
}

}  // namespace tolvane::testing
