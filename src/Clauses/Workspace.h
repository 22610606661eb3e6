// The storage behind a family of clause sets, private to Clauses: the table
// of variables, the root's literals, the live lists and the version tree
// whose diffs move those lists from one set of the family to another.
// ClauseSet.h says what a family promises; this file holds how it keeps it.
#pragma once

#include <cassert>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Clauses/ClauseSet.h"

namespace tolvane::detail {

constexpr std::uint32_t kNone = 0xFFFFFFFFU;
// Positions, clause indices and list heads share 32-bit links.
constexpr std::uint64_t kMaxNodes = kNone - 1;

/// Variable number -> dense index, indices given in order of first
/// occurrence: a direct table for the numbers 1 to kDirectLimit that DIMACS
/// files use, grown to the largest one met; open addressing for all others.
class VariableTable {
 public:
  /// The index of `number`, which becomes the next index when it is new.
  /// Throws FatalError past 2^31 variables.
  std::uint32_t indexOf(std::int64_t number);
  /// The index of `number`, or kNone when it has none.
  std::uint32_t find(std::int64_t number) const;
  /// The variable of `index`, which must be below size().
  Variable at(std::uint32_t index) const {
    assert(index < variables_.size());
    return variables_[index];
  }
  std::size_t size() const { return variables_.size(); }
  /// The variables, by index.
  std::span<const Variable> all() const { return variables_; }

 private:
  static constexpr std::int64_t kDirectLimit = std::int64_t{1} << 22;
  std::uint32_t add(std::int64_t number);
  void growHash();
  std::size_t slotOf(std::uint64_t key) const;  // holding key, or the empty slot where it goes

  std::vector<Variable> variables_;
  std::vector<std::uint32_t> directIndex_;
  std::vector<std::uint64_t> hashKeys_;
  std::vector<std::uint32_t> hashValues_;  // kNone marks an empty slot
  std::size_t hashUsed_ = 0;
};

struct Version;

struct Workspace {
  VariableTable variables;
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
  // What a derivation reads: whether a clause or literal position is live in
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

  std::uint32_t clauseCount() const { return static_cast<std::uint32_t>(clauseStart.size() - 1); }

  // Production: what RootBuilder appends, literals as read.
  void addRawLiteral(std::int64_t number, bool negative) {
    checkRoom();
    rawNumbers.push_back(number);
    rawNegative.push_back(negative ? 1 : 0);
  }
  void endRawClause() {
    checkRoom();
    clauseStart.push_back(static_cast<std::uint32_t>(rawNumbers.size()));
  }
  /// Runs the producer once; rethrows its failure at every later call.
  void produce();
  /// Turns the literals as read into codes, once.
  void encode();
  /// The literal texts, built on first use.
  LiteralNames names();

  /// What a walk reads of the version shown; valid until the next move.
  ClauseLists lists() const {
    if (!linked) return {codes.data(), clauseStart.data(), nullptr, nullptr, nullptr, 0, clauseCount()};
    return {codes.data(),   clauseStart.data(), clauseNext.data(),
            litNext.data(), liveLength.data(),  static_cast<std::uint32_t>(codes.size()),
            clauseCount()};
  }
  /// Writes the clauses shown at `out`, each as its length, then its codes;
  /// returns the end of what it wrote.
  LiteralCode* copyClauses(LiteralCode* out) const;
  /// The variable indices of the clauses shown, in order of first occurrence.
  std::vector<std::uint32_t> firstOccurrences();

  /// Unlinks from the version shown the clauses holding `satisfied` and the
  /// occurrences of its opposite, recording them in `child`, which then is the
  /// version shown. Returns the number of literals in the clauses dropped.
  std::size_t makeTrue(LiteralCode satisfied, Version& child);
  /// Makes the live structure show `target`.
  void moveTo(const Version* target);
  /// Relinks what `v` unlinked from its parent.
  void undo(const Version& v);

 private:
  void checkRoom() const {
    if (rawNumbers.size() + clauseStart.size() >= kMaxNodes) failTooLarge();
  }
  [[noreturn]] static void failTooLarge();
  void link();
  void redo(const Version& v);
  void dropClause(std::uint32_t c);
  void removeLiteral(std::uint32_t p, std::uint32_t c);
  std::uint32_t nextStamp();
};

/// One set of a family: what it unlinked from its parent, and its counts.
struct Version {
  std::shared_ptr<Workspace> ws;
  std::shared_ptr<const Version> parent;
  const Version* parentRaw = nullptr;  // stays valid while `parent` is released
  std::uint32_t depth = 0;
  std::uint32_t clauseCount = 0;       // clauses live in this version
  std::uint32_t literalCount = 0;      // literal occurrences live in this version
  bool hasEmpty = false;               // some live clause is empty
  std::vector<std::uint32_t> dropped;  // clauses unlinked, in order
  // Literal occurrences unlinked, in order, as (position, clause).
  std::vector<std::pair<std::uint32_t, std::uint32_t>> removed;
  ~Version();
};

}  // namespace tolvane::detail
