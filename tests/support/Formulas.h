// Short builders for formula values in tests: P(3) is the literal p_3,
// N(3) is ~p_3, C({...}) a clause and S({...}) a clause set.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "Clauses/Clauses.h"

namespace tolvane::testing {

inline Literal P(std::int64_t n) { return Positive(Var(n)); }
inline Literal N(std::int64_t n) { return Negative(Var(n)); }
inline Clause C(std::initializer_list<Literal> ls) { return Disjunction(ls); }
inline Clauses S(std::initializer_list<Clause> cs) { return SetOf(cs); }

}  // namespace tolvane::testing
