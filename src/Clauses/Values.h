// Formula values: variables, literals, clauses and valuations.
// Every value is immutable once built; operations return new values.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace tolvane {

/// A propositional variable, identified by its number alone. Any 64-bit
/// number is valid, zero and negative numbers included.
struct Variable {
  std::int64_t number = 0;
  friend bool operator==(Variable, Variable) = default;
};
constexpr Variable Var(std::int64_t number) { return Variable{number}; }

/// The two forms of a literal, in this order.
enum class Form : std::uint8_t { Positive, Negative };

/// A variable or its negation.
struct Literal {
  Form form = Form::Positive;
  Variable variable;
  constexpr bool isNegative() const { return form == Form::Negative; }
  friend bool operator==(Literal, Literal) = default;
};
constexpr Literal Positive(Variable v) { return Literal{Form::Positive, v}; }
constexpr Literal Negative(Variable v) { return Literal{Form::Negative, v}; }

/// A disjunction of literals, in the order it was built; repetitions and a
/// literal beside its opposite are kept. The default value is the empty clause.
class Clause {
 public:
  Clause() = default;
  explicit Clause(std::vector<Literal> literals) : literals_(std::move(literals)) {}
  std::span<const Literal> literals() const { return literals_; }
  std::size_t size() const { return literals_.size(); }
  friend bool operator==(const Clause&, const Clause&) = default;

 private:
  std::vector<Literal> literals_;
};
inline Clause Disjunction(std::vector<Literal> literals) { return Clause(std::move(literals)); }

class ValuationTexts;

/// One (variable, truth value) pair of a valuation.
struct Assignment {
  Variable variable;
  bool value = false;
};

/// A partial assignment, the most recently added pair first. A persistent
/// list: extending a valuation shares every older pair. No equality.
class Valuation {
 public:
  Valuation() = default;
  /// Builds a valuation from pairs given most recent first.
  explicit Valuation(const std::vector<Assignment>& pairsNewestFirst);
  bool empty() const { return head_ == nullptr; }
  std::size_t size() const { return head_ ? head_->count : 0; }
  /// The pairs, most recent first.
  std::vector<Assignment> pairs() const;

 private:
  struct Node;
  struct NodeDeleter {
    void operator()(const Node* node) const;
  };
  struct Node {
    Assignment pair;
    std::size_t count;
    std::shared_ptr<const Node> next;
  };
  explicit Valuation(std::shared_ptr<const Node> head) : head_(std::move(head)) {}
  friend Valuation addPair(Assignment pair, const Valuation& m);
  friend class ValuationTexts;
  std::shared_ptr<const Node> head_;
};
inline const Valuation emptyValuation{};

/// The literal of the same variable in the other form.
constexpr Literal opposite(Literal l) { return Literal{l.isNegative() ? Form::Positive : Form::Negative, l.variable}; }
/// The valuation holding `pair` followed by every pair of `m`; `m` is not searched.
Valuation addPair(Assignment pair, const Valuation& m);
/// The number of literals of `c`, every repetition counted.
inline std::int64_t len(const Clause& c) { return static_cast<std::int64_t>(c.size()); }
/// `c` without any occurrence of `l`.
Clause deleteLiteral(Literal l, const Clause& c);
/// True when some literal of `c` equals `l`.
bool contains(const Clause& c, Literal l);
/// The distinct variables of a literal or clause, in order of first occurrence.
std::vector<Variable> vars(Literal l);
std::vector<Variable> vars(const Clause& c);

}  // namespace tolvane
