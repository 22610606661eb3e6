/*
 * Checks clauses, clause sets and valuations through equality, sizes and printed text. Most set
 * tests start from one root, derive further sets with setLitTrue and setLitFalse, and compare them
 * with hand-written results or with a plain list of clauses reduced one clause at a time by
 * contains and deleteLiteral. Derived sets of one root are read while their relatives are still in
 * use, so a derivation may not disturb a set made earlier. The two small-stack tests bound the
 * depth of recursion.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <stdexcept>

#include "Clauses/Clauses.h"
#include "support/Formulas.h"
#include "support/RandomFormulas.h"
#include "support/SmallStack.h"

namespace tolvane {
namespace {

using testing::C;
using testing::N;
using testing::P;
using testing::S;

// Order and repetition count for clauses and sets alike, so each EXPECT_EQ on a set further down
// also fixes the order in which a derivation leaves its clauses and literals.
TEST(Equality, OrderAndRepetitionCount) {
  EXPECT_EQ(Var(7), Var(7));
  EXPECT_EQ(Var(INT64_MIN), Var(INT64_MIN));
  EXPECT_NE(P(1), N(1));
  EXPECT_EQ(N(1), Negative(Var(1)));
  EXPECT_NE(C({P(1), P(2)}), C({P(2), P(1)}));
  EXPECT_NE(C({P(1)}), C({P(1), P(1)}));
  EXPECT_EQ(C({}), Clause());
  // A set that holds the empty clause is unsatisfiable, while a set without clauses is satisfied
  // by everything, so the two may not compare equal.
  EXPECT_NE(S({C({})}), S({}));
  EXPECT_NE(S({C({P(1)}), C({P(2)})}), S({C({P(2)}), C({P(1)})}));
  EXPECT_EQ(S({C({P(1)}), C({P(2)})}), S({C({P(1)}), C({P(2)})}));
  EXPECT_EQ(S({}), Clauses());
}

TEST(Vars, FirstOccurrenceOrder) {
  EXPECT_EQ(vars(C({P(2), N(2)})), std::vector<Variable>{Var(2)});
  EXPECT_TRUE(vars(C({})).empty());
  EXPECT_TRUE(vars(S({})).empty());
  EXPECT_TRUE(vars(S({C({}), C({})})).empty());
  const Clauses s = S({C({P(3), N(1), P(3)}), C({}), C({N(2), P(1), N(3)})});
  // The sign plays no part: the first clause gives 3 and 1, the empty one nothing, and the last
  // adds only 2 because 1 and 3 are already listed.
  EXPECT_EQ(vars(s), (std::vector<Variable>{Var(3), Var(1), Var(2)}));
  // A derived set counts only what is left in it.
  EXPECT_EQ(vars(setLitTrue(s, P(3))), (std::vector<Variable>{Var(2), Var(1)}));
}

TEST(ClauseOperations, Table) {
  // Both copies of the literal go and the rest keeps its order; N(1) stays because the opposite is
  // a different literal.
  EXPECT_EQ(deleteLiteral(P(1), C({P(1), P(2), P(1), N(1)})), C({P(2), N(1)}));
  EXPECT_EQ(deleteLiteral(P(5), C({P(1), P(2)})), C({P(1), P(2)}));
  EXPECT_EQ(deleteLiteral(P(5), C({})), C({}));
  EXPECT_EQ(len(C({P(4), P(4)})), 2);
  EXPECT_EQ(len(C({})), 0);
  EXPECT_FALSE(contains(C({P(1)}), N(1)));
  EXPECT_FALSE(contains(C({}), P(1)));
  EXPECT_TRUE(contains(C({N(2), P(1)}), P(1)));
  EXPECT_FALSE(containsEmpty(S({})));
  EXPECT_TRUE(containsEmpty(S({C({P(1)}), C({})})));
  EXPECT_EQ(opposite(opposite(N(3))), N(3));
  EXPECT_NE(opposite(P(3)), P(3));
}

TEST(SetLit, WorkedExampleAndEdges) {
  const Clauses s = S({C({P(1), N(2)}), C({N(1), P(3), N(1)}), C({P(2)}), C({P(1), N(1)}), C({N(3)})});
  struct Case {
    Clauses result;
    Clauses expected;
    bool hasEmpty;
  };
  // With P(1) true, the first and fourth clauses contain it and drop out, the second loses both
  // copies of N(1), and the rest stay. With P(3) true, the last clause loses its only literal but
  // remains as an empty clause. In the last row an empty clause already present is joined by a
  // second one, and the two are not merged.
  const Case cases[] = {
      {setLitTrue(s, P(1)), S({C({P(3)}), C({P(2)}), C({N(3)})}), false},
      {setLitFalse(s, P(1)), S({C({N(2)}), C({P(2)}), C({N(3)})}), false},
      {setLitTrue(s, P(3)), S({C({P(1), N(2)}), C({P(2)}), C({P(1), N(1)}), C({})}), true},
      {setLitTrue(S({}), P(1)), S({}), false},
      {setLitFalse(S({}), N(1)), S({}), false},
      {setLitTrue(s, P(9)), s, false},
      {setLitTrue(S({C({P(1), N(1)}), C({P(2)})}), N(1)), S({C({P(2)})}), false},
      {setLitTrue(S({C({}), C({N(1)}), C({P(2)})}), P(1)), S({C({}), C({}), C({P(2)})}), true},
  };
  // The whole table is built before the first check, so the sets derived from s exist side by side
  // when they are read.
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, c.expected) << toText(c.result);
    EXPECT_EQ(containsEmpty(c.result), c.hasEmpty) << toText(c.result);
    EXPECT_EQ(c.result.size(), c.expected.size());
  }
  // The original is unchanged after all derivations.
  EXPECT_EQ(toText(s), "[\n\tp_1 v ~p_2,\n\t~p_1 v p_3 v ~p_1,\n\tp_2,\n\tp_1 v ~p_1,\n\t~p_3\n]");
  EXPECT_EQ(s, S({C({P(1), N(2)}), C({N(1), P(3), N(1)}), C({P(2)}), C({P(1), N(1)}), C({N(3)})}));
}

TEST(SetLit, VersionsReadInAnyOrder) {
  // Siblings, cousins and ancestors of one family read back in scrambled order.
  const Clauses root = S({C({P(1), P(2), P(3)}), C({N(1), N(2)}), C({N(3), P(4)}), C({P(2), N(4)})});
  // Trace of the longer branch: P(1) false drops the second clause and shortens the first to
  // {P(2), P(3)}; P(4) true drops {N(3), P(4)} and leaves {P(2)} of the last; P(2) false then
  // leaves {P(3)} and an empty clause.
  const Clauses a = setLitTrue(root, P(1));
  const Clauses b = setLitFalse(root, P(1));
  const Clauses a2 = setLitTrue(a, N(2));
  const Clauses b2 = setLitTrue(b, P(4));
  const Clauses b3 = setLitFalse(b2, P(2));
  // a2 comes first and again last, so it is reread after the other branch. The pointers keep the
  // reads on the sets derived above instead of on copies.
  const std::pair<const Clauses*, Clauses> expected[] = {
      {&a2, S({C({N(3), P(4)}), C({N(4)})})},
      {&root, S({C({P(1), P(2), P(3)}), C({N(1), N(2)}), C({N(3), P(4)}), C({P(2), N(4)})})},
      {&b3, S({C({P(3)}), C({})})},
      {&a, S({C({N(2)}), C({N(3), P(4)}), C({P(2), N(4)})})},
      {&b2, S({C({P(2), P(3)}), C({P(2)})})},
      {&b, S({C({P(2), P(3)}), C({N(3), P(4)}), C({P(2), N(4)})})},
      {&a2, S({C({N(3), P(4)}), C({N(4)})})},
  };
  for (const auto& [set, want] : expected) EXPECT_EQ(*set, want) << toText(*set);
}

TEST(SetLit, AgreesClauseByClauseAlongRandomWalks) {
  // Sets with repeated literals, a literal beside its opposite and empty
  // clauses; each step derives from a random earlier set, so the family's
  // workspace moves between versions, and some literals (p_8) never occur.
  testing::Random random(99);
  for (int round = 0; round < 60; ++round) {
    const std::vector<Clause> root = testing::drawClauses(
        random, {.variables = 7, .minClauses = 1, .maxClauses = 14, .minLength = 0, .maxLength = 5});
    // Each set is paired with the plain clause list it must equal, and that list serves in turn as
    // the model for sets derived from it.
    std::vector<std::pair<Clauses, std::vector<Clause>>> made = {{SetOf(root), root}};
    for (int step = 0; step < 25; ++step) {
      // Both names refer into made, so they may not be used after the emplace_back that ends the
      // step, which can reallocate the vector.
      const auto& [from, fromClauses] = made[static_cast<std::size_t>(random.below(static_cast<int>(made.size())))];
      const Literal l = testing::drawLiteral(random, 8);
      std::vector<Clause> want;
      for (const Clause& c : fromClauses)
        if (!contains(c, l)) want.push_back(deleteLiteral(opposite(l), c));
      const Clauses got = setLitTrue(from, l);
      std::size_t literals = 0;
      bool hasEmpty = false;
      for (const Clause& c : want) {
        literals += c.size();
        hasEmpty = hasEmpty || c.size() == 0;
      }
      // A mismatch ends the test here, since a wrong set could otherwise become the parent of
      // later steps.
      ASSERT_EQ(got.clauses(), want) << toText(from) << " with " << toText(l) << " true";
      // The derived set must print exactly like a root freshly built from the expected clauses.
      EXPECT_EQ(toText(got), toText(SetOf(want)));
      EXPECT_EQ(got.size(), want.size());
      EXPECT_EQ(got.literalCount(), literals);
      EXPECT_EQ(containsEmpty(got), hasEmpty);
      made.emplace_back(got, want);
    }
    // All 26 versions of the round, the root and 25 derived sets, are read once more after the
    // last derivation.
    for (const auto& [set, clauses] : made) EXPECT_EQ(set.clauses(), clauses);
  }
}

TEST(SetLit, NumbersOutsideTheDirectTable) {
  // Zero, negative and large numbers go through the hashed part of the
  // table of variables; thousands of them make it grow several times, and
  // long names are kept apart in the literal texts. The printed root is read
  // from the literals as read, the derived sets from the table.
  std::vector<Clause> root;
  // For i = 0 the clauses hold 0 and 4194305, then INT64_MIN, 0 and 1. The variable -i stands in
  // both clauses of its round, so one assignment touches two clauses.
  for (std::int64_t i = 0; i < 2000; ++i) {
    root.push_back(C({P(-i), N((std::int64_t{1} << 22) + 1 + 977 * i)}));
    root.push_back(C({N(INT64_MIN + i), P(-i), P(i + 1)}));
  }
  const Clauses s = SetOf(root);
  std::vector<Variable> firstSeen;
  std::set<std::int64_t> seen;
  // insert reports true only for a number not met before, which gives the order of first
  // occurrence without asking the set.
  for (const Clause& c : root)
    for (Literal l : c.literals())
      if (seen.insert(l.variable.number).second) firstSeen.push_back(l.variable);
  EXPECT_EQ(vars(s), firstSeen);
  // P(0) removes both clauses of round 0, N(-1999) shortens both of the last round, the third
  // literal shortens a clause of round 1500, and N(INT64_MIN + 7) removes one of round 7. P(-2000)
  // occurs nowhere, because -i stops at -1999.
  const Literal made[] = {P(0), N(-1999), P((std::int64_t{1} << 22) + 1 + 977 * 1500), N(INT64_MIN + 7), P(-2000)};
  for (const Literal l : made) {
    std::vector<Clause> want;
    for (const Clause& c : root)
      if (!contains(c, l)) want.push_back(deleteLiteral(opposite(l), c));
    const Clauses got = setLitTrue(s, l);
    EXPECT_EQ(got.clauses(), want) << toText(l);
    EXPECT_EQ(toText(got), toText(SetOf(want))) << toText(l);
  }
}

TEST(SetLit, DeepChainNeedsNoDeepStack) {
  // p_1 v ... v p_n, each step making the last literal false, then released at once.
  testing::runWithStack(256 * 1024, [] {
    std::vector<Literal> ls;
    const int n = 10000;
    for (int i = 1; i <= n; ++i) ls.push_back(P(i));
    Clauses s = SetOf({Disjunction(ls)});
    // Stopping at 2 leaves p_1 after 9999 derivations. 256 KiB shared among them is about 26 bytes
    // each, so no operation here can afford a call frame per derivation.
    for (int i = n; i > 1; --i) s = setLitFalse(s, P(i));
    EXPECT_EQ(s, S({C({P(1)})}));
    s = Clauses();
    EXPECT_TRUE(s.empty());
  });
}

TEST(Text, LiteralNamesAroundTheSlotSize) {
  // A derived set prints from the family's literal names, which keep a name
  // of up to 15 bytes in a fixed slot and a longer one apart: numbers of 12
  // and 13 characters, the minus sign counted, sit on either side.
  for (const std::int64_t n :
       {99999999999LL, 999999999999LL, 1000000000000LL, -99999999999LL, -999999999999LL, -1000000000000LL}) {
    // With 13 characters in the number, "p_" makes 15 bytes and "~p_" makes 16, so the two
    // literals of one variable fall on different sides of the limit.
    const std::string name = "p_" + std::to_string(n);
    // The clause {P(7)} is there to be removed: the result is a derived set whose other two
    // clauses are whole.
    const Clauses root = S({C({P(7)}), C({N(n), P(n), P(8)}), C({P(n)})});
    EXPECT_EQ(toText(setLitTrue(root, P(7))), "[\n\t~" + name + " v " + name + " v p_8,\n\t" + name + "\n]");
  }
}

TEST(Production, LazyOnceAndFailureRepeats) {
  int runs = 0;
  const Clauses s = Clauses::produced([&](RootBuilder& b) {
    ++runs;
    // The flag true marks a negated literal, as the text ~p_5 below shows.
    b.addLiteral(5, true);
    b.endClause();
  });
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(toText(s), "[\n\t~p_5\n]");
  // Making P(5) true deletes the only literal, and the clause left empty prints as false. The
  // producer may not run again for this derivation.
  EXPECT_EQ(toText(setLitTrue(s, P(5))), "[\n\tfalse\n]");
  EXPECT_EQ(runs, 1);

  const Clauses bad = Clauses::produced([](RootBuilder&) { throw FatalError("f.cnf:1: boom"); });
  // Both reads must throw; a failed production may not leave a set that passes for an empty one.
  EXPECT_THROW(bad.size(), FatalError);
  EXPECT_THROW(toText(bad), FatalError);
}

TEST(Text, Forms) {
  // Valuations print sorted by variable, with False before True for the same variable, whatever
  // the order of their pairs. A set without clauses prints a lone tab between the brackets, which
  // keeps it distinct from a set holding the empty clause.
  const std::pair<std::string, std::string> cases[] = {
      {toText(Var(1)), "p_1"},
      {toText(Var(0)), "p_0"},
      {toText(Var(-3)), "p_-3"},
      {toText(Var(INT64_MAX)), "p_9223372036854775807"},
      {toText(Var(INT64_MIN)), "p_-9223372036854775808"},
      {toText(P(1)), "p_1"},
      {toText(N(2)), "~p_2"},
      {toText(N(-3)), "~p_-3"},
      {toText(C({})), "false"},
      {toText(C({P(1)})), "p_1"},
      {toText(C({P(1), N(2), P(3)})), "p_1 v ~p_2 v p_3"},
      {toText(C({P(1), P(1)})), "p_1 v p_1"},
      {toText(C({P(1), N(1)})), "p_1 v ~p_1"},
      {toText(S({})), "[\n\t\n]"},
      {toText(S({C({})})), "[\n\tfalse\n]"},
      {toText(S({C({P(1), N(2)})})), "[\n\tp_1 v ~p_2\n]"},
      {toText(S({C({P(1), N(2)}), C({P(3)}), C({})})), "[\n\tp_1 v ~p_2,\n\tp_3,\n\tfalse\n]"},
      {toText(S({C({N(INT64_MIN)})})), "[\n\t~p_-9223372036854775808\n]"},
      {toText(emptyValuation), "{  }"},
      {toText(Valuation({{Var(1), true}})), "{ p_1 -> True }"},
      {toText(Valuation({{Var(3), false}, {Var(1), true}})), "{ p_1 -> True, p_3 -> False }"},
      {toText(Valuation({{Var(2), true}, {Var(2), false}})), "{ p_2 -> False, p_2 -> True }"},
      {toText(addPair({Var(9), true}, Valuation({{Var(1), false}}))), "{ p_1 -> False, p_9 -> True }"},
  };
  for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
}

TEST(Valuation, AddPairSharesAndKeepsRepeats) {
  const Valuation one = addPair({Var(1), false}, emptyValuation);
  const Valuation two = addPair({Var(1), true}, one);
  ASSERT_EQ(two.size(), 2U);
  // The newest pair comes first, and the older value of the same variable stays behind it instead
  // of being overwritten.
  EXPECT_TRUE(two.pairs()[0].value);
  EXPECT_FALSE(two.pairs()[1].value);
  EXPECT_EQ(one.size(), 1U);
  EXPECT_TRUE(emptyValuation.empty());
  // A long valuation is released without deep recursion.
  testing::runWithStack(256 * 1024, [] {
    // v lives inside the callback, so its release runs on the small stack as well, with little
    // more than one byte of stack per pair.
    Valuation v;
    for (int i = 0; i < 200000; ++i) v = addPair({Var(i), true}, v);
    EXPECT_EQ(v.size(), 200000U);
  });
}

}  // namespace
}  // namespace tolvane
