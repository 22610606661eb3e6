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
#pragma once

#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Clauses/Values.h"

namespace tolvane {

/// A literal of a family in dense form: 2 * variable index + 1 if negative.
/// Variable indices count the root's variables in order of first occurrence.
using LiteralCode = std::uint32_t;
constexpr LiteralCode oppositeCode(LiteralCode c) { return c ^ 1U; }
constexpr std::uint32_t variableIndexOf(LiteralCode c) { return c >> 1; }
constexpr bool isNegativeCode(LiteralCode c) { return (c & 1U) != 0; }

namespace detail {
struct Workspace;
struct Version;
}  // namespace detail

/// The texts of a family's literals, "p_3" and "~p_3", laid out so that
/// copying kSlack bytes from the start of any of them stays in bounds. Each
/// variable has a 16-byte slot holding "~p_N" and, in its last byte, the
/// length; a name too long for it (numbers of 12 or more digits) lives in a
/// separate block, the slot holding its offset and kLongName.
class LiteralNames {
 public:
  static constexpr std::size_t kSlack = 32;
  static constexpr std::size_t kSlotSize = 16;
  static constexpr unsigned char kLongName = 0xFF;
  LiteralNames(const char* slots, const char* longNames) : slots_(slots), longNames_(longNames) {}
  /// Writes the text of `code` at `p` with fixed-size copies, which may
  /// write up to kSlack bytes, and returns its length.
  std::size_t copyTo(char* p, LiteralCode code) const {
    const char* slot = slots_ + std::size_t{variableIndexOf(code)} * kSlotSize;
    const std::size_t skip = isNegativeCode(code) ? 0 : 1;  // the '~'
    const auto last = static_cast<unsigned char>(slot[kSlotSize - 1]);
    if (last != kLongName) {
      std::memcpy(p, slot + skip, kSlotSize);
      return last - skip;
    }
    std::uint64_t offset = 0;
    std::memcpy(&offset, slot, sizeof offset);
    std::memcpy(p, longNames_ + offset + skip, kSlack);
    return static_cast<unsigned char>(slot[8]) - skip;
  }

 private:
  const char* slots_;
  const char* longNames_;
};

/// Collects a root's clauses, in order; used by producers and by SetOf.
class RootBuilder {
 public:
  explicit RootBuilder(detail::Workspace& ws) : ws_(ws) {}
  /// Appends a literal to the clause being built.
  void addLiteral(Literal l);
  void addLiteral(std::int64_t number, bool negative);
  /// Ends the clause being built (possibly empty).
  void endClause();

 private:
  detail::Workspace& ws_;
};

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

  /// Calls f(ClauseView) for each clause, in order. A ClauseView lists the
  /// literal codes of one clause; it and the family's workspace must not be
  /// used by anything else during the walk.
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
  bool holdsLiteralsAsRead() const { return rawRoot() != nullptr; }

  /// The decoding table of the family's literal codes.
  std::size_t variableCount() const;
  Variable variableAt(std::uint32_t index) const;
  Literal literalOf(LiteralCode code) const;
  /// The code of `l` in this family, or -1 when its variable is not in the root.
  std::int64_t codeOf(Literal l) const;
  /// The texts of the family's literals (built on first use, kept with the family).
  LiteralNames literalNames() const;

  /// True when some clause is empty (constant time).
  bool hasEmptyClause() const;

  friend bool operator==(const Clauses& a, const Clauses& b);
  friend Clauses setLitTrue(const Clauses& s, Literal l);
  friend std::vector<std::uint32_t> varIndices(const Clauses& s);

 private:
  explicit Clauses(std::shared_ptr<const detail::Version> v) : version_(std::move(v)) {}
  detail::Workspace& ready() const;   // produced, encoded, showing this version
  detail::Workspace& loaded() const;  // produced, showing this version
  const detail::Workspace* rawRoot() const;
  std::shared_ptr<const detail::Version> version_;
};

/// Builds a set from its clauses, in order.
Clauses SetOf(const std::vector<Clause>& clauses);
/// True when some clause of `s` is empty.
bool containsEmpty(const Clauses& s);
/// `s` with every clause containing `l` dropped and every occurrence of the
/// opposite of `l` removed from the others.
Clauses setLitTrue(const Clauses& s, Literal l);
/// setLitTrue(s, opposite(l)).
Clauses setLitFalse(const Clauses& s, Literal l);
/// Appends the clauses of `s` to `out`, each as its length, then its
/// literal codes: a flat copy that no longer needs the family's workspace.
void appendCodes(const Clauses& s, std::vector<LiteralCode>& out);
/// The distinct variables of `s`, in order of first occurrence.
std::vector<Variable> vars(const Clauses& s);
/// The dense indices of vars(s), in the same order.
std::vector<std::uint32_t> varIndices(const Clauses& s);

// ---------------------------------------------------------------------------
// Workspace internals, exposed for the inline walk.

namespace detail {

constexpr std::uint32_t kNone = 0xFFFFFFFFU;

struct Workspace {
  // Decoding table: variable index -> variable, in first-occurrence order.
  std::vector<Variable> variables;
  // Root clauses: clause c holds codes[clauseStart[c] .. clauseStart[c + 1]).
  // Until the first use that needs codes, the literals are kept as read, in
  // rawNumbers and rawNegative, and codes is empty.
  std::vector<LiteralCode> codes;
  std::vector<std::uint32_t> clauseStart{0};
  std::vector<std::int64_t> rawNumbers;
  std::vector<std::uint8_t> rawNegative;
  bool isEncoded = true;

  // Live structure, allocated at the first derivation. Literal position p has
  // links litNext/litPrev; clause c's list head is the node codes.size() + c.
  // The clause list's head is the node clauseCount().
  bool linked = false;
  std::vector<std::uint32_t> litNext, litPrev;
  std::vector<std::uint32_t> clauseNext, clausePrev;
  std::vector<std::uint32_t> liveLength;
  // What setLitTrue reads: whether a clause or literal position is live in
  // the version shown, the clause of each position, and the positions of
  // each code (occurrences[occurrenceStart[code] .. occurrenceStart[code + 1])).
  std::vector<std::uint8_t> clauseLive, literalLive;
  std::vector<std::uint32_t> clauseOfPosition;
  std::vector<std::uint32_t> occurrenceStart, occurrences;

  const Version* current = nullptr;  // the version the live structure shows

  // Lazy production.
  std::function<void(RootBuilder&)> producer;
  std::exception_ptr failure;
  bool isProduced = true;
  bool rootHasEmpty = false;

  // Literal texts, as LiteralNames reads them; built on first use.
  std::string nameSlots;
  std::string longNames;
  bool namesBuilt = false;

  // Scratch for first-occurrence walks: stamp per variable index.
  std::vector<std::uint32_t> seenStamp;
  std::uint32_t stamp = 0;

  // Variable number -> index (built while producing): a direct table for the
  // numbers 1 to kDirectLimit that DIMACS files use, grown to the largest
  // one met; open addressing for all others.
  static constexpr std::int64_t kDirectLimit = std::int64_t{1} << 22;
  std::vector<std::uint32_t> directIndex;
  std::vector<std::uint64_t> hashKeys;
  std::vector<std::uint32_t> hashValues;
  std::size_t hashUsed = 0;

  std::uint32_t clauseCount() const { return static_cast<std::uint32_t>(clauseStart.size() - 1); }
  void produce();
  void encode();
  void link();
  void buildNames();
  void moveTo(const Version* target);
  void undo(const Version& v);
  void dropClause(std::uint32_t c);
  void removeLiteral(std::uint32_t p, std::uint32_t c);
  void redo(const Version& v);
  std::uint32_t indexOf(std::int64_t number);
  std::uint32_t find(std::int64_t number) const;  // kNone when absent
  std::uint32_t addVariable(std::int64_t number);
  std::uint32_t nextStamp();
};

struct Version {
  std::shared_ptr<Workspace> ws;
  std::shared_ptr<const Version> parent;
  const Version* parentRaw = nullptr;  // stays valid while `parent` is released
  std::uint32_t depth = 0;
  std::uint32_t clauseCount = 0;  // clauses live in this version
  std::uint32_t literalCount = 0;  // literal occurrences live in this version
  bool hasEmpty = false;          // some live clause is empty
  std::vector<std::uint32_t> dropped;  // clauses unlinked, in order
  std::vector<std::pair<std::uint32_t, std::uint32_t>> removed;  // (position, clause)
  ~Version();
};

}  // namespace detail

/// The literal codes of one clause of a set, in order.
class ClauseView {
 public:
  class iterator {
   public:
    iterator(const detail::Workspace* ws, std::uint32_t pos) : ws_(ws), pos_(pos) {}
    LiteralCode operator*() const { return ws_->codes[pos_]; }
    iterator& operator++() {
      pos_ = ws_->linked ? ws_->litNext[pos_] : pos_ + 1;
      return *this;
    }
    bool operator==(const iterator& o) const { return pos_ == o.pos_; }

   private:
    const detail::Workspace* ws_;
    std::uint32_t pos_;
  };
  ClauseView(const detail::Workspace* ws, std::uint32_t clause) : ws_(ws), clause_(clause) {}
  iterator begin() const {
    if (!ws_->linked) return iterator(ws_, ws_->clauseStart[clause_]);
    return iterator(ws_, ws_->litNext[head()]);
  }
  iterator end() const {
    if (!ws_->linked) return iterator(ws_, ws_->clauseStart[clause_ + 1]);
    return iterator(ws_, head());
  }
  std::uint32_t size() const {
    return ws_->linked ? ws_->liveLength[clause_]
                       : ws_->clauseStart[clause_ + 1] - ws_->clauseStart[clause_];
  }
  bool empty() const { return size() == 0; }
  /// The clause's index in its root (stable across versions).
  std::uint32_t rootIndex() const { return clause_; }

 private:
  std::uint32_t head() const { return static_cast<std::uint32_t>(ws_->codes.size()) + clause_; }
  const detail::Workspace* ws_;
  std::uint32_t clause_;
};

template <class F>
bool Clauses::forEachRawClause(F&& f) const {
  const detail::Workspace* ws = rawRoot();
  if (ws == nullptr) return false;
  for (std::uint32_t c = 0; c < ws->clauseCount(); ++c) {
    const std::size_t start = ws->clauseStart[c];
    const std::size_t length = ws->clauseStart[c + 1] - start;
    f(std::span<const std::int64_t>(ws->rawNumbers.data() + start, length),
      std::span<const std::uint8_t>(ws->rawNegative.data() + start, length));
  }
  return true;
}

template <class F>
void Clauses::forEachClause(F&& f) const {
  const detail::Workspace& ws = ready();
  if (!ws.linked) {
    for (std::uint32_t c = 0; c < ws.clauseCount(); ++c) f(ClauseView(&ws, c));
    return;
  }
  const std::uint32_t head = ws.clauseCount();
  for (std::uint32_t c = ws.clauseNext[head]; c != head; c = ws.clauseNext[c]) f(ClauseView(&ws, c));
}

}  // namespace tolvane
