#include "DPLLSolver/Printout.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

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
    // The 32-bit product wraps and its top 12 bits pick the slot: 0.5 has bits 0x3F000000, the
    // product is 0x8F000000 and the slot 0x8F0.
    Entry& e = entries_[(bits * 0x9E3779B1U) >> (32 - kBits)];
    if (!e.valid || e.bits != bits) {
      e.text[0] = ',';
      const std::size_t n = writeScoreText(e.text + 1, score);
      std::memcpy(e.text + 1 + n, "),", 2);
      e.bits = bits;
      // For 0.5, n is 3 and the stored text ",0.5)," has length 6.
      e.length = static_cast<std::uint8_t>(n + 3);
      e.valid = true;
    }
    return {e.text, e.length};
  }

 private:
  static constexpr int kBits = 12;
  struct Entry {
    std::uint32_t bits = 0;
    // Needed because bits == 0 is a real key, the score 0.
    bool valid = false;
    std::uint8_t length = 0;
    char text[kTail] = {};
  };
  std::array<Entry, 1U << kBits> entries_{};
};

// Appends a ranking list of the family of `names`, the pairs' tails from `cache`.
void appendRanking(TextBuffer& out, PairTailCache& cache, const LiteralNames& names, const CodedRanking& ranking) {
  constexpr std::size_t kTail = PairTailCache::kTail;
  constexpr std::size_t kShortTail = 16;
  constexpr std::size_t kLongestPair = 1 + kLongestLiteralText + kTail;
  constexpr std::size_t kChunk = 1024;  // pairs written between checkpoints
  constexpr std::size_t kSlack = std::max(kTail, LiteralNames::kSlack);
  const LiteralNames localNames = names;  // locals: writes through char* would force reloads
  const RankedCode* const pairs = ranking.data();
  const std::size_t count = ranking.size();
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

// The block down to the clause set's text.
void appendHeading(TextBuffer& out, ValuationTexts& valuations, const SolverState& state) {
  out.append("Nodes visited: ");
  appendInteger(out, state.nodesVisited);
  out.append(state.mode == SolverMode::Propagating ? "\nLast literal has been propagated.\n"
                                                   : "\nLast literal (if any) has been decided.\n");
  out.append("Decision level: ");
  appendInteger(out, state.decisionLevel);
  out.append("\nCandidate model:\n");
  valuations.append(out, state.model);
  out.append("\nClauses: \n");
}

void appendRankings(TextBuffer& out, PairTailCache& tails, const LiteralNames& names, const Rankings& rankings) {
  out.append("Ranking MOM's like:\n");
  appendRanking(out, tails, names, rankings.moms);
  out.append("\nRanking DLIS like:\n");
  appendRanking(out, tails, names, rankings.dlis);
  const float a = alpha;
  out.append("\nMixed (");
  out.append(twoDecimalText(a));
  out.append("*MOMS +");
  out.append(twoDecimalText(1.0F - a));
  out.append("*DLIS) ranking :\n");
  appendRanking(out, tails, names, rankings.mixed);
  out.append('\n');
}

constexpr std::string_view kModelFound = "Model found\n";
constexpr std::string_view kConflictFound = "Conflict found\n";

}  // namespace

void appendRanking(TextBuffer& out, const Ranking& ranking) {
  out.append('[');
  const char* separator = "";
  for (const ScoredLiteral& pair : ranking) {
    out.append(separator);
    separator = ",";
    out.append('(');
    appendText(out, pair.literal);
    out.append(',');
    char score[kLongestScoreText];
    out.append(std::string_view(score, writeScoreText(score, pair.score)));
    out.append(')');
    out.checkpoint();
  }
  out.append(']');
}

struct BlockPrinter::Work {
  std::vector<LiteralCode> clauses;  // the copy of the clauses of the state being printed
  Ranker ranker;
  PairTailCache tails;
  ValuationTexts valuations;
};

BlockPrinter::BlockPrinter() : work_(std::make_unique<Work>()) {}
BlockPrinter::~BlockPrinter() = default;

void BlockPrinter::print(TextBuffer& out, const SolverState& state) {
  Work& w = *work_;
  const Clauses& s = state.clauses;
  appendHeading(out, w.valuations, state);
  // The bracket goes out before anything reads the set: a root may be read
  // only now, and a fault in it ends the block right after the bracket.
  out.append("[\n\t");
  const bool ranked = !s.empty() && !containsEmpty(s);
  // A root still holding its literals as read and shown without rankings
  // prints from those literals: it never needs codes.
  const bool raw = !ranked && s.holdsLiteralsAsRead();
  w.clauses.clear();
  if (!raw) appendCodes(s, w.clauses);
  if (ranked) state.rankWith(w.ranker, w.clauses);
  if (raw) {
    appendRawClauseList(out, s);
  } else {
    appendClauseList(out, s.literalNames(), w.clauses);
  }
  out.append("\n]\n");
  if (s.empty()) {
    out.append(kModelFound);
  } else if (!ranked) {
    out.append(kConflictFound);
  } else {
    appendRankings(out, w.tails, s.literalNames(), state.rankings());
  }
}

std::string prettyPrint1(const SolverState& state) {
  TextBuffer buffer;
  BlockPrinter().print(buffer, state);
  return buffer.take();
}

}  // namespace tolvane
