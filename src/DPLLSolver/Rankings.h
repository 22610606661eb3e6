// Literal rankings: the MOMs-like, DLIS-like and mixed scores of every
// candidate literal of a clause set, in IEEE single precision with every
// step rounded before the next (the build forbids contraction into fused
// multiply-adds).
//
// Candidates: for each variable of vars(s), in order, its Positive literal,
// then its Negative literal. A ranking is the candidates sorted by score,
// higher first, and among equal scores the later candidate first.
#pragma once

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "Clauses/Clauses.h"
#include "DPLLSolver/State.h"

namespace tolvane {

/// The three scoring operations.
enum class Scoring { MOMsLike, DLISLike, MixedLike };

/// Sum of 1/len(c) over the clauses holding l, divided by the same sum over
/// all clauses (sums in clause order from 0.0).
float rankMOMsLike(const Clauses& s, Literal l);
/// Sum of len(c) over the clauses holding opposite(l), divided by the sum of
/// len(c) over all clauses.
float rankDLISLike(const Clauses& s, Literal l);
/// alpha * MOMs + (1 - alpha) * DLIS, reading `alpha` at each call.
float rankMixedLike(const Clauses& s, Literal l);
/// The score of `l` under `f`.
float score(Scoring f, const Clauses& s, Literal l);

/// The ranking of all candidates of `s` under `f`, best first: each
/// candidate scored on its own (a pass over `s` per candidate).
Ranking rankAll(Scoring f, const Clauses& s);
/// The three rankings of `s` from one pass over its clauses, the same
/// rankings as rankAll's. Each starts from the order of the last ranking
/// made, which a search's next set mostly keeps: time linear in the size of
/// `s`, apart from sorting its distinct scores when that order is far off.
Rankings rankAllThree(const Clauses& s);

/// The same from the set's clauses as appendCodes gives them, in a family
/// of `variableCount` variables.
Rankings rankAllThree(std::span<const LiteralCode> clauses, std::size_t variableCount);

/// The literal heading the mixed ranking, found without ranking; `s` must
/// hold a variable.
Literal choseLiteral(const Clauses& s);

/// The elements of `xs` stably sorted into ascending order of `key`, each key
/// computed once.
template <class Key, class T>
std::vector<T> sortOn(Key key, const std::vector<T>& xs) {
  using K = decltype(key(xs.front()));
  std::vector<std::pair<K, const T*>> keyed;
  keyed.reserve(xs.size());
  for (const T& x : xs) keyed.emplace_back(key(x), &x);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<T> out;
  out.reserve(xs.size());
  for (const auto& [k, x] : keyed) out.push_back(*x);
  return out;
}

}  // namespace tolvane
