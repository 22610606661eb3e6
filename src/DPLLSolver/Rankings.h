// Literal rankings: the MOMs-like, DLIS-like and mixed scores of every
// candidate literal of a clause set, in IEEE single precision with every
// step rounded before the next (the build forbids contraction into fused
// multiply-adds).
//
// Candidates: for each variable of vars(s), in order, its Positive literal,
// then its Negative literal. A ranking is the candidates sorted by score,
// higher first, and among equal scores the later candidate first.
//
// Two routes give the same rankings bit for bit: the plain one, each
// candidate scored on its own (RankingsReference.cpp), which the checks hold
// the other to, and the Ranker's, which one pass over the clauses feeds.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "Clauses/Clauses.h"

namespace tolvane {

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
/// The mixed score from its two parts under the weight `a`, each step
/// rounded: the one formula both routes use.
inline float mixedScore(float a, float moms, float dlis) {
  const float p = a * moms;
  const float q = 1.0F - a;
  const float r = q * dlis;
  return p + r;
}

/// The ranking of all candidates of `s` under `f`, best first: each
/// candidate scored on its own (a pass over `s` per candidate).
Ranking rankAll(Scoring f, const Clauses& s);

/// Makes the three rankings of clause set after clause set, the same as
/// rankAll's, from one pass over each set's clauses. It keeps its scratch
/// and the order of the last rankings it made from one set to the next: a
/// search's next set mostly keeps that order, so a ranking costs time linear
/// in the size of the set, apart from sorting its distinct scores when the
/// order is far off.
class Ranker {
 public:
  Ranker();
  Ranker(const Ranker&) = delete;
  Ranker& operator=(const Ranker&) = delete;
  ~Ranker();

  /// The three rankings of the set whose clauses are `clauses`, laid out as
  /// appendCodes gives them, in a family of `variableCount` variables.
  Rankings rankAllThree(std::span<const LiteralCode> clauses, std::size_t variableCount);
  /// The same for `s`, copying its clauses first.
  Rankings rankAllThree(const Clauses& s);

 private:
  struct Work;
  std::unique_ptr<Work> work_;
};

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
