/*
 * Numbers the variables of a formula and keeps its clause set in flat arrays that a search edits
 * in place instead of copying per step. The root comes from a producer run at most once; encode
 * then turns its raw literals into codes, which link, copyClauses and the name texts rely on.
 * makeTrue unlinks what one assignment changes and logs it in a child Version. undo and redo
 * replay these logs, so moveTo can take the shared lists from one Version to another. The lists
 * show one Version at a time, `current`, and makeTrue must start from the parent of the child it
 * fills.
 */
#include "Clauses/Workspace.h"

#include <algorithm>

#include "Clauses/FatalError.h"
#include "Clauses/Text.h"

namespace tolvane::detail {

namespace {

// The low bits of the product depend only on the low bits of the key, so slotOf shifts them away
// before masking.
std::uint64_t hashNumber(std::uint64_t key) { return key * 0x9E3779B97F4A7C15ULL; }

// The node keeps its own two links, which is what lets relinkNode put it back without a search.
void unlinkNode(std::vector<std::uint32_t>& next, std::vector<std::uint32_t>& prev, std::uint32_t n) {
  next[prev[n]] = next[n];
  prev[next[n]] = prev[n];
}

void relinkNode(std::vector<std::uint32_t>& next, std::vector<std::uint32_t>& prev, std::uint32_t n) {
  next[prev[n]] = n;
  prev[next[n]] = n;
}

}  // namespace

// The cap leaves room for the sign bit in a 32-bit code: the last index, 2147483647, gives codes
// 4294967294 and 4294967295.
std::uint32_t VariableTable::add(std::int64_t number) {
  if (variables_.size() >= (std::uint64_t{1} << 31)) throw FatalError("the formula has more than 2147483648 variables");
  variables_.push_back(Var(number));
  return static_cast<std::uint32_t>(variables_.size() - 1);
}

// Returns the slot holding the key or, failing that, the empty slot where it belongs. The mask
// needs a power-of-two capacity, and the probe ends only because growHash keeps empty slots.
std::size_t VariableTable::slotOf(std::uint64_t key) const {
  const std::size_t mask = hashValues_.size() - 1;
  std::size_t slot = hashNumber(key) >> 20 & mask;
  while (hashValues_[slot] != kNone && hashKeys_[slot] != key) slot = (slot + 1) & mask;
  return slot;
}

void VariableTable::growHash() {
  std::vector<std::uint64_t> oldKeys = std::move(hashKeys_);
  std::vector<std::uint32_t> oldValues = std::move(hashValues_);
  const std::size_t capacity = oldValues.empty() ? 1024 : oldValues.size() * 2;
  hashKeys_.assign(capacity, 0);
  hashValues_.assign(capacity, kNone);
  // Slots depend on the mask, so each entry has to be probed for again in the new table.
  for (std::size_t i = 0; i < oldValues.size(); ++i) {
    if (oldValues[i] == kNone) continue;
    const std::size_t slot = slotOf(oldKeys[i]);
    hashKeys_[slot] = oldKeys[i];
    hashValues_[slot] = oldValues[i];
  }
}

std::uint32_t VariableTable::find(std::int64_t number) const {
  if (number > 0 && number <= kDirectLimit)
    return static_cast<std::uint64_t>(number) < directIndex_.size() ? directIndex_[static_cast<std::size_t>(number)]
                                                                    : kNone;
  if (hashValues_.empty()) return kNone;
  return hashValues_[slotOf(static_cast<std::uint64_t>(number))];
}

std::uint32_t VariableTable::indexOf(std::int64_t number) {
  if (number > 0 && number <= kDirectLimit) {
    const auto n = static_cast<std::size_t>(number);
    // Doubling keeps rising numbers from resizing each time: 5 gives 1024 entries, 600 gives 1200.
    // The cap is one past kDirectLimit because the number itself is the subscript.
    if (n >= directIndex_.size())
      directIndex_.resize(std::min<std::size_t>(std::max(2 * n, std::size_t{1024}), kDirectLimit + 1), kNone);
    if (directIndex_[n] == kNone) directIndex_[n] = add(number);
    return directIndex_[n];
  }
  // Must come before slotOf, since growing moves the slots. It also creates the first table, as 0
  // >= 0 holds, and 512 entries in 1024 slots trigger the next doubling.
  if (hashUsed_ * 2 >= hashValues_.size()) growHash();
  const auto key = static_cast<std::uint64_t>(number);
  const std::size_t slot = slotOf(key);
  // Occupancy is told by the value, not the key, so the number 0 is an ordinary key here.
  if (hashValues_[slot] != kNone) return hashValues_[slot];
  const std::uint32_t index = add(number);
  hashKeys_[slot] = key;
  hashValues_[slot] = index;
  ++hashUsed_;
  return index;
}

void Workspace::failTooLarge() { throw FatalError("the formula has more than 4294967293 literals and clauses"); }

void Workspace::produce() {
  // A failed run is remembered, so each later call throws the same exception rather than
  // presenting a half-built root.
  if (failure) std::rethrow_exception(failure);
  if (isProduced) return;
  isProduced = true;
  // Moved to a local so that whatever the producer captured is released when this call ends, even
  // by an exception.
  std::function<void(RootBuilder&)> run = std::move(producer);
  producer = nullptr;
  try {
    RootBuilder builder(*this);
    run(builder);
  } catch (...) {
    failure = std::current_exception();
    throw;
  }
  rootHasEmpty = false;
  for (std::uint32_t c = 0; c < clauseCount(); ++c)
    if (clauseStart[c] == clauseStart[c + 1]) rootHasEmpty = true;
  isEncoded = rawNumbers.empty();
}

void Workspace::encode() {
  if (isEncoded) return;
  codes.reserve(rawNumbers.size());
  // The sign is the lowest bit: variable index 3 gives code 6, or 7 when negated.
  for (std::size_t i = 0; i < rawNumbers.size(); ++i)
    codes.push_back(variables.indexOf(rawNumbers[i]) << 1 | (rawNegative[i] != 0 ? 1U : 0U));
  // Swapping with an empty vector gives the memory back, which clear() would not.
  std::vector<std::int64_t>().swap(rawNumbers);
  std::vector<std::uint8_t>().swap(rawNegative);
  isEncoded = true;
}

LiteralNames Workspace::names() {
  // The layout is made once, so variables added after the first call have no slot in it.
  if (!namesBuilt) {
    LiteralNames::layOut(variables.all(), nameSlots, longNames);
    namesBuilt = true;
  }
  return LiteralNames(nameSlots.data(), longNames.data());
}

std::uint32_t Workspace::nextStamp() {
  const std::size_t count = variables.size();
  if (seenStamp.size() < count) seenStamp.resize(count, 0);
  // Raising the stamp unmarks every variable at once. Zero means never marked, so when the counter
  // wraps, old marks are wiped and counting restarts at 1.
  if (++stamp == 0) {
    std::fill(seenStamp.begin(), seenStamp.end(), 0);
    stamp = 1;
  }
  return stamp;
}

// Writes each clause as its length followed by its codes, so codes 0 and 3 become 2, 0, 3. The
// caller provides the room; the return value is the end of what was written.
LiteralCode* Workspace::copyClauses(LiteralCode* out) const {
  // The hottest copy of a search (every printed state's rankings read it),
  // written on the bare arrays.
  const LiteralCode* const code = codes.data();
  if (!linked) {
    for (std::uint32_t c = 0; c < clauseCount(); ++c) {
      *out++ = clauseStart[c + 1] - clauseStart[c];
      for (std::uint32_t p = clauseStart[c]; p < clauseStart[c + 1]; ++p) *out++ = code[p];
    }
    return out;
  }
  const std::uint32_t* const nextClause = clauseNext.data();
  const std::uint32_t* const nextLiteral = litNext.data();
  const auto base = static_cast<std::uint32_t>(codes.size());
  const std::uint32_t head = clauseCount();
  for (std::uint32_t c = nextClause[head]; c != head; c = nextClause[c]) {
    *out++ = liveLength[c];
    for (std::uint32_t p = nextLiteral[base + c]; p != base + c; p = nextLiteral[p]) *out++ = code[p];
  }
  return out;
}

std::vector<std::uint32_t> Workspace::firstOccurrences() {
  std::vector<std::uint32_t> out;
  const std::uint32_t now = nextStamp();
  lists().forEach([&](const ClauseView& clause) {
    for (LiteralCode code : clause) {
      const std::uint32_t v = variableIndexOf(code);
      if (seenStamp[v] != now) {
        seenStamp[v] = now;
        out.push_back(v);
      }
    }
  });
  return out;
}

// Each clause's literals form a ring through a head node placed after all literal positions. With
// clauses of 2 and 1 literals the heads are 3 and 4, and the rings are 3-0-1-3 and 4-2-4. An empty
// clause's head points to itself. The clauses form a similar ring, with head `count`.
void Workspace::link() {
  const auto literalCount = static_cast<std::uint32_t>(codes.size());
  const std::uint32_t count = clauseCount();
  litNext.resize(std::size_t{literalCount} + count);
  litPrev.resize(std::size_t{literalCount} + count);
  liveLength.resize(count);
  for (std::uint32_t c = 0; c < count; ++c) {
    const std::uint32_t head = literalCount + c;
    std::uint32_t last = head;
    for (std::uint32_t p = clauseStart[c]; p < clauseStart[c + 1]; ++p) {
      litNext[last] = p;
      litPrev[p] = last;
      last = p;
    }
    litNext[last] = head;
    litPrev[head] = last;
    liveLength[c] = clauseStart[c + 1] - clauseStart[c];
  }
  clauseNext.resize(std::size_t{count} + 1);
  clausePrev.resize(std::size_t{count} + 1);
  for (std::uint32_t c = 0; c <= count; ++c) {
    clauseNext[c] = c == count ? 0 : c + 1;
    clausePrev[c] = c == 0 ? count : c - 1;
  }
  if (count == 0) clauseNext[0] = clausePrev[0] = 0;
  clauseLive.assign(count, 1);
  literalLive.assign(literalCount, 1);
  clauseOfPosition.resize(literalCount);
  for (std::uint32_t c = 0; c < count; ++c)
    std::fill(clauseOfPosition.begin() + clauseStart[c], clauseOfPosition.begin() + clauseStart[c + 1], c);
  // Occurrences grouped by code, each group in position order.
  occurrenceStart.assign(2 * variables.size() + 1, 0);
  // A counting sort. Codes 0, 3, 0 over two variables give starts 0, 2, 2, 2, 3 and occurrences 0,
  // 2, 1, so code 0 owns positions 0 and 2, and code 3 owns position 1.
  for (LiteralCode code : codes) ++occurrenceStart[code + 1];
  for (std::size_t k = 1; k < occurrenceStart.size(); ++k) occurrenceStart[k] += occurrenceStart[k - 1];
  occurrences.resize(literalCount);
  std::vector<std::uint32_t> next(occurrenceStart.begin(), occurrenceStart.end() - 1);
  for (std::uint32_t p = 0; p < literalCount; ++p) occurrences[next[codes[p]]++] = p;
  linked = true;
}

// The clause's literals and liveLength stay as they are, so relinking the clause alone restores
// it.
void Workspace::dropClause(std::uint32_t c) {
  unlinkNode(clauseNext, clausePrev, c);
  clauseLive[c] = 0;
}

void Workspace::removeLiteral(std::uint32_t p, std::uint32_t c) {
  unlinkNode(litNext, litPrev, p);
  literalLive[p] = 0;
  --liveLength[c];
}

// Returns how many live literals the dropped clauses held. A clause repeating the satisfied
// literal is dropped and counted once, since its next occurrence finds it no longer live.
std::size_t Workspace::makeTrue(LiteralCode satisfied, Version& child) {
  if (!linked) link();
  // Only the clauses holding the literal or its opposite change: their
  // occurrences are listed per code, and the live ones are those shown.
  std::size_t droppedLiterals = 0;
  for (std::uint32_t i = occurrenceStart[satisfied]; i < occurrenceStart[satisfied + 1]; ++i) {
    const std::uint32_t p = occurrences[i];
    const std::uint32_t c = clauseOfPosition[p];
    if (clauseLive[c] == 0 || literalLive[p] == 0) continue;
    dropClause(c);
    droppedLiterals += liveLength[c];
    child.dropped.push_back(c);
  }
  const LiteralCode falsified = oppositeCode(satisfied);
  // Runs after the drops, so a clause holding both the literal and its opposite is already gone
  // and gets no entry in `removed`.
  for (std::uint32_t i = occurrenceStart[falsified]; i < occurrenceStart[falsified + 1]; ++i) {
    const std::uint32_t p = occurrences[i];
    const std::uint32_t c = clauseOfPosition[p];
    if (clauseLive[c] == 0 || literalLive[p] == 0) continue;
    removeLiteral(p, c);
    if (liveLength[c] == 0) child.hasEmpty = true;
    child.removed.emplace_back(p, c);
  }
  current = &child;
  return droppedLiterals;
}

// Goes backwards through makeTrue's log, because a node's kept links name the neighbours it had at
// the moment it was taken out.
void Workspace::undo(const Version& v) {
  for (auto it = v.removed.rbegin(); it != v.removed.rend(); ++it) {
    relinkNode(litNext, litPrev, it->first);
    literalLive[it->first] = 1;
    ++liveLength[it->second];
  }
  for (auto it = v.dropped.rbegin(); it != v.dropped.rend(); ++it) {
    relinkNode(clauseNext, clausePrev, *it);
    clauseLive[*it] = 1;
  }
}

void Workspace::redo(const Version& v) {
  for (std::uint32_t c : v.dropped) dropClause(c);
  for (auto [p, c] : v.removed) removeLiteral(p, c);
}

// Undoes up to the nearest common ancestor, then redoes down to the target. From B (child of A) to
// C (sibling of A): undo B, undo A, redo C. Both versions must descend from the same root.
void Workspace::moveTo(const Version* target) {
  if (current == target) return;
  const Version* up = current;
  const Version* down = target;
  std::vector<const Version*> path;
  while (up->depth > down->depth) {
    undo(*up);
    up = up->parentRaw;
  }
  while (down->depth > up->depth) {
    path.push_back(down);
    down = down->parentRaw;
  }
  while (up != down) {
    undo(*up);
    up = up->parentRaw;
    path.push_back(down);
    down = down->parentRaw;
  }
  // The path was collected from the target upwards, so it is replayed in reverse, parents before
  // children.
  for (auto it = path.rbegin(); it != path.rend(); ++it) redo(**it);
  current = target;
}

Version::~Version() {
  // Steps the lists back to the parent while this log still exists; otherwise `current` would
  // dangle.
  if (ws && ws->current == this) {
    ws->undo(*this);
    ws->current = parentRaw;
  }
  // Release an unshared chain of ancestors iteratively; recursive release
  // would use stack proportional to the search depth.
  std::shared_ptr<const Version> p = std::move(parent);
  while (p && p.use_count() == 1) {
    // The grandparent is taken out first, so resetting p destroys one Version without recursing,
    // and the parent that its destructor may step back to is still alive.
    std::shared_ptr<const Version> next = std::move(const_cast<Version&>(*p).parent);
    p.reset();
    p = std::move(next);
  }
}

}  // namespace tolvane::detail
