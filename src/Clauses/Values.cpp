/*
 * Builds and queries clauses and valuations without changing their inputs. Valuations are chains
 * of reference-counted nodes that share their older tails, and the custom deleter unwinds them.
 * Clause operations scan linearly and keep literal order.
 */
#include "Clauses/Values.h"

#include <algorithm>

namespace tolvane {

void Valuation::NodeDeleter::operator()(const Node* node) const {
  // Release a long chain iteratively: the default recursive release of
  // `next` would use stack proportional to the valuation's length.
  std::shared_ptr<const Node> next = std::move(const_cast<Node*>(node)->next);
  delete node;
  // A use count above 1 means another valuation still shares this tail, so the release stops
  // there.
  while (next && next.use_count() == 1) {
    std::shared_ptr<const Node> after = std::move(const_cast<Node*>(next.get())->next);
    // This reenters the deleter, but the node's link is already moved out, so the nesting stays
    // one level deep.
    next.reset();
    next = std::move(after);
  }
}

Valuation::Valuation(const std::vector<Assignment>& pairsNewestFirst) {
  Valuation v;
  // Adding from the back leaves the first element as head.
  for (auto it = pairsNewestFirst.rbegin(); it != pairsNewestFirst.rend(); ++it) v = addPair(*it, v);
  head_ = std::move(v.head_);
}

std::vector<Assignment> Valuation::pairs() const {
  std::vector<Assignment> out;
  out.reserve(size());
  for (const Node* n = head_.get(); n != nullptr; n = n->next.get()) out.push_back(n->pair);
  return out;
}

Valuation addPair(Assignment pair, const Valuation& m) {
  // The count is also the node's position from the oldest, starting at 1; ValuationTexts indexes
  // by it.
  auto* node = new Valuation::Node{pair, m.size() + 1, m.head_};
  return Valuation(std::shared_ptr<const Valuation::Node>(node, Valuation::NodeDeleter{}));
}

Clause deleteLiteral(Literal l, const Clause& c) {
  std::vector<Literal> kept;
  kept.reserve(c.size());
  for (Literal x : c.literals())
    if (!(x == l)) kept.push_back(x);
  return Clause(std::move(kept));
}

bool contains(const Clause& c, Literal l) {
  return std::find(c.literals().begin(), c.literals().end(), l) != c.literals().end();
}

std::vector<Variable> vars(Literal l) { return {l.variable}; }

std::vector<Variable> vars(const Clause& c) {
  std::vector<Variable> out;
  for (Literal x : c.literals())
    if (std::find(out.begin(), out.end(), x.variable) == out.end()) out.push_back(x.variable);
  return out;
}

}  // namespace tolvane
