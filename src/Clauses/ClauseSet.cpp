/*
 * Implements the set handle on top of a version and the workspace its family shares. Almost every
 * read goes through loaded() or ready(), which produce the root, move the workspace to this
 * version and, for ready(), encode the literals. A root's counts live in the workspace, while a
 * derived set keeps its own in its version. setLitTrue makes such a version by letting the
 * workspace unlink what the literal settles and record it in the child.
 */
#include "Clauses/ClauseSet.h"

#include <string>

#include "Clauses/Text.h"
#include "Clauses/Workspace.h"

namespace tolvane {

using detail::kNone;
using detail::Version;
using detail::Workspace;

void RootBuilder::addLiteral(std::int64_t number, bool negative) { ws_.addRawLiteral(number, negative); }

void RootBuilder::addLiteral(Literal l) { addLiteral(l.variable.number, l.isNegative()); }

void RootBuilder::endClause() { ws_.endRawClause(); }

namespace {

// The version owns the workspace, and the workspace points back with a bare pointer, so the two
// form no ownership cycle.
std::shared_ptr<const Version> newRoot(std::shared_ptr<Workspace> ws) {
  auto root = std::make_shared<Version>();
  root->ws = ws;
  ws->current = root.get();
  return root;
}

}  // namespace

Clauses::Clauses() {
  // Default-constructed sets share this one version, so comparing two of them ends at the pointer
  // test in operator==.
  static const std::shared_ptr<const Version> kNoClauses = newRoot(std::make_shared<Workspace>());
  version_ = kNoClauses;
}

Clauses Clauses::produced(std::function<void(RootBuilder&)> producer) {
  auto ws = std::make_shared<Workspace>();
  ws->producer = std::move(producer);
  ws->isProduced = false;
  return Clauses(newRoot(std::move(ws)));
}

// Producing comes first, because a root has no clauses to show before its producer has run. The
// reference shows this version only until another set of the family is read.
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

std::size_t Clauses::size() const {
  const Workspace& ws = loaded();
  // A root's count is unknown when its version is made, so it is asked of the workspace. A derived
  // version had its count stored by setLitTrue.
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

detail::ClauseLists Clauses::lists() const { return ready().lists(); }

detail::RawClauses Clauses::rawClauses() const {
  const Workspace& ws = loaded();
  if (ws.isEncoded) return {nullptr, nullptr, nullptr, 0};
  return {ws.rawNumbers.data(), ws.rawNegative.data(), ws.clauseStart.data(), ws.clauseCount()};
}

bool Clauses::holdsLiteralsAsRead() const { return !loaded().isEncoded; }

std::size_t Clauses::variableCount() const { return ready().variables.size(); }

Literal Clauses::literalOf(LiteralCode code) const {
  // Does not go through ready(): a code exists only once the family is encoded, and skipping the
  // move lets a walk call this for each literal.
  const Variable v = version_->ws->variables.at(variableIndexOf(code));
  return isNegativeCode(code) ? Negative(v) : Positive(v);
}

std::int64_t Clauses::codeOf(Literal l) const {
  const std::uint32_t index = ready().variables.find(l.variable.number);
  if (index == kNone) return -1;
  // Variable index 3 gives 6 when positive and 7 when negative. The 64-bit result keeps -1 apart
  // from every 32-bit code.
  return std::int64_t{index} << 1 | (l.isNegative() ? 1 : 0);
}

LiteralNames Clauses::literalNames() const { return ready().names(); }

bool operator==(const Clauses& a, const Clauses& b) {
  if (a.version_ == b.version_) return true;
  if (a.size() != b.size()) return false;
  // One side is copied out before the other is walked: both may belong to one family, whose
  // workspace shows a single version at a time.
  const std::vector<Clause> left = a.clauses();
  std::size_t i = 0;
  bool equal = true;
  b.forEachClause([&](const ClauseView& view) {
    // The walk cannot be stopped from inside, so the remaining clauses are passed over.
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

bool containsEmpty(const Clauses& s) {
  const Workspace& ws = s.loaded();
  return s.version_->depth == 0 ? ws.rootHasEmpty : s.version_->hasEmpty;
}

Clauses setLitTrue(const Clauses& s, Literal l) {
  const std::int64_t code = s.codeOf(l);
  if (code < 0) return s;  // neither l nor its opposite occurs anywhere in the family
  const std::size_t parentClauses = s.size();
  const std::size_t parentLiterals = s.literalCount();
  auto child = std::make_shared<Version>();
  child->ws = s.version_->ws;
  child->parent = s.version_;
  child->parentRaw = s.version_.get();
  child->depth = s.version_->depth + 1;
  // An empty clause contains no literal and so is never dropped: a child of a set that has one has
  // one too.
  child->hasEmpty = containsEmpty(s);
  const std::size_t droppedLiterals = s.ready().makeTrue(static_cast<LiteralCode>(code), *child);
  child->clauseCount = static_cast<std::uint32_t>(parentClauses - child->dropped.size());
  // Setting 1 true in {1 2} {-1 3} {4} drops one clause with 2 literals and removes one -1,
  // leaving 3 - 1 = 2 clauses and 5 - 2 - 1 = 2 literals.
  child->literalCount = static_cast<std::uint32_t>(parentLiterals - droppedLiterals - child->removed.size());
  return Clauses(std::move(child));
}

Clauses setLitFalse(const Clauses& s, Literal l) { return setLitTrue(s, opposite(l)); }

void appendCodes(const Clauses& s, std::vector<LiteralCode>& out) {
  const std::size_t used = out.size();
  // Room for one length per clause plus its codes: a root {1 -2} {} appends 2 0 3 0. The pointer
  // is taken after the resize, which may move the buffer.
  out.resize(used + s.size() + s.literalCount());
  s.ready().copyClauses(out.data() + used);
}

std::vector<Variable> vars(const Clauses& s) {
  Workspace& ws = s.ready();
  std::vector<Variable> out;
  for (std::uint32_t v : ws.firstOccurrences()) out.push_back(ws.variables.at(v));
  return out;
}

}  // namespace tolvane
