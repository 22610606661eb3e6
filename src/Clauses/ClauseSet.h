// The clause set `Clauses`: an immutable value with cheap derivation.
//
// All sets derived from one root (by setLitTrue / setLitFalse) form a family
// that shares one workspace: the root's literals stored once, plus doubly
// linked lists of the live clauses and of the live literals of each clause.
// A derived set is a version that records only what it unlinked from its
// parent (the clauses it dropped, the literal occurrences it removed), and
// making it visits only the occurrences of the literal set and of its
// opposite, listed per literal for the whole family. The workspace always
// shows exactly one version; reading another one first moves the workspace
// there by undoing and redoing diffs along the version tree.
// A depth-first search reads the sets in stack order, so each move costs what
// the step cost to make, and the memory of all live versions on a path is
// bounded by the root's size plus the path's length.
//
// A root's clauses may be produced lazily: the producer runs the first time
// anything reads the set (or a set derived from it), exactly once. A root
// keeps its literals as read (variable numbers and signs) until something
// needs them in dense form; printing does not, so a run that stops at its
// root never pays for the table of variables.
//
// The workspace itself is private to this module (Workspace.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "Clauses/Values.h"

namespace tolvane {

/// A literal of a family in dense form: 2 * variable index + 1 if negative.
/// Variable indices count the root's variables in order of first occurrence.
using LiteralCode = std::uint32_t;
constexpr LiteralCode oppositeCode(LiteralCode c) { return c ^ 1U; }
constexpr std::uint32_t variableIndexOf(LiteralCode c) { return c >> 1; }
constexpr bool isNegativeCode(LiteralCode c) { return (c & 1U) != 0; }

class LiteralNames;  // the texts of a family's literals (Text.h)

namespace detail {
struct Workspace;
struct Version;
struct ClauseLists;
struct RawClauses;
}  // namespace detail

/// The literal codes of one clause of a set, in order. It reads the family's
/// storage in place, so it is valid only during the walk that gave it.
class ClauseView {
 public:
  class iterator {
   public:
    LiteralCode operator*() const;
    iterator& operator++();
    bool operator==(const iterator& o) const { return position_ == o.position_; }

   private:
    friend class ClauseView;
    iterator(const detail::ClauseLists* lists, std::uint32_t position) : lists_(lists), position_(position) {}
    const detail::ClauseLists* lists_;
    std::uint32_t position_;
  };
  iterator begin() const;
  iterator end() const;
  std::uint32_t size() const;
  bool empty() const { return size() == 0; }

 private:
  friend struct detail::ClauseLists;
  ClauseView(const detail::ClauseLists* lists, std::uint32_t clause) : lists_(lists), clause_(clause) {}
  std::uint32_t head() const;
  const detail::ClauseLists* lists_;
  std::uint32_t clause_;
};

/// Collects a root's clauses, in order; used by producers and by SetOf.
class RootBuilder {
 public:
  explicit RootBuilder(detail::Workspace& ws) : ws_(ws) {}
  /// Appends a literal to the clause being built. Throws FatalError when the
  /// root would pass 4294967293 literals and clauses together.
  void addLiteral(Literal l);
  void addLiteral(std::int64_t number, bool negative);
  /// Ends the clause being built (possibly empty); fails as addLiteral does.
  void endClause();

 private:
  detail::Workspace& ws_;
};

/// A set of clauses, in order, repetitions kept; a value (see above).
class Clauses {
 public:
  /// The set of no clauses.
  Clauses();
  /// A root whose clauses `producer` appends (ending each clause) when the set
  /// is first read. Any exception the producer throws surfaces at that read,
  /// and again at every later read.
  static Clauses produced(std::function<void(RootBuilder&)> producer);

  /// The number of clauses.
  std::size_t size() const;
  /// The number of literal occurrences, over all clauses (constant time).
  std::size_t literalCount() const;
  bool empty() const { return size() == 0; }
  /// The clauses, in order (a copy).
  std::vector<Clause> clauses() const;

  /// Calls f(ClauseView) for each clause, in order. During the walk f may
  /// read this set, but not another set of its family, and may derive none.
  template <class F>
  void forEachClause(F&& f) const;

  /// Calls f(numbers, negatives), two spans of one clause's variable numbers
  /// and signs, for each clause, when the set is a root still holding its
  /// literals as read (nothing has derived, ranked or looked up codes in it
  /// yet), and returns true; returns false without calling f otherwise.
  /// Printing a root needs no codes, and for a large formula building them
  /// costs more than reading it.
  template <class F>
  bool forEachRawClause(F&& f) const;
  /// True when forEachRawClause would walk the clauses.
  bool holdsLiteralsAsRead() const;

  /// The number of variables in the family's root: its codes are below twice that.
  std::size_t variableCount() const;
  /// The literal of a code of this family.
  Literal literalOf(LiteralCode code) const;
  /// The code of `l` in this family, or -1 when its variable is not in the root.
  std::int64_t codeOf(Literal l) const;
  /// The texts of the family's literals (built on first use, kept with the family).
  LiteralNames literalNames() const;

  friend bool operator==(const Clauses& a, const Clauses& b);
  friend bool containsEmpty(const Clauses& s);
  friend Clauses setLitTrue(const Clauses& s, Literal l);
  friend void appendCodes(const Clauses& s, std::vector<LiteralCode>& out);
  friend std::vector<Variable> vars(const Clauses& s);

 private:
  explicit Clauses(std::shared_ptr<const detail::Version> v) : version_(std::move(v)) {}
  detail::Workspace& ready() const;       // produced, encoded, showing this version
  detail::Workspace& loaded() const;      // produced, showing this version
  detail::ClauseLists lists() const;      // what forEachClause reads
  detail::RawClauses rawClauses() const;  // what forEachRawClause reads
  std::shared_ptr<const detail::Version> version_;
};

/// Builds a set from its clauses, in order.
Clauses SetOf(const std::vector<Clause>& clauses);
/// True when some clause of `s` is empty (constant time).
bool containsEmpty(const Clauses& s);
/// `s` with every clause containing `l` dropped and every occurrence of the
/// opposite of `l` removed from the others.
Clauses setLitTrue(const Clauses& s, Literal l);
/// setLitTrue(s, opposite(l)).
Clauses setLitFalse(const Clauses& s, Literal l);
/// Appends the clauses of `s` to `out`, each as its length, then its
/// literal codes: one flat copy that the printer lays out the clause text
/// from and the rankings are made from.
void appendCodes(const Clauses& s, std::vector<LiteralCode>& out);
/// The distinct variables of `s`, in order of first occurrence.
std::vector<Variable> vars(const Clauses& s);

// ---------------------------------------------------------------------------
// The walks are inline: a search walks every clause of every state, and
// printing a large root walks every clause once; an opaque call per clause
// would cost more than the walk, and would keep the compiler from ending
// early a walk whose remaining steps do nothing.

namespace detail {

/// What a walk reads of the set a workspace shows: the root's clauses and,
/// once the family has derived sets, the live lists (null before).
struct ClauseLists {
  const LiteralCode* codes;
  const std::uint32_t* clauseStart;  // clause c's codes start at clauseStart[c]
  const std::uint32_t* clauseNext;   // the live clauses, from and back to the head `count`
  const std::uint32_t* literalNext;  // clause c's live positions, from and back to `base + c`
  const std::uint32_t* liveLength;
  std::uint32_t base;
  std::uint32_t count;

  template <class F>
  void forEach(F&& f) const {
    if (clauseNext == nullptr) {
      for (std::uint32_t c = 0; c < count; ++c) f(ClauseView(this, c));
      return;
    }
    for (std::uint32_t c = clauseNext[count]; c != count; c = clauseNext[c]) f(ClauseView(this, c));
  }
};

/// What the walk of a root's literals as read reads; null arrays once the
/// family has codes.
struct RawClauses {
  const std::int64_t* numbers;
  const std::uint8_t* negatives;
  const std::uint32_t* clauseStart;  // clause c's literals start at clauseStart[c]
  std::uint32_t count;
};

}  // namespace detail

inline LiteralCode ClauseView::iterator::operator*() const { return lists_->codes[position_]; }
inline ClauseView::iterator& ClauseView::iterator::operator++() {
  position_ = lists_->literalNext != nullptr ? lists_->literalNext[position_] : position_ + 1;
  return *this;
}
inline std::uint32_t ClauseView::head() const { return lists_->base + clause_; }
inline ClauseView::iterator ClauseView::begin() const {
  if (lists_->literalNext == nullptr) return iterator(lists_, lists_->clauseStart[clause_]);
  return iterator(lists_, lists_->literalNext[head()]);
}
inline ClauseView::iterator ClauseView::end() const {
  if (lists_->literalNext == nullptr) return iterator(lists_, lists_->clauseStart[clause_ + 1]);
  return iterator(lists_, head());
}
inline std::uint32_t ClauseView::size() const {
  return lists_->literalNext != nullptr ? lists_->liveLength[clause_]
                                        : lists_->clauseStart[clause_ + 1] - lists_->clauseStart[clause_];
}

template <class F>
void Clauses::forEachClause(F&& f) const {
  const detail::ClauseLists walked = lists();
  walked.forEach(f);
}

template <class F>
bool Clauses::forEachRawClause(F&& f) const {
  const detail::RawClauses raw = rawClauses();
  if (raw.numbers == nullptr) return false;
  for (std::uint32_t c = 0; c < raw.count; ++c) {
    const std::size_t start = raw.clauseStart[c];
    const std::size_t length = raw.clauseStart[c + 1] - start;
    f(std::span<const std::int64_t>(raw.numbers + start, length),
      std::span<const std::uint8_t>(raw.negatives + start, length));
  }
  return true;
}

}  // namespace tolvane
