#include "DPLLSolver/Printout.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "DPLLSolver/FloatText.h"
#include "DPLLSolver/Settings.h"

namespace tolvane {

namespace {

// Scores repeat heavily within and between blocks (ratios of small counts
// over shared divisors), so the text each one ends a pair with, "," score
// ")," (kTail bytes of room), is kept in a small direct-mapped cache keyed
// by bit pattern.
class PairTailCache {
 public:
  static constexpr std::size_t kTail = 1 + kLongestScoreText + 2;
  /// The tail for `score`; copying kTail bytes from its start stays in bounds.
  std::string_view tail(float score) {
    const auto bits = std::bit_cast<std::uint32_t>(score);
    Entry& e = entries_[(bits * 0x9E3779B1U) >> (32 - kBits)];
    if (!e.valid || e.bits != bits) {
      e.text[0] = ',';
      const std::size_t n = writeScoreText(e.text + 1, score);
      std::memcpy(e.text + 1 + n, "),", 2);
      e.bits = bits;
      e.length = static_cast<std::uint8_t>(n + 3);
      e.valid = true;
    }
    return {e.text, e.length};
  }

 private:
  static constexpr int kBits = 12;
  struct Entry {
    std::uint32_t bits = 0;
    bool valid = false;
    std::uint8_t length = 0;
    char text[kTail] = {};
  };
  std::array<Entry, 1U << kBits> entries_{};
};

PairTailCache& pairTails() {
  static PairTailCache cache;
  return cache;
}

}  // namespace

void appendRanking(TextBuffer& out, const LiteralNames& names, const CodedRanking& ranking) {
  constexpr std::size_t kTail = PairTailCache::kTail;
  constexpr std::size_t kShortTail = 16;
  constexpr std::size_t kLongestName = 23;  // "~p_-9223372036854775808"
  constexpr std::size_t kLongestPair = 1 + kLongestName + kTail;
  constexpr std::size_t kChunk = 1024;  // pairs written between checkpoints
  constexpr std::size_t kSlack = std::max(kTail, LiteralNames::kSlack);
  const LiteralNames localNames = names;  // locals: writes through char* would force reloads
  const RankedCode* const pairs = ranking.data();
  const std::size_t count = ranking.size();
  PairTailCache& cache = pairTails();
  out.append('[');
  std::string_view tail;
  std::uint32_t tailBits = 0;
  for (std::size_t first = 0; first < count; first += kChunk) {
    const std::size_t last = std::min(count, first + kChunk);
    char* const start = out.room((last - first) * kLongestPair + kSlack);
    char* p = start;
    for (std::size_t i = first; i < last; ++i) {
      const auto bits = std::bit_cast<std::uint32_t>(pairs[i].score);
      if (tail.empty() || bits != tailBits) {  // rankings come in runs of equal scores
        tail = cache.tail(pairs[i].score);
        tailBits = bits;
      }
      *p++ = '(';
      p += localNames.copyTo(p, pairs[i].code);
      if (tail.size() <= kShortTail) {  // nearly always: one 16-byte copy instead of three
        std::memcpy(p, tail.data(), kShortTail);
      } else {
        std::memcpy(p, tail.data(), kTail);
      }
      p += tail.size();
    }
    if (last == count) --p;  // no comma after the last pair
    out.advance(static_cast<std::size_t>(p - start));
    out.checkpoint();
  }
  out.append(']');
}

void appendRanking(TextBuffer& out, const Ranking& ranking) {
  out.append('[');
  const char* separator = "";
  for (const ScoredLiteral& pair : ranking) {
    out.append(separator);
    separator = ",";
    out.append('(');
    appendText(out, pair.literal);
    out.append(',');
    const std::string_view tail = pairTails().tail(pair.score);
    out.append(tail.substr(1, tail.size() - 3));
    out.append(')');
    out.checkpoint();
  }
  out.append(']');
}

namespace {

// The block down to the clause set's text.
void appendHeading(TextBuffer& out, std::int64_t nodesVisited, SolverMode mode, std::int64_t decisionLevel,
                   const Valuation& model) {
  out.append("Nodes visited: ");
  appendInteger(out, nodesVisited);
  out.append(mode == SolverMode::Propagating ? "\nLast literal has been propagated.\n"
                                             : "\nLast literal (if any) has been decided.\n");
  out.append("Decision level: ");
  appendInteger(out, decisionLevel);
  out.append("\nCandidate model:\n");
  appendText(out, model);
  out.append("\nClauses: \n");
}

void appendRankings(TextBuffer& out, const LiteralNames& names, const Rankings& rankings) {
  out.append("Ranking MOM's like:\n");
  appendRanking(out, names, rankings.moms);
  out.append("\nRanking DLIS like:\n");
  appendRanking(out, names, rankings.dlis);
  const float a = alpha;
  out.append("\nMixed (");
  out.append(twoDecimalText(a));
  out.append("*MOMS +");
  out.append(twoDecimalText(1.0F - a));
  out.append("*DLIS) ranking :\n");
  appendRanking(out, names, rankings.mixed);
  out.append('\n');
}

constexpr std::string_view kModelFound = "Model found\n";
constexpr std::string_view kConflictFound = "Conflict found\n";

}  // namespace

void prettyPrint1(TextBuffer& out, const SolverState& state) {
  appendHeading(out, state.nodesVisited, state.mode, state.decisionLevel, state.model);
  const Clauses& s = state.clauses;
  // The clauses are copied out once, and the rankings come from the same
  // copy as the text (a root still as read has none: it ranks on its own).
  static std::vector<LiteralCode> clauses;
  clauses.clear();
  appendText(out, s, clauses);
  out.append('\n');
  if (s.empty()) {
    out.append(kModelFound);
  } else if (containsEmpty(s)) {
    out.append(kConflictFound);
  } else {
    if (!clauses.empty()) state.rankFrom(clauses);
    appendRankings(out, s.literalNames(), state.rankings());
  }
}

std::string prettyPrint1(const SolverState& state) {
  TextBuffer buffer;
  prettyPrint1(buffer, state);
  return buffer.take();
}

}  // namespace tolvane
