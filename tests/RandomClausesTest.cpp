/*
 * Checks which numbers the random generators ask for, in what order, and what they build from the
 * answers. ScriptedSource replays a list of Step records, which the append helpers and setScript
 * derive from the literals to be drawn; a test then compares the built value and asks whether the
 * script was used up. Sets drawn by a real engine cannot be predicted this way, so
 * expectWithinBounds checks their limits instead.
 */
#include "RandomClauses/RandomClauses.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Clauses/FatalError.h"

namespace tolvane {
namespace {

using namespace std::string_literals;

// One expected request and the number to answer it with.
struct Step {
  std::int64_t lo;
  std::int64_t hi;
  std::int64_t value;
};

// Answers from a script and fails the test on any request out of order.
class ScriptedSource : public NumberSource {
 public:
  explicit ScriptedSource(std::vector<Step> steps) : steps_(std::move(steps)) {}
  // A request with the wrong bounds is recorded but still answered, so the script stays in step
  // and later mismatches are reported too. Past the end there is nothing to replay, and lo is
  // returned as a value inside the requested range.
  std::int64_t draw(std::int64_t lo, std::int64_t hi) override {
    if (next_ >= steps_.size()) {
      ADD_FAILURE() << "draw(" << lo << ", " << hi << ") after the script ended";
      return lo;
    }
    const Step& s = steps_[next_];
    EXPECT_EQ(lo, s.lo) << "request " << next_;
    EXPECT_EQ(hi, s.hi) << "request " << next_;
    ++next_;
    return s.value;
  }
  // Catches a generator that asks too few times, which draw alone cannot notice.
  bool exhausted() const { return next_ == steps_.size(); }
  std::size_t used() const { return next_; }

 private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
};

// The variable is asked for first, then the form, where 2 means negative: N(2) becomes {1,5,2} and
// {1,2,2}.
void appendLiteral(std::vector<Step>& script, Literal l) {
  script.push_back({1, 5, l.variable.number});
  script.push_back({1, 2, l.isNegative() ? 2 : 1});
}

// The length step holds the number of literals drawn, before repeats are dropped. {P(3), P(3)}
// scripts length 2 and five steps in all, though the clause ends with one literal.
void appendClause(std::vector<Step>& script, const std::vector<Literal>& drawn) {
  script.push_back({2, 10, static_cast<std::int64_t>(drawn.size())});
  for (Literal l : drawn) appendLiteral(script, l);
}

std::vector<Step> setScript(const std::vector<std::vector<Literal>>& drawn) {
  std::vector<Step> script{{20, 40, static_cast<std::int64_t>(drawn.size())}};
  for (const auto& c : drawn) appendClause(script, c);
  return script;
}

constexpr Literal P(std::int64_t n) { return Positive(Var(n)); }
constexpr Literal N(std::int64_t n) { return Negative(Var(n)); }

// Distinct two-literal clauses, none of which mixes forms.
std::vector<std::vector<Literal>> fillers() {
  // Gives 5 * 4 = 20 ordered pairs, the fewest clauses a set may draw. It runs from (P1,P2) to
  // (P5,P4), and pairs in swapped order count as different.
  std::vector<std::vector<Literal>> out;
  for (std::int64_t a = 1; a <= 5; ++a) {
    for (std::int64_t b = 1; b <= 5; ++b) {
      if (a != b) out.push_back({P(a), P(b)});
    }
  }
  return out;
}

void expectWithinBounds(const Clauses& set) {
  const std::vector<Clause> clauses = set.clauses();
  ASSERT_GE(clauses.size(), 1U);
  ASSERT_LE(clauses.size(), 40U);
  for (std::size_t i = 0; i < clauses.size(); ++i) {
    const Clause& c = clauses[i];
    // The draws ask for 2 to 10 literals and 20 to 40 clauses, but dropped repeats can shrink
    // either down to 1, so the lower limits are 1 while the upper ones stay.
    ASSERT_GE(c.size(), 1U);
    ASSERT_LE(c.size(), 10U);
    for (std::size_t j = 0; j < i; ++j) ASSERT_NE(clauses[j], c);
    const auto lits = c.literals();
    for (std::size_t k = 0; k < lits.size(); ++k) {
      ASSERT_GE(lits[k].variable.number, 1);
      ASSERT_LE(lits[k].variable.number, 5);
      for (std::size_t m = 0; m < k; ++m) ASSERT_NE(lits[m], lits[k]);
    }
  }
  EXPECT_FALSE(containsEmpty(set));
}

TEST(RandomLiteral, DrawsVariableThenForm) {
  struct Case {
    std::int64_t number, form;
    Literal expected;
  };
  const std::vector<Case> cases{{1, 1, P(1)}, {5, 2, N(5)}, {3, 1, P(3)}, {2, 2, N(2)}};
  for (const Case& c : cases) {
    ScriptedSource source({{1, 5, c.number}, {1, 2, c.form}});
    EXPECT_EQ(randomLiteral(source), c.expected) << c.number << "/" << c.form;
    EXPECT_TRUE(source.exhausted());
  }
}

TEST(RandomClause, DrawsLengthThenLiteralsAndDropsLaterRepeats) {
  struct Case {
    std::vector<Literal> drawn, expected;
  };
  // The first occurrence keeps its place. Opposite literals are no repeats, so the last case keeps
  // all ten, the most that five variables allow.
  const std::vector<Case> cases{
      {{P(1), N(2), P(1), P(4)}, {P(1), N(2), P(4)}},
      {{P(3), P(3)}, {P(3)}},
      {{P(2), N(2)}, {P(2), N(2)}},
      {{N(5), N(5), N(5), P(1), N(5)}, {N(5), P(1)}},
      {{P(4), N(4), P(5), N(5), P(1), N(1), P(2), N(2), P(3), N(3)},
       {P(4), N(4), P(5), N(5), P(1), N(1), P(2), N(2), P(3), N(3)}},
  };
  for (const Case& c : cases) {
    std::vector<Step> script;
    appendClause(script, c.drawn);
    ScriptedSource source(script);
    EXPECT_EQ(randomClause(source), Disjunction(c.expected)) << "length " << c.drawn.size();
    EXPECT_TRUE(source.exhausted()) << "used " << source.used() << " of " << script.size();
  }
}

TEST(RandomClauses, DropsLaterRepeatedClausesAndKeepsOrder) {
  const auto filler = fillers();
  // (P1,N2) and (N2,P1) are different clauses; the second (P1,N2) and the
  // final repeat of the first filler go, but their draws are still consumed.
  std::vector<std::vector<Literal>> drawn{{P(1), N(2)}, filler[0],    {N(2), P(1)},
                                          filler[1],    {P(1), N(2)}, {P(3), P(3), N(4)}};
  for (std::size_t i = 2; drawn.size() < 21; ++i) drawn.push_back(filler[i]);
  drawn.push_back(filler[0]);

  std::vector<Clause> expected;
  // Of the 22 drawn clauses, indexes 4 and 21 are the repeats, which leaves 20. Skipping index 4
  // moves the clause drawn at index 5 to place 4, where its own repeated P(3) is taken out below.
  for (std::size_t i = 0; i + 1 < drawn.size(); ++i) {
    if (i != 4) expected.push_back(Disjunction(drawn[i]));
  }
  expected[4] = Disjunction({P(3), N(4)});

  const std::vector<Step> script = setScript(drawn);
  std::size_t literals = 0;
  for (const auto& c : drawn) literals += c.size();
  // 21 clauses of two literals and one of three make 45, so the script has 1 + 22 + 90 = 113
  // steps.
  ASSERT_EQ(script.size(), 1 + drawn.size() + 2 * literals);

  ScriptedSource source(script);
  const Clauses set = randomClauses(source);
  EXPECT_TRUE(source.exhausted()) << "used " << source.used() << " of " << script.size();
  EXPECT_EQ(set.clauses(), expected);
}

TEST(RandomList, DrawsElementsInOrderAndNothingForZero) {
  ScriptedSource none({});
  EXPECT_TRUE(randomList<Variable>(0, none).empty());
  EXPECT_TRUE(randomList<Literal>(0, none).empty());
  EXPECT_TRUE(randomList<Clause>(0, none).empty());
  EXPECT_TRUE(randomList<Clauses>(0, none).empty());
  EXPECT_EQ(none.used(), 0U);

  ScriptedSource vars({{1, 5, 4}, {1, 5, 1}, {1, 5, 5}});
  EXPECT_EQ(randomList<Variable>(3, vars), (std::vector<Variable>{Var(4), Var(1), Var(5)}));
  EXPECT_TRUE(vars.exhausted());

  ScriptedSource lits({{1, 5, 2}, {1, 2, 2}, {1, 5, 2}, {1, 2, 2}});
  // Unlike clauses and sets, a list keeps its repeats.
  EXPECT_EQ(randomList<Literal>(2, lits), (std::vector<Literal>{N(2), N(2)}));
  EXPECT_TRUE(lits.exhausted());

  const auto filler = fillers();
  std::vector<std::vector<Literal>> first(filler.begin(), filler.begin() + 20);
  std::vector<std::vector<Literal>> second(filler.rbegin(), filler.rbegin() + 20);
  std::vector<Step> script = setScript(first);
  const std::vector<Step> more = setScript(second);
  // The second set's count request must follow the first set's last literal directly, with no draw
  // between them.
  script.insert(script.end(), more.begin(), more.end());
  ScriptedSource sets(script);
  const std::vector<Clauses> drawn = randomList<Clauses>(2, sets);
  EXPECT_TRUE(sets.exhausted());
  ASSERT_EQ(drawn.size(), 2U);
  EXPECT_EQ(drawn[0].clauses().front(), Disjunction(first.front()));
  EXPECT_EQ(drawn[1].clauses().front(), Disjunction(second.front()));
}

TEST(EngineSource, StaysInRangeAndRepeatsForASeed) {
  EngineSource a(42), b(42);
  std::vector<int> hits(6, 0);
  for (int i = 0; i < 1000; ++i) {
    // Both sources must be drawn from equally often, or their sequences would drift apart.
    const std::int64_t x = a.draw(1, 5);
    ASSERT_EQ(x, b.draw(1, 5));
    ASSERT_GE(x, 1);
    ASSERT_LE(x, 5);
    ++hits[static_cast<std::size_t>(x)];
  }
  for (int n = 1; n <= 5; ++n) EXPECT_GT(hits[static_cast<std::size_t>(n)], 0) << n;
  // A range of one value has a single possible answer, also below zero.
  EXPECT_EQ(a.draw(7, 7), 7);
  EXPECT_EQ(a.draw(-3, -3), -3);
}

TEST(RandomClauses, EngineDrawnSetsStayWithinBounds) {
  for (std::uint64_t seed = 0; seed < 300; ++seed) {
    EngineSource source(seed);
    SCOPED_TRACE(seed);
    expectWithinBounds(randomClauses(source));
  }
}

TEST(DrawRandomClauses, ReturnsSetsWithinBounds) {
  for (int i = 0; i < 5; ++i) expectWithinBounds(drawRandomClauses());
}

TEST(ReadClock, FailsOnAnUnknownClock) {
  EXPECT_GT(readClock(CLOCK_REALTIME).tv_sec, 0);
  try {
    // 12345 names no clock, so the error text must end in the system's words for EINVAL.
    readClock(static_cast<clockid_t>(12345));
    FAIL() << "no error for an unknown clock";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.what(), "cannot read the clock: "s + std::strerror(EINVAL));
  }
}

}  // namespace
}  // namespace tolvane
