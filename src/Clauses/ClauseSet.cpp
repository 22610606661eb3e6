#include "Clauses/ClauseSet.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "Clauses/FatalError.h"

namespace tolvane {
namespace detail {

namespace {

// Positions, clause indices and list heads share 32-bit links.
constexpr std::uint64_t kMaxNodes = std::numeric_limits<std::uint32_t>::max() - 1;

std::uint64_t hashNumber(std::int64_t number) {
  return static_cast<std::uint64_t>(number) * 0x9E3779B97F4A7C15ULL;
}

void unlinkNode(std::vector<std::uint32_t>& next, std::vector<std::uint32_t>& prev, std::uint32_t n) {
  next[prev[n]] = next[n];
  prev[next[n]] = prev[n];
}

void relinkNode(std::vector<std::uint32_t>& next, std::vector<std::uint32_t>& prev, std::uint32_t n) {
  next[prev[n]] = n;
  prev[next[n]] = n;
}

}  // namespace

std::uint32_t Workspace::addVariable(std::int64_t number) {
  if (variables.size() >= (std::uint64_t{1} << 31)) throw FatalError("the formula has more than 2147483648 variables");
  variables.push_back(Var(number));
  return static_cast<std::uint32_t>(variables.size() - 1);
}

std::uint32_t Workspace::find(std::int64_t number) const {
  if (number > 0 && number <= kDirectLimit)
    return static_cast<std::uint64_t>(number) < directIndex.size() ? directIndex[static_cast<std::size_t>(number)] : kNone;
  if (hashValues.empty()) return kNone;
  const std::size_t mask = hashValues.size() - 1;
  for (std::size_t slot = hashNumber(number) >> 20 & mask; hashValues[slot] != kNone; slot = (slot + 1) & mask)
    if (hashKeys[slot] == static_cast<std::uint64_t>(number)) return hashValues[slot];
  return kNone;
}

std::uint32_t Workspace::indexOf(std::int64_t number) {
  if (number > 0 && number <= kDirectLimit) {
    const auto n = static_cast<std::size_t>(number);
    if (n >= directIndex.size()) directIndex.resize(std::min<std::size_t>(std::max(2 * n, std::size_t{1024}), kDirectLimit + 1), kNone);
    if (directIndex[n] == kNone) directIndex[n] = addVariable(number);
    return directIndex[n];
  }
  if (hashUsed * 2 >= hashValues.size()) {
    std::vector<std::uint64_t> oldKeys = std::move(hashKeys);
    std::vector<std::uint32_t> oldValues = std::move(hashValues);
    const std::size_t capacity = oldValues.empty() ? 1024 : oldValues.size() * 2;
    hashKeys.assign(capacity, 0);
    hashValues.assign(capacity, kNone);
    const std::size_t mask = capacity - 1;
    for (std::size_t i = 0; i < oldValues.size(); ++i) {
      if (oldValues[i] == kNone) continue;
      std::size_t slot = hashNumber(static_cast<std::int64_t>(oldKeys[i])) >> 20 & mask;
      while (hashValues[slot] != kNone) slot = (slot + 1) & mask;
      hashKeys[slot] = oldKeys[i];
      hashValues[slot] = oldValues[i];
    }
  }
  const std::size_t mask = hashValues.size() - 1;
  std::size_t slot = hashNumber(number) >> 20 & mask;
  while (hashValues[slot] != kNone) {
    if (hashKeys[slot] == static_cast<std::uint64_t>(number)) return hashValues[slot];
    slot = (slot + 1) & mask;
  }
  const std::uint32_t index = addVariable(number);
  hashKeys[slot] = static_cast<std::uint64_t>(number);
  hashValues[slot] = index;
  ++hashUsed;
  return index;
}

std::uint32_t Workspace::nextStamp() {
  if (seenStamp.size() < variables.size()) seenStamp.resize(variables.size(), 0);
  if (++stamp == 0) {
    std::fill(seenStamp.begin(), seenStamp.end(), 0);
    stamp = 1;
  }
  return stamp;
}

void Workspace::produce() {
  if (failure) std::rethrow_exception(failure);
  if (isProduced) return;
  isProduced = true;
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
  for (std::size_t i = 0; i < rawNumbers.size(); ++i)
    codes.push_back(indexOf(rawNumbers[i]) << 1 | (rawNegative[i] != 0 ? 1U : 0U));
  std::vector<std::int64_t>().swap(rawNumbers);
  std::vector<std::uint8_t>().swap(rawNegative);
  isEncoded = true;
}

void Workspace::buildNames() {
  constexpr std::size_t kSlot = LiteralNames::kSlotSize;
  // Two spare slots: copies of kSlack bytes may run past the last name.
  nameSlots.assign((variables.size() + 2) * kSlot, '\0');
  for (std::size_t v = 0; v < variables.size(); ++v) {
    char name[32] = {'~', 'p', '_'};
    const auto end = std::to_chars(name + 3, name + sizeof name, variables[v].number).ptr;
    const auto length = static_cast<std::size_t>(end - name);
    char* slot = nameSlots.data() + v * kSlot;
    if (length < kSlot) {
      std::memcpy(slot, name, length);
      slot[kSlot - 1] = static_cast<char>(length);
    } else {
      const std::uint64_t offset = longNames.size();
      longNames.append(name, length);
      std::memcpy(slot, &offset, sizeof offset);
      slot[8] = static_cast<char>(length);
      slot[kSlot - 1] = static_cast<char>(LiteralNames::kLongName);
    }
  }
  longNames.append(LiteralNames::kSlack, '\0');
  namesBuilt = true;
}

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
  for (LiteralCode code : codes) ++occurrenceStart[code + 1];
  for (std::size_t k = 1; k < occurrenceStart.size(); ++k) occurrenceStart[k] += occurrenceStart[k - 1];
  occurrences.resize(literalCount);
  std::vector<std::uint32_t> next(occurrenceStart.begin(), occurrenceStart.end() - 1);
  for (std::uint32_t p = 0; p < literalCount; ++p) occurrences[next[codes[p]]++] = p;
  linked = true;
}

void Workspace::dropClause(std::uint32_t c) {
  unlinkNode(clauseNext, clausePrev, c);
  clauseLive[c] = 0;
}

void Workspace::removeLiteral(std::uint32_t p, std::uint32_t c) {
  unlinkNode(litNext, litPrev, p);
  literalLive[p] = 0;
  --liveLength[c];
}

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
  for (auto it = path.rbegin(); it != path.rend(); ++it) redo(**it);
  current = target;
}

Version::~Version() {
  if (ws && ws->current == this) {
    ws->undo(*this);
    ws->current = parentRaw;
  }
  // Release an unshared chain of ancestors iteratively; recursive release
  // would use stack proportional to the search depth.
  std::shared_ptr<const Version> p = std::move(parent);
  while (p && p.use_count() == 1) {
    std::shared_ptr<const Version> next = std::move(const_cast<Version&>(*p).parent);
    p.reset();
    p = std::move(next);
  }
}

}  // namespace detail

using detail::kNone;
using detail::Version;
using detail::Workspace;

void RootBuilder::addLiteral(std::int64_t number, bool negative) {
  if (ws_.rawNumbers.size() + ws_.clauseStart.size() >= detail::kMaxNodes)
    throw FatalError("the formula has more than 4294967293 literals and clauses");
  ws_.rawNumbers.push_back(number);
  ws_.rawNegative.push_back(negative ? 1 : 0);
}

void RootBuilder::addLiteral(Literal l) { addLiteral(l.variable.number, l.isNegative()); }

void RootBuilder::endClause() {
  if (ws_.rawNumbers.size() + ws_.clauseStart.size() >= detail::kMaxNodes)
    throw FatalError("the formula has more than 4294967293 literals and clauses");
  ws_.clauseStart.push_back(static_cast<std::uint32_t>(ws_.rawNumbers.size()));
}

namespace {

std::shared_ptr<const Version> newRoot(std::shared_ptr<Workspace> ws) {
  auto root = std::make_shared<Version>();
  root->ws = ws;
  ws->current = root.get();
  return root;
}

}  // namespace

Clauses::Clauses() {
  static const std::shared_ptr<const Version> kNoClauses = newRoot(std::make_shared<Workspace>());
  version_ = kNoClauses;
}

Clauses Clauses::produced(std::function<void(RootBuilder&)> producer) {
  auto ws = std::make_shared<Workspace>();
  ws->producer = std::move(producer);
  ws->isProduced = false;
  return Clauses(newRoot(std::move(ws)));
}

Workspace& Clauses::loaded() const {
  Workspace& ws = *version_->ws;
  ws.produce();
  ws.moveTo(version_.get());
  return ws;
}

Workspace& Clauses::ready() const {
  Workspace& ws = loaded();
  ws.encode();
  return ws;
}

const Workspace* Clauses::rawRoot() const {
  const Workspace& ws = loaded();
  return ws.isEncoded ? nullptr : &ws;
}

std::size_t Clauses::size() const {
  const Workspace& ws = loaded();
  return version_->depth == 0 ? ws.clauseCount() : version_->clauseCount;
}

std::size_t Clauses::literalCount() const {
  const Workspace& ws = loaded();
  if (version_->depth > 0) return version_->literalCount;
  return ws.isEncoded ? ws.codes.size() : ws.rawNumbers.size();
}

std::vector<Clause> Clauses::clauses() const {
  std::vector<Clause> out;
  forEachClause([&](const ClauseView& view) {
    std::vector<Literal> literals;
    literals.reserve(view.size());
    for (LiteralCode code : view) literals.push_back(literalOf(code));
    out.emplace_back(std::move(literals));
  });
  return out;
}

std::size_t Clauses::variableCount() const { return ready().variables.size(); }

Variable Clauses::variableAt(std::uint32_t index) const { return version_->ws->variables[index]; }

Literal Clauses::literalOf(LiteralCode code) const {
  const Variable v = version_->ws->variables[variableIndexOf(code)];
  return isNegativeCode(code) ? Negative(v) : Positive(v);
}

std::int64_t Clauses::codeOf(Literal l) const {
  const std::uint32_t index = ready().find(l.variable.number);
  if (index == kNone) return -1;
  return std::int64_t{index} << 1 | (l.isNegative() ? 1 : 0);
}

LiteralNames Clauses::literalNames() const {
  Workspace& ws = ready();
  if (!ws.namesBuilt) ws.buildNames();
  return LiteralNames(ws.nameSlots.data(), ws.longNames.data());
}

bool operator==(const Clauses& a, const Clauses& b) {
  if (a.version_ == b.version_) return true;
  if (a.size() != b.size()) return false;
  const std::vector<Clause> left = a.clauses();
  std::size_t i = 0;
  bool equal = true;
  b.forEachClause([&](const ClauseView& view) {
    if (!equal) return;
    const auto literals = left[i++].literals();
    if (literals.size() != view.size()) {
      equal = false;
      return;
    }
    std::size_t j = 0;
    for (LiteralCode code : view)
      if (!(literals[j++] == b.literalOf(code))) equal = false;
  });
  return equal;
}

Clauses SetOf(const std::vector<Clause>& clauses) {
  Clauses set = Clauses::produced([&clauses](RootBuilder& builder) {
    for (const Clause& c : clauses) {
      for (Literal l : c.literals()) builder.addLiteral(l);
      builder.endClause();
    }
  });
  set.size();  // produce now: the producer refers to the caller's clauses
  return set;
}

bool Clauses::hasEmptyClause() const {
  const Workspace& ws = loaded();
  return version_->depth == 0 ? ws.rootHasEmpty : version_->hasEmpty;
}

bool containsEmpty(const Clauses& s) { return s.hasEmptyClause(); }

Clauses setLitTrue(const Clauses& s, Literal l) {
  const std::int64_t code = s.codeOf(l);
  if (code < 0) return s;  // neither l nor its opposite occurs anywhere in the family
  const std::size_t parentClauses = s.size();
  const std::size_t parentLiterals = s.literalCount();
  const bool parentHasEmpty = s.hasEmptyClause();
  Workspace& ws = s.ready();
  if (!ws.linked) ws.link();
  auto child = std::make_shared<Version>();
  child->ws = s.version_->ws;
  child->parent = s.version_;
  child->parentRaw = s.version_.get();
  child->depth = s.version_->depth + 1;
  child->hasEmpty = parentHasEmpty;
  // Only the clauses holding l or its opposite change: their occurrences
  // are listed per code, and the live ones are those of this version.
  const auto satisfied = static_cast<LiteralCode>(code);
  std::size_t droppedLiterals = 0;
  for (std::uint32_t i = ws.occurrenceStart[satisfied]; i < ws.occurrenceStart[satisfied + 1]; ++i) {
    const std::uint32_t p = ws.occurrences[i];
    const std::uint32_t c = ws.clauseOfPosition[p];
    if (ws.clauseLive[c] == 0 || ws.literalLive[p] == 0) continue;
    ws.dropClause(c);
    droppedLiterals += ws.liveLength[c];
    child->dropped.push_back(c);
  }
  const LiteralCode falsified = oppositeCode(satisfied);
  for (std::uint32_t i = ws.occurrenceStart[falsified]; i < ws.occurrenceStart[falsified + 1]; ++i) {
    const std::uint32_t p = ws.occurrences[i];
    const std::uint32_t c = ws.clauseOfPosition[p];
    if (ws.clauseLive[c] == 0 || ws.literalLive[p] == 0) continue;
    ws.removeLiteral(p, c);
    if (ws.liveLength[c] == 0) child->hasEmpty = true;
    child->removed.emplace_back(p, c);
  }
  child->clauseCount = static_cast<std::uint32_t>(parentClauses - child->dropped.size());
  child->literalCount = static_cast<std::uint32_t>(parentLiterals - droppedLiterals - child->removed.size());
  ws.current = child.get();
  return Clauses(std::move(child));
}

Clauses setLitFalse(const Clauses& s, Literal l) { return setLitTrue(s, opposite(l)); }

void appendCodes(const Clauses& s, std::vector<LiteralCode>& out) {
  const std::size_t used = out.size();
  out.resize(used + s.size() + s.literalCount());
  LiteralCode* p = out.data() + used;
  s.forEachClause([&p](const ClauseView& clause) {
    *p++ = clause.size();
    for (LiteralCode code : clause) *p++ = code;
  });
}

std::vector<std::uint32_t> varIndices(const Clauses& s) {
  std::vector<std::uint32_t> out;
  Workspace& ws = s.ready();
  const std::uint32_t stamp = ws.nextStamp();
  s.forEachClause([&](const ClauseView& view) {
    for (LiteralCode code : view) {
      const std::uint32_t v = variableIndexOf(code);
      if (ws.seenStamp[v] != stamp) {
        ws.seenStamp[v] = stamp;
        out.push_back(v);
      }
    }
  });
  return out;
}

std::vector<Variable> vars(const Clauses& s) {
  std::vector<Variable> out;
  for (std::uint32_t v : varIndices(s)) out.push_back(s.variableAt(v));
  return out;
}

}  // namespace tolvane
