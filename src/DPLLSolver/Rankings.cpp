#include "DPLLSolver/Rankings.h"

#include <bit>
#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "DPLLSolver/Settings.h"

namespace tolvane {

namespace {

float toScore(std::int64_t n) { return static_cast<float>(n); }

// The sums of one literal over the clauses of a set.
struct LiteralSums {
  std::uint64_t lastClause = 0;  // counts a clause once per literal
  float term = 0.0F;             // sum of 1/len over the clauses holding the literal
  // Sum of len over the clauses holding the literal: at most the family's
  // literal occurrences, which stay below 2^32.
  std::uint32_t length = 0;
};

// Scratch arrays indexed by literal code, reused between clause sets; only
// the entries of a set's candidates are touched and cleared, so the cost of
// the sums follows the set's size, not its family's.
struct SumScratch {
  std::vector<LiteralSums> sums;  // one record per code: a walk touches one place per literal
  std::uint64_t clauseSerial = 0;
  std::vector<std::uint32_t> found;  // room for the candidates of any set of the family
};

// The sums from which every score of a set follows.
struct Sums {
  std::span<const std::uint32_t> candidates;  // variable indices, in vars order
  float termTotal = 0.0F;                     // D: sum of 1/len over all clauses
  std::int64_t lengthTotal = 0;               // T: sum of len over all clauses
};

// The candidates' variables in order of first occurrence come from the same
// walk: a variable is new when neither of its literals has a sum yet. Each
// variable met is written at the end of a list with room for the whole
// family and kept only when new: no branch to mispredict on random sets.
Sums collectSums(SumScratch& sc, std::span<const LiteralCode> clauses, std::size_t variableCount) {
  if (sc.sums.size() < 2 * variableCount) sc.sums.resize(2 * variableCount);
  if (sc.found.size() < variableCount + 1) sc.found.resize(variableCount + 1);
  LiteralSums* const literalSums = sc.sums.data();
  std::uint32_t* const candidates = sc.found.data();
  std::uint64_t serial = sc.clauseSerial;
  std::size_t found = 0;
  float termTotal = 0.0F;
  std::int64_t lengthTotal = 0;
  const LiteralCode* p = clauses.data();
  const LiteralCode* const end = p + clauses.size();
  while (p != end) {
    const std::uint32_t n = *p++;
    const float t = 1.0F / toScore(n);
    termTotal += t;
    lengthTotal += n;
    ++serial;
    for (const LiteralCode* const clauseEnd = p + n; p != clauseEnd; ++p) {
      const LiteralCode code = *p;
      LiteralSums& own = literalSums[code];
      if (own.lastClause == serial) continue;
      candidates[found] = variableIndexOf(code);
      found += static_cast<std::size_t>((own.length | literalSums[oppositeCode(code)].length) == 0);
      own.lastClause = serial;
      own.term += t;
      own.length += n;
    }
  }
  sc.clauseSerial = serial;
  return {{candidates, found}, termTotal, lengthTotal};
}

void clearSums(SumScratch& sc, const Sums& sums) {
  for (std::uint32_t v : sums.candidates)
    for (LiteralCode code : {2 * v, 2 * v + 1}) {
      sc.sums[code].term = 0.0F;
      sc.sums[code].length = 0;
    }
}

// The candidates of a set with their scores under each scoring, in
// candidate order, reused from set to set.
struct CandidateScores {
  CodedRanking moms;
  CodedRanking dlis;
  CodedRanking mixed;
};

// The candidates of the set whose sums are `sums`, with their scores, in
// candidate order.
void scoreCandidates(const SumScratch& sc, const Sums& sums, CandidateScores& out) {
  const float a = alpha;
  const std::size_t n = 2 * sums.candidates.size();
  for (CodedRanking* scored : {&out.moms, &out.dlis, &out.mixed}) scored->resize(n);
  RankedCode* const moms = out.moms.data();
  RankedCode* const dlis = out.dlis.data();
  RankedCode* const mix = out.mixed.data();
  std::size_t place = 0;
  const auto add = [&](LiteralCode code) {
    const float m = sc.sums[code].term / sums.termTotal;
    const float d = toScore(sc.sums[oppositeCode(code)].length) / toScore(sums.lengthTotal);
    moms[place] = {code, m};
    dlis[place] = {code, d};
    mix[place] = {code, mixedScore(a, m, d)};
    ++place;
  };
  for (std::uint32_t v : sums.candidates) {  // written out: a two-round loop costs a mispredicted exit
    add(2 * v);
    add(2 * v + 1);
  }
}

// The ranking's scratch, reused between clause sets.
struct RankScratch {
  // Grouping of equal scores: an open-addressing table from score bits to
  // group, sized to the number of distinct scores so that it stays in cache.
  std::vector<std::uint64_t> slots;  // bits << 32 | group, kEmptySlot when free
  std::vector<std::uint32_t> groupOf;
  // The order of the last rankings made, per scoring: the next clause set
  // is most often a small change of the last one, and so are its rankings.
  std::vector<LiteralCode> lastOrder[3];
  // Per literal code: placeSerial << 32 | its place among the candidates of
  // the set being ranked (placeSerial tells which set).
  std::vector<std::uint64_t> placeOf;
  std::uint64_t placeSerial = 0;
  std::vector<std::uint64_t> keys;
  std::vector<std::uint8_t> taken;
};

// The bit pattern of a NaN, which no score has: marks a free slot.
constexpr std::uint64_t kEmptySlot = ~std::uint64_t{0};
constexpr std::uint32_t kNoGroup = ~std::uint32_t{0};
// Up to this many candidates, sorting beats grouping.
constexpr std::size_t kFewCandidates = 512;

std::size_t slotOf(std::uint32_t bits, std::size_t mask) { return (bits * 0x9E3779B1U >> 7) & mask; }

void growSlots(std::vector<std::uint64_t>& slots) {
  std::vector<std::uint64_t> old(slots.size() * 2, kEmptySlot);
  old.swap(slots);
  const std::size_t mask = slots.size() - 1;
  for (std::uint64_t entry : old) {
    if (entry == kEmptySlot) continue;
    std::size_t slot = slotOf(static_cast<std::uint32_t>(entry >> 32), mask);
    while (slots[slot] != kEmptySlot) slot = (slot + 1) & mask;
    slots[slot] = entry;
  }
}

// The bits of a score, -0 written as 0: equal scores have equal bits.
std::uint32_t scoreBits(float score) {
  const auto bits = std::bit_cast<std::uint32_t>(score);
  return (bits << 1) == 0 ? 0 : bits;
}

// A key that orders scores as numbers (equal numbers, -0 and 0, equal keys).
std::uint32_t orderKey(float score) {
  const std::uint32_t bits = scoreBits(score);
  return (bits >> 31) != 0 ? ~bits : bits | 0x80000000U;
}

// A key that orders the candidate at `place` as the ranking does, the best
// the highest: its score's key, then its place. No two candidates share one.
std::uint64_t rankKey(std::span<const RankedCode> candidates, std::uint32_t place) {
  return std::uint64_t{orderKey(candidates[place].score)} << 32 | place;
}

// Few candidates: sort (score, position) keys directly, best first.
CodedRanking rankFewCandidates(std::span<const RankedCode> candidates) {
  std::vector<std::uint64_t> keys(candidates.size());
  for (std::uint32_t i = 0; i < candidates.size(); ++i) keys[i] = rankKey(candidates, i);
  std::sort(keys.begin(), keys.end(), std::greater<>());
  CodedRanking ranked(candidates.size());
  for (std::size_t i = 0; i < keys.size(); ++i) ranked[i] = candidates[static_cast<std::uint32_t>(keys[i])];
  return ranked;
}

// The distinct scores of a set's candidates, each with the number of
// candidates that have it; sc.groupOf holds each candidate's group.
struct ScoreGroups {
  std::vector<float> scores;
  std::vector<std::uint32_t> sizes;
};

// Groups the candidates by score, numbering the groups in order of first
// occurrence, through an open-addressing table from score bits to group.
ScoreGroups groupByScore(RankScratch& sc, std::span<const RankedCode> candidates) {
  const std::size_t n = candidates.size();
  sc.slots.assign(64, kEmptySlot);
  sc.groupOf.resize(n);
  ScoreGroups groups;
  // The last two groups met: candidates alternate between the scores of a
  // variable's two literals, so most lookups end here.
  std::uint32_t recentBits[2] = {0, 0};
  std::uint32_t recentGroup[2] = {kNoGroup, kNoGroup};
  for (std::size_t i = 0; i < n; ++i) {
    assert(candidates[i].score == candidates[i].score);
    const std::uint32_t bits = scoreBits(candidates[i].score);
    const std::size_t parity = i & 1;
    if (recentGroup[parity] != kNoGroup && recentBits[parity] == bits) {
      sc.groupOf[i] = recentGroup[parity];
      ++groups.sizes[recentGroup[parity]];
      continue;
    }
    std::size_t mask = sc.slots.size() - 1;
    std::size_t slot = slotOf(bits, mask);
    while (sc.slots[slot] != kEmptySlot && static_cast<std::uint32_t>(sc.slots[slot] >> 32) != bits)
      slot = (slot + 1) & mask;
    if (sc.slots[slot] == kEmptySlot) {
      const auto group = static_cast<std::uint32_t>(groups.scores.size());
      sc.slots[slot] = std::uint64_t{bits} << 32 | group;
      groups.scores.push_back(std::bit_cast<float>(bits));
      groups.sizes.push_back(0);
      if (2 * groups.scores.size() > sc.slots.size()) growSlots(sc.slots);
      sc.groupOf[i] = group;
    } else {
      sc.groupOf[i] = static_cast<std::uint32_t>(sc.slots[slot]);
    }
    recentBits[parity] = bits;
    recentGroup[parity] = sc.groupOf[i];
    ++groups.sizes[sc.groupOf[i]];
  }
  return groups;
}

// Candidates in position order -> ranking: higher score first, and for equal
// scores the higher position first (what a stable ascending sort followed by
// a reversal gives). Scores take few distinct values, so candidates are
// grouped by score, the groups sorted, and each group filled from the last
// position down: linear apart from sorting the distinct scores.
CodedRanking rankCandidates(RankScratch& sc, std::span<const RankedCode> candidates) {
  const std::size_t n = candidates.size();
  if (n <= kFewCandidates) return rankFewCandidates(candidates);
  ScoreGroups groups = groupByScore(sc, candidates);
  const std::vector<float>& scores = groups.scores;
  std::vector<std::uint32_t> order(scores.size());
  for (std::uint32_t g = 0; g < order.size(); ++g) order[g] = g;
  std::sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) { return scores[x] > scores[y]; });
  std::vector<std::uint32_t>& next = groups.sizes;  // from here on: the next free place of each group
  std::uint32_t place = 0;
  for (std::uint32_t g : order) {
    const std::uint32_t count = next[g];
    next[g] = place;
    place += count;
  }
  CodedRanking ranked(n);
  for (std::size_t i = n; i-- > 0;) ranked[next[sc.groupOf[i]]++] = candidates[i];
  return ranked;
}

// The start of a ranking from the last order made under the same scoring.
struct LastOrderStart {
  std::size_t taken = 0;    // keys written, one per code of the last order that is a candidate
  bool descending = false;  // they are in ranking order already
};

// Writes to `keys` the keys of the codes of `last` that are candidates of the
// set being ranked, in the order of `last`. Most often that order, kept to
// this set's candidates, is already the ranking: then this one pass finds it.
LastOrderStart keysInLastOrder(const RankScratch& sc, std::span<const RankedCode> candidates,
                               std::span<const LiteralCode> last, std::uint64_t* keys) {
  [[maybe_unused]] const std::size_t codes = sc.placeOf.size();
  const std::uint64_t* const placeOf = sc.placeOf.data();
  const std::uint64_t serial = sc.placeSerial << 32;
  std::size_t taken = 0;
  std::uint64_t previous = ~std::uint64_t{0};
  std::size_t rises = 0;  // a count, not a flag: it stays in a register
  for (LiteralCode code : last) {
    // placeOf only grows, and every code in a last order had a place then.
    assert(code < codes);
    if ((placeOf[code] & ~std::uint64_t{0xFFFFFFFF}) != serial) continue;
    const std::uint64_t key = rankKey(candidates, static_cast<std::uint32_t>(placeOf[code]));
    rises += static_cast<std::size_t>(key > previous);
    previous = key;
    keys[taken++] = key;
  }
  return {taken, rises == 0};
}

// Appends to the first `taken` keys those of the candidates they lack, in
// candidate order: a key for every candidate.
void appendMissingKeys(RankScratch& sc, std::span<const RankedCode> candidates, std::uint64_t* keys,
                       std::size_t taken) {
  const std::size_t n = candidates.size();
  sc.taken.assign(n, 0);
  for (std::size_t i = 0; i < taken; ++i) sc.taken[static_cast<std::uint32_t>(keys[i])] = 1;
  for (std::uint32_t place = 0; place < n; ++place)
    if (sc.taken[place] == 0) keys[taken++] = rankKey(candidates, place);
}

// Sorts the n keys into descending order by insertion, which costs little
// when they are nearly sorted; gives up, returning false, once the
// insertions have moved more than `budget` keys.
bool sortByInsertion(std::uint64_t* keys, std::size_t n, std::size_t budget) {
  std::size_t moved = 0;
  for (std::size_t i = 1; i < n; ++i) {
    const std::uint64_t key = keys[i];
    if (keys[i - 1] > key) continue;
    std::size_t j = i;
    while (j > 0 && keys[j - 1] < key) {
      keys[j] = keys[j - 1];
      --j;
    }
    keys[j] = key;
    moved += i - j;
    if (moved > budget) return false;
  }
  return true;
}

// The candidates in the order of their sorted keys.
CodedRanking rankingOfKeys(std::span<const RankedCode> candidates, const std::uint64_t* keys) {
  const std::size_t n = candidates.size();
  CodedRanking ranked(n);
  RankedCode* const out = ranked.data();
  for (std::size_t k = 0; k < n; ++k) out[k] = candidates[static_cast<std::uint32_t>(keys[k])];
  return ranked;
}

// The ranking, starting from `last`, the order of the last one made under
// the same scoring: its candidates that are candidates here, then the
// others, then an insertion sort on their keys. Keys are unique, so the
// sorted order is the ranking whatever the start; a start too far from it
// is left for rankCandidates once the insertions have moved more than a few
// keys per candidate. The ranking made becomes the next `last`.
CodedRanking rankFromLastOrder(RankScratch& sc, std::span<const RankedCode> candidates,
                               std::vector<LiteralCode>& last) {
  const std::size_t n = candidates.size();
  sc.keys.resize(n);
  std::uint64_t* const keys = sc.keys.data();
  const LastOrderStart start = keysInLastOrder(sc, candidates, last, keys);
  bool sorted = start.descending && start.taken == n;
  if (!sorted) {
    if (start.taken < n) appendMissingKeys(sc, candidates, keys, start.taken);
    sorted = sortByInsertion(keys, n, 2 * n + 64);
  }
  CodedRanking ranked = sorted ? rankingOfKeys(candidates, keys) : rankCandidates(sc, candidates);
  last.resize(n);
  for (std::size_t k = 0; k < n; ++k) last[k] = ranked[k].code;
  return ranked;
}

// The three rankings of one set's scored candidates, in a family of
// `variableCount` variables.
Rankings rankScores(RankScratch& sc, const CandidateScores& scores, std::size_t variableCount) {
  if (sc.placeOf.size() < 2 * variableCount) sc.placeOf.resize(2 * variableCount, 0);
  if (++sc.placeSerial == std::uint64_t{1} << 32) {  // the 32-bit serial wraps: forget every old place
    std::fill(sc.placeOf.begin(), sc.placeOf.end(), 0);
    sc.placeSerial = 1;
  }
  const std::uint64_t serial = sc.placeSerial << 32;
  for (std::uint32_t place = 0; place < scores.moms.size(); ++place)
    sc.placeOf[scores.moms[place].code] = serial | place;
  Rankings r;
  r.moms = rankFromLastOrder(sc, scores.moms, sc.lastOrder[0]);
  r.dlis = rankFromLastOrder(sc, scores.dlis, sc.lastOrder[1]);
  r.mixed = rankFromLastOrder(sc, scores.mixed, sc.lastOrder[2]);
  return r;
}

}  // namespace

struct Ranker::Work {
  SumScratch sums;
  CandidateScores scores;
  RankScratch ranks;
  std::vector<LiteralCode> clauses;  // the copy rankAllThree(const Clauses&) ranks
};

Ranker::Ranker() : work_(std::make_unique<Work>()) {}
Ranker::~Ranker() = default;

Rankings Ranker::rankAllThree(std::span<const LiteralCode> clauses, std::size_t variableCount) {
  Work& w = *work_;
  const Sums sums = collectSums(w.sums, clauses, variableCount);
  scoreCandidates(w.sums, sums, w.scores);
  clearSums(w.sums, sums);
  return rankScores(w.ranks, w.scores, variableCount);
}

Rankings Ranker::rankAllThree(const Clauses& s) {
  Work& w = *work_;
  w.clauses.clear();
  appendCodes(s, w.clauses);
  return rankAllThree(w.clauses, s.variableCount());
}

}  // namespace tolvane
