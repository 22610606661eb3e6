#include "DPLLSolver/Rankings.h"

#include <bit>
#include <cassert>
#include <cstdint>

#include "DPLLSolver/Settings.h"

namespace tolvane {

namespace {

float toScore(std::int64_t n) { return static_cast<float>(n); }

float mixed(float a, float moms, float dlis) {
  const float p = a * moms;
  const float q = 1.0F - a;
  const float r = q * dlis;
  return p + r;
}

bool holds(const ClauseView& clause, std::int64_t code) {
  for (LiteralCode c : clause)
    if (c == code) return true;
  return false;
}

// Scratch arrays indexed by literal code, reused between clause sets; only
// the entries of a set's candidates are touched and cleared, so the cost of
// a ranking follows the set's size, not its family's.
struct Scratch {
  std::vector<float> terms;               // sum of 1/len over the clauses holding the literal
  std::vector<std::int64_t> lengths;      // sum of len over the clauses holding the literal
  std::vector<std::uint64_t> lastClause;  // counts a clause once per literal
  std::uint64_t clauseSerial = 0;
  // Grouping of equal scores: an open-addressing table from score bits to group.
  std::vector<std::uint32_t> slotBits, slotGroup, slotStamp;
  std::uint32_t stamp = 0;
  std::vector<std::uint32_t> groupOf;
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

// The sums from which every score of a set follows.
struct Sums {
  std::vector<std::uint32_t> candidates;  // variable indices, in vars order
  float termTotal = 0.0F;                 // D: sum of 1/len over all clauses
  std::int64_t lengthTotal = 0;           // T: sum of len over all clauses
};

Sums collectSums(const Clauses& s) {
  Scratch& sc = scratch();
  const std::size_t codes = 2 * s.variableCount();
  if (sc.terms.size() < codes) {
    sc.terms.resize(codes, 0.0F);
    sc.lengths.resize(codes, 0);
    sc.lastClause.resize(codes, 0);
  }
  Sums sums{varIndices(s), 0.0F, 0};
  s.forEachClause([&](const ClauseView& clause) {
    const std::int64_t n = clause.size();
    const float t = 1.0F / toScore(n);
    sums.termTotal += t;
    sums.lengthTotal += n;
    const std::uint64_t serial = ++sc.clauseSerial;
    for (LiteralCode code : clause) {
      if (sc.lastClause[code] == serial) continue;
      sc.lastClause[code] = serial;
      sc.terms[code] += t;
      sc.lengths[code] += n;
    }
  });
  return sums;
}

void clearSums(const Sums& sums) {
  Scratch& sc = scratch();
  for (std::uint32_t v : sums.candidates)
    for (LiteralCode code : {2 * v, 2 * v + 1}) {
      sc.terms[code] = 0.0F;
      sc.lengths[code] = 0;
    }
}

float scoreFrom(Scoring f, const Sums& sums, LiteralCode code, float a) {
  const Scratch& sc = scratch();
  const float moms = sc.terms[code] / sums.termTotal;
  const float dlis = toScore(sc.lengths[oppositeCode(code)]) / toScore(sums.lengthTotal);
  switch (f) {
    case Scoring::MOMsLike: return moms;
    case Scoring::DLISLike: return dlis;
    case Scoring::MixedLike: return mixed(a, moms, dlis);
  }
  return 0.0F;
}

// Candidates in position order -> ranking: higher score first, and for equal
// scores the higher position first (what a stable ascending sort followed by
// a reversal gives). Scores take few distinct values, so candidates are
// grouped by score, the groups sorted, and each group filled from the last
// position down: linear apart from sorting the distinct scores.
CodedRanking rankCandidates(const CodedRanking& candidates) {
  Scratch& sc = scratch();
  const std::size_t n = candidates.size();
  std::size_t slots = 16;
  while (slots < 2 * n) slots *= 2;
  if (sc.slotBits.size() < slots) {
    sc.slotBits.assign(slots, 0);
    sc.slotGroup.assign(slots, 0);
    sc.slotStamp.assign(slots, 0);
    sc.stamp = 0;
  }
  if (++sc.stamp == 0) {
    std::fill(sc.slotStamp.begin(), sc.slotStamp.end(), 0);
    sc.stamp = 1;
  }
  struct Group {
    float score;
    std::uint32_t next;  // next free place in the result
  };
  std::vector<Group> groups;
  sc.groupOf.resize(n);
  std::vector<std::uint32_t> counts;
  const std::size_t mask = slots - 1;
  for (std::size_t i = 0; i < n; ++i) {
    const float score = candidates[i].score == 0.0F ? 0.0F : candidates[i].score;  // -0 equals 0
    assert(score == score);
    const auto bits = std::bit_cast<std::uint32_t>(score);
    std::size_t slot = (bits * 0x9E3779B1U) & mask;
    while (sc.slotStamp[slot] == sc.stamp && sc.slotBits[slot] != bits) slot = (slot + 1) & mask;
    if (sc.slotStamp[slot] != sc.stamp) {
      sc.slotStamp[slot] = sc.stamp;
      sc.slotBits[slot] = bits;
      sc.slotGroup[slot] = static_cast<std::uint32_t>(groups.size());
      groups.push_back({score, 0});
      counts.push_back(0);
    }
    sc.groupOf[i] = sc.slotGroup[slot];
    ++counts[sc.groupOf[i]];
  }
  std::vector<std::uint32_t> order(groups.size());
  for (std::uint32_t g = 0; g < order.size(); ++g) order[g] = g;
  std::sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) { return groups[x].score > groups[y].score; });
  std::uint32_t place = 0;
  for (std::uint32_t g : order) {
    groups[g].next = place;
    place += counts[g];
  }
  CodedRanking ranked(n);
  for (std::size_t i = n; i-- > 0;) ranked[groups[sc.groupOf[i]].next++] = candidates[i];
  return ranked;
}

CodedRanking rankFrom(Scoring f, const Sums& sums, float a) {
  CodedRanking candidates;
  candidates.reserve(2 * sums.candidates.size());
  for (std::uint32_t v : sums.candidates)
    for (LiteralCode code : {2 * v, 2 * v + 1}) candidates.push_back({code, scoreFrom(f, sums, code, a)});
  return rankCandidates(candidates);
}

}  // namespace

float rankMOMsLike(const Clauses& s, Literal l) {
  const std::int64_t code = s.codeOf(l);
  float n = 0.0F;
  float d = 0.0F;
  s.forEachClause([&](const ClauseView& clause) {
    const float t = 1.0F / toScore(clause.size());
    d += t;
    if (holds(clause, code)) n += t;
  });
  return n / d;
}

float rankDLISLike(const Clauses& s, Literal l) {
  const std::int64_t code = s.codeOf(opposite(l));
  std::int64_t a = 0;
  std::int64_t t = 0;
  s.forEachClause([&](const ClauseView& clause) {
    t += clause.size();
    if (holds(clause, code)) a += clause.size();
  });
  return toScore(a) / toScore(t);
}

float rankMixedLike(const Clauses& s, Literal l) {
  const float a = alpha;
  return mixed(a, rankMOMsLike(s, l), rankDLISLike(s, l));
}

float score(Scoring f, const Clauses& s, Literal l) {
  switch (f) {
    case Scoring::MOMsLike: return rankMOMsLike(s, l);
    case Scoring::DLISLike: return rankDLISLike(s, l);
    case Scoring::MixedLike: return rankMixedLike(s, l);
  }
  return 0.0F;
}

Ranking rankAll(Scoring f, const Clauses& s) {
  // The plain route: every candidate scored on its own, then sortOn and a
  // reversal. rankAllThree must agree with it exactly.
  Ranking candidates;
  for (Variable v : vars(s))
    for (Literal l : {Positive(v), Negative(v)}) candidates.push_back({l, score(f, s, l)});
  Ranking ranked = sortOn([](const ScoredLiteral& x) { return x.score; }, candidates);
  std::reverse(ranked.begin(), ranked.end());
  return ranked;
}

Rankings rankAllThree(const Clauses& s) {
  const Sums sums = collectSums(s);
  const float a = alpha;
  Rankings r{rankFrom(Scoring::MOMsLike, sums, a), rankFrom(Scoring::DLISLike, sums, a),
             rankFrom(Scoring::MixedLike, sums, a)};
  clearSums(sums);
  return r;
}

Literal choseLiteral(const Clauses& s) {
  const Rankings r = rankAllThree(s);
  assert(!r.mixed.empty());
  return s.literalOf(r.mixed.front().code);
}

}  // namespace tolvane
