/*
 * Checks the literal rankings, the printed search blocks and the search itself. Rankings made in
 * one pass by a Ranker are compared bit for bit with rankAll, which scores each candidate
 * separately. Searches run through run, which collects the output, and shape condenses every
 * printed block into a short line so that whole traces fit in a table. The global settings alpha
 * and isInteractive affect all of this, so a test that changes them first creates a SettingsGuard.
 * Pauses are fed by ScriptedInput in place of the real standard input.
 */
#include <gtest/gtest.h>

#include <bit>

#include "Clauses/Clauses.h"
#include "Clauses/Dimacs.h"
#include "DPLLSolver/Printout.h"
#include "DPLLSolver/Rankings.h"
#include "DPLLSolver/Search.h"
#include "DPLLSolver/Settings.h"
#include "support/Formulas.h"
#include "support/RandomFormulas.h"
#include "support/SmallStack.h"

namespace tolvane {
namespace {

using testing::C;
using testing::ClauseShape;
using testing::drawClauses;
using testing::N;
using testing::P;
using testing::Random;
using testing::S;

// Restores the process-wide settings after a test changes them.
class SettingsGuard {
 public:
  // Must be created before the first change, as it saves whatever values it finds. The destructor
  // also runs when a failed ASSERT leaves the test early, so later tests still meet the old
  // settings.
  SettingsGuard() : alpha_(alpha), interactive_(isInteractive) {}
  ~SettingsGuard() {
    alpha = alpha_;
    isInteractive = interactive_;
  }

 private:
  float alpha_;
  bool interactive_;
};

std::string listText(const Ranking& r) {
  TextBuffer b;
  appendRanking(b, r);
  return b.take();
}

TEST(Settings, InitialValues) {
  // The bit pattern of 0.7 as a float. Comparing bits pins the exact value from which all the 0.70
  // and 0.30 weights in the expected texts derive.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(alpha), 0x3F333333U);
  EXPECT_FALSE(isInteractive);
}

TEST(Rankings, WorkedExample) {
  // The expected MOMs-like scores equal the sum of 1/length over the clauses holding the literal,
  // divided by that sum over all clauses: for p_3, (1/3 + 1/2 + 1/3) / (5/3) = 0.7. The DLIS-like
  // ones equal the total length of the clauses holding the opposite literal, divided by the length
  // of all: for ~p_3, (3 + 2 + 3) / 10 = 0.8. A literal repeated in a clause adds to its length
  // but counts once. The mixed score of p_2 is 0.7 * 0.6 + 0.3 * 0.3 = 0.51.
  const Clauses s = S({C({P(1), N(2), P(3)}), C({N(1), P(2)}), C({P(2), P(3)}), C({N(1), P(3), P(3)})});
  EXPECT_EQ(listText(rankAll(Scoring::MOMsLike, s)),
            "[(p_3,0.7),(p_2,0.59999996),(~p_1,0.5),(~p_2,0.2),(p_1,0.2),(~p_3,0.0)]");
  EXPECT_EQ(listText(rankAll(Scoring::DLISLike, s)),
            "[(~p_3,0.8),(p_1,0.5),(~p_2,0.4),(p_2,0.3),(~p_1,0.3),(p_3,0.0)]");
  EXPECT_EQ(listText(rankAll(Scoring::MixedLike, s)),
            "[(p_2,0.51),(p_3,0.48999998),(~p_1,0.44),(p_1,0.29000002),(~p_2,0.26),(~p_3,0.24000001)]");
  EXPECT_EQ(choseLiteral(initialState(s)), P(2));
}

// The rankings `ranker` computes in one pass against rankAll's, which
// scores each candidate on its own: literal for literal, bit for bit. A
// ranker starts from the order of the last ranking it made, so the sets a
// test gives one ranker, one after the other, matter.
void expectOnePassAgrees(const Clauses& set, Ranker& ranker) {
  std::vector<LiteralCode> codes;
  appendCodes(set, codes);
  const SolverState state = initialState(set);
  // One call serves all three rankings read below, so it has to come first.
  state.rankWith(ranker, codes);
  const std::pair<Ranking, Scoring> rankings[] = {{state.rankMOMs(), Scoring::MOMsLike},
                                                  {state.rankDLIS(), Scoring::DLISLike},
                                                  {state.rankMixed(), Scoring::MixedLike}};
  for (const auto& [onePass, f] : rankings) {
    const Ranking plain = rankAll(f, set);
    // Must stop the helper on a mismatch, since the loop indexes both lists by the size of one.
    ASSERT_EQ(onePass.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
      ASSERT_EQ(onePass[i].literal, plain[i].literal) << "place " << i << " of " << toText(set);
      ASSERT_EQ(std::bit_cast<std::uint32_t>(onePass[i].score), std::bit_cast<std::uint32_t>(plain[i].score));
    }
  }
}

TEST(Rankings, OnePassAgreesWithScoringEachLiteral) {
  // Random small sets, with repeated literals and derived sets.
  Random next(12345);
  Ranker ranker;
  for (int round = 0; round < 300; ++round) {
    Clauses set =
        SetOf(drawClauses(next, {.variables = 7, .minClauses = 1, .maxClauses = 12, .minLength = 1, .maxLength = 5}));
    // Every other round ranks a set that was derived by binding a literal, not only sets built
    // from scratch. Binding can leave no clauses or an empty clause, and those sets are skipped.
    if (round % 2 == 1) set = setLitFalse(set, P(1 + next.below(7)));
    if (set.empty() || containsEmpty(set)) continue;
    expectOnePassAgrees(set, ranker);
  }
}

TEST(Rankings, ManyCandidatesAgreeWithScoringEachLiteral) {
  // Hundreds of candidates, with one, two, a few and many distinct scores.
  constexpr int kVariables = 400;
  std::vector<Literal> all;
  // Every third variable is negative, so the single clause built from this list mixes both forms.
  for (int v = 1; v <= kVariables; ++v) all.push_back(v % 3 == 0 ? N(v) : P(v));
  std::vector<Clause> chain;
  for (int v = 1; v < kVariables; ++v) chain.push_back(C({N(v), P(v + 1)}));
  std::vector<Clause> lengths;  // clause lengths 1 to 12: a dozen scores or more
  // Within a block of twelve variables, clause k holds the first k + 1 of them. In the first block
  // p_1 is in all twelve clauses and p_12 only in the longest, so their scores differ. The last
  // block starts at 397 and stops after four clauses.
  for (int v = 1; v <= kVariables; v += 12)
    for (int k = 0; k < 12 && v + k <= kVariables; ++k) {
      std::vector<Literal> ls;
      for (int j = 0; j <= k && v + j <= kVariables; ++j) ls.push_back(P(v + j));
      lengths.push_back(Disjunction(ls));
    }
  Random next(777);
  const std::vector<Clause> random = drawClauses(
      next, {.variables = kVariables, .minClauses = 1200, .maxClauses = 1200, .minLength = 3, .maxLength = 3});
  std::vector<Literal> positives;
  for (int v = 1; v <= kVariables; ++v) positives.push_back(P(v));
  const Clauses sets[] = {SetOf({Disjunction(positives)}),
                          SetOf({Disjunction(all)}),
                          SetOf(chain),
                          setLitFalse(SetOf(chain), P(200)),
                          SetOf(lengths),
                          SetOf(random),
                          setLitTrue(SetOf(random), N(17))};
  Ranker ranker;
  // All sets go through one ranker, so each ranking after the first starts from the order left by
  // a quite different set.
  for (const Clauses& set : sets) {
    SCOPED_TRACE(toText(set).substr(0, 60));
    expectOnePassAgrees(set, ranker);
  }
}

TEST(Rankings, SuccessiveSetsAgreeWithScoringEachLiteral) {
  // Each ranking starts from the order of the one made before it; walk sets
  // the way a search does (one literal bound at a time, with returns to an
  // earlier set) so that each start is a near miss of various sizes.
  Random next(4242);
  Ranker ranker;
  for (const int variables : {30, 300}) {
    const ClauseShape shape{.variables = variables,
                            .minClauses = 4 * variables,
                            .maxClauses = 4 * variables,
                            .minLength = 3,
                            .maxLength = 3};
    std::vector<Clauses> path{SetOf(drawClauses(next, shape))};
    for (int step = 0; step < 60; ++step) {
      const Clauses& set = path.back();
      if (set.empty() || containsEmpty(set) || next.below(8) == 0) {
        // Keeps at least the starting set, so path.back() stays valid. This also leads out of a
        // set that is solved or in conflict, which has nothing useful to rank.
        path.resize(1 + static_cast<std::size_t>(next.below(static_cast<int>(path.size()))));  // back up
        continue;
      }
      const std::vector<Variable> vs = vars(set);
      // vs cannot be empty here: the set has clauses and none of them is empty.
      const Literal l = Positive(vs[static_cast<std::size_t>(next.below(static_cast<int>(vs.size())))]);
      expectOnePassAgrees(set, ranker);
      // set refers into path, and push_back may move the elements. The new set is built before
      // that happens, but set must not be used after this line.
      path.push_back(next.below(2) ? setLitTrue(set, l) : setLitFalse(set, l));
    }
  }
}

TEST(Rankings, EdgeCases) {
  struct Case {
    Clauses set;
    const char* moms;
    const char* dlis;
    const char* mixed;
  };
  // Equal scores are ordered by higher variable first and, within a variable, negative before
  // positive, as the four zeros of the fifth-to-last kind of list show: ~p_2, p_2, ~p_1, p_1. With
  // an empty clause beside others, all MOMs-like scores fall to 0.0 while the DLIS-like ones are
  // unaffected. In the set with p_1 twice in one clause, p_1 mixes to 0.7 * 1.0 + 0.3 * 0.5 =
  // 0.85.
  const Case cases[] = {
      {S({}), "[]", "[]", "[]"},
      {S({C({}), C({})}), "[]", "[]", "[]"},
      {S({C({P(1), N(1)})}), "[(~p_1,1.0),(p_1,1.0)]", "[(~p_1,1.0),(p_1,1.0)]", "[(~p_1,1.0),(p_1,1.0)]"},
      {S({C({P(1)}), C({N(1)})}), "[(~p_1,0.5),(p_1,0.5)]", "[(~p_1,0.5),(p_1,0.5)]", "[(~p_1,0.5),(p_1,0.5)]"},
      {S({C({P(1), N(1)}), C({P(1), P(1)})}), "[(p_1,1.0),(~p_1,0.5)]", "[(~p_1,1.0),(p_1,0.5)]",
       "[(p_1,0.85),(~p_1,0.65)]"},
      {S({C({P(1), P(2)}), C({})}), "[(~p_2,0.0),(p_2,0.0),(~p_1,0.0),(p_1,0.0)]",
       "[(~p_2,1.0),(~p_1,1.0),(p_2,0.0),(p_1,0.0)]", "[(~p_2,0.3),(~p_1,0.3),(p_2,0.0),(p_1,0.0)]"},
      {S({C({P(1)})}), "[(p_1,1.0),(~p_1,0.0)]", "[(~p_1,1.0),(p_1,0.0)]", "[(p_1,0.7),(~p_1,0.3)]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(listText(rankAll(Scoring::MOMsLike, c.set)), c.moms) << toText(c.set);
    EXPECT_EQ(listText(rankAll(Scoring::DLISLike, c.set)), c.dlis) << toText(c.set);
    EXPECT_EQ(listText(rankAll(Scoring::MixedLike, c.set)), c.mixed) << toText(c.set);
  }
  // Both literals score 1.0, so the tie order alone decides for ~p_1.
  EXPECT_EQ(choseLiteral(initialState(S({C({P(1), N(1)})}))), N(1));
}

TEST(Rankings, AlphaIsReadAtEachCall) {
  SettingsGuard guard;
  const Clauses s = S({C({P(1), N(2), P(3)}), C({N(1), P(2)}), C({P(2), P(3)}), C({N(1), P(3), P(3)})});
  const Clauses one = S({C({P(1)})});
  // At 0 and 1 one of the two weights vanishes and the mixed ranking must equal a pure one. For
  // the single clause p_1 the mixed score of p_1 is alpha itself and that of ~p_1 is 1 - alpha;
  // 0.25 and 0.5 are exact in binary, so plain equality works.
  alpha = 0.0F;
  EXPECT_EQ(listText(rankAll(Scoring::MixedLike, s)), listText(rankAll(Scoring::DLISLike, s)));
  alpha = 1.0F;
  EXPECT_EQ(listText(rankAll(Scoring::MixedLike, s)), listText(rankAll(Scoring::MOMsLike, s)));
  alpha = 0.25F;
  EXPECT_EQ(rankMixedLike(one, P(1)), 0.25F);
  alpha = 0.5F;
  EXPECT_EQ(rankMixedLike(one, P(1)), 0.5F);
  EXPECT_EQ(rankMixedLike(one, N(1)), 0.5F);
}

TEST(Rankings, SortOnIsStable) {
  // The letters record the input order: within key 1, b stays before d, and within key 2, a before
  // c.
  const std::vector<std::pair<int, char>> xs = {{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}};
  const auto sorted = sortOn([](const std::pair<int, char>& x) { return x.first; }, xs);
  std::string order;
  for (const auto& x : sorted) order += x.second;
  EXPECT_EQ(order, "bdac");
  EXPECT_TRUE(sortOn([](int x) { return x; }, std::vector<int>{}).empty());
}

// Feeds the pauses from a string; runs out like a closed standard input.
class ScriptedInput final : public PauseInput {
 public:
  explicit ScriptedInput(std::string chars) : chars_(std::move(chars)) {}
  // Just the number of characters matters, not what they are. A read past the end throws and is
  // not counted by read().
  void readOne() override {
    if (next_ == chars_.size()) throw FatalError("standard input: end of input at an interactive pause");
    ++next_;
  }
  std::size_t read() const { return next_; }

 private:
  std::string chars_;
  std::size_t next_ = 0;
};

struct Traced {
  std::string output;
  SearchResult result;
};

Traced run(const Clauses& cs) {
  Output out;
  // Holds no characters, so run works only while isInteractive is false; a pause would throw.
  ScriptedInput in("");
  SearchResult result = dpll(cs, out, in);
  return {out.take(), std::move(result)};
}

TEST(Printout, SampleOfThreeBlocks) {
  // Two propagations lead to the model: the unit p_2 shortens the first clause to p_1, which is
  // then a unit itself. In the first block the inverse lengths add up to 1.5, so p_2 scores 1 /
  // 1.5 = 0.6666667. The model lists its entries in the order they were bound, p_2 before p_1.
  const char* expected =
      "Nodes visited: 0\nLast literal (if any) has been decided.\nDecision level: 0\nCandidate model:\n{  }\n"
      "Clauses: \n[\n\tp_1 v ~p_2,\n\tp_2\n]\n"
      "Ranking MOM's like:\n[(p_2,0.6666667),(~p_2,0.33333334),(p_1,0.33333334),(~p_1,0.0)]\n"
      "Ranking DLIS like:\n[(p_2,0.6666667),(~p_1,0.6666667),(~p_2,0.33333334),(p_1,0.0)]\n"
      "Mixed (0.70*MOMS +0.30*DLIS) ranking :\n"
      "[(p_2,0.6666667),(~p_2,0.33333334),(p_1,0.23333333),(~p_1,0.20000002)]\n\n"
      "Nodes visited: 1\nLast literal has been propagated.\nDecision level: 0\nCandidate model:\n"
      "{ p_2 -> True }\nClauses: \n[\n\tp_1\n]\n"
      "Ranking MOM's like:\n[(p_1,1.0),(~p_1,0.0)]\nRanking DLIS like:\n[(~p_1,1.0),(p_1,0.0)]\n"
      "Mixed (0.70*MOMS +0.30*DLIS) ranking :\n[(p_1,0.7),(~p_1,0.3)]\n\n"
      "Nodes visited: 2\nLast literal has been propagated.\nDecision level: 0\nCandidate model:\n"
      "{ p_2 -> True, p_1 -> True }\nClauses: \n[\n\t\n]\nModel found\n\n";
  EXPECT_EQ(run(S({C({P(1), N(2)}), C({P(2)})})).output, expected);
}

TEST(Printout, TailsOfTheBlock) {
  // A finished state prints its verdict where the rankings would stand. No clauses appear as a
  // line with a lone tab, an empty clause as false, and one empty clause is enough for a conflict.
  // These blocks end in one line feed; the blank line between blocks appears in the output of
  // dpll.
  EXPECT_EQ(prettyPrint1(initialState(S({}))),
            "Nodes visited: 0\nLast literal (if any) has been decided.\nDecision level: 0\nCandidate model:\n"
            "{  }\nClauses: \n[\n\t\n]\nModel found\n");
  EXPECT_EQ(prettyPrint1(initialState(S({C({})}))),
            "Nodes visited: 0\nLast literal (if any) has been decided.\nDecision level: 0\nCandidate model:\n"
            "{  }\nClauses: \n[\n\tfalse\n]\nConflict found\n");
  EXPECT_EQ(prettyPrint1(initialState(S({C({P(1)}), C({})}))),
            "Nodes visited: 0\nLast literal (if any) has been decided.\nDecision level: 0\nCandidate model:\n"
            "{  }\nClauses: \n[\n\tp_1,\n\tfalse\n]\nConflict found\n");
}

TEST(Printout, MixedHeaderFollowsAlpha) {
  // The block of the one clause p_1, whose mixed scores are alpha and 1 - alpha.
  SettingsGuard guard;
  const std::string rest =
      "Nodes visited: 0\nLast literal (if any) has been decided.\nDecision level: 0\nCandidate model:\n{  }\n"
      "Clauses: \n[\n\tp_1\n]\nRanking MOM's like:\n[(p_1,1.0),(~p_1,0.0)]\n"
      "Ranking DLIS like:\n[(~p_1,1.0),(p_1,0.0)]\n";
  struct Case {
    float alpha;
    const char* header;
    const char* mixed;
  };
  // Both weights are rounded to two places with halves going to the even digit: 0.125 gives 0.12
  // and 0.875 gives 0.88. The rounding works on the short decimal digits, not the stored value:
  // 0.165F is stored slightly above 0.165 and still gives 0.16. The difference 1 - 0.995F prints
  // as 4.999995e-3 because the subtraction exposes the float's rounding. Negative zero keeps its
  // sign in the header but not in the scores.
  const Case cases[] = {
      {std::bit_cast<float>(0x3F333333U), "Mixed (0.70*MOMS +0.30*DLIS) ranking :", "[(p_1,0.7),(~p_1,0.3)]"},
      {1.0F, "Mixed (1.00*MOMS +0.00*DLIS) ranking :", "[(p_1,1.0),(~p_1,0.0)]"},
      {0.0F, "Mixed (0.00*MOMS +1.00*DLIS) ranking :", "[(~p_1,1.0),(p_1,0.0)]"},
      {0.125F, "Mixed (0.12*MOMS +0.88*DLIS) ranking :", "[(~p_1,0.875),(p_1,0.125)]"},
      {0.165F, "Mixed (0.16*MOMS +0.84*DLIS) ranking :", "[(~p_1,0.835),(p_1,0.165)]"},
      {0.995F, "Mixed (1.00*MOMS +0.00*DLIS) ranking :", "[(p_1,0.995),(~p_1,4.999995e-3)]"},
      {-0.0F, "Mixed (-0.00*MOMS +1.00*DLIS) ranking :", "[(~p_1,1.0),(p_1,0.0)]"},
  };
  for (const Case& c : cases) {
    alpha = c.alpha;
    EXPECT_EQ(prettyPrint1(initialState(S({C({P(1)})}))), rest + c.header + "\n" + c.mixed + "\n") << c.header;
  }
}

TEST(Printout, SmallScoresAreScientific) {
  std::vector<Clause> clauses;
  // Twenty clauses of length 2 give each positive literal 0.5 / 10 = 0.05, printed as 5.0e-2.
  for (int i = 0; i < 20; ++i) clauses.push_back(C({P(2 * i + 1), P(2 * i + 2)}));
  EXPECT_NE(prettyPrint1(initialState(SetOf(clauses))).find("(p_1,5.0e-2)"), std::string::npos);
}

// The shape of each printed block: (nodesVisited, decisionLevel, propagated, model text, tail).
std::vector<std::string> shape(const std::string& output) {
  std::vector<std::string> blocks;
  std::size_t start = 0;
  while (start < output.size()) {
    const std::size_t end = output.find("\n\nNodes visited: ", start);
    const std::string block = output.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Returns line n of the block, counted from 0, and relies on the block having that many lines.
    const auto line = [&](std::size_t n) {
      std::size_t p = 0;
      for (std::size_t i = 0; i < n; ++i) p = block.find('\n', p) + 1;
      return block.substr(p, block.find('\n', p) - p);
    };
    const std::string tail = block.find("Model found") != std::string::npos      ? "M"
                             : block.find("Conflict found") != std::string::npos ? "C"
                                                                                 : "R";
    // 15 and 16 are the lengths of "Nodes visited: " and "Decision level: ", so the numbers alone
    // remain.
    blocks.push_back(line(0).substr(15) + "|" + line(2).substr(16) + "|" +
                     (line(1).find("propagated") != std::string::npos ? "P" : "D") + "|" + line(4) + "|" + tail);
    if (end == std::string::npos) break;
    // Skips the two line feeds of the separator, so the next block starts at its own "Nodes
    // visited: ".
    start = end + 2;
  }
  return blocks;
}

TEST(Search, TracesAndResults) {
  struct Case {
    const char* name;
    Clauses set;
    std::vector<std::string> blocks;
    std::int64_t lastVisited;
    const char* model;  // nullptr: none
  };
  // The chosen literal is first tried as false, then as true: in the worked trace p_1 heads the
  // ranking, p_1 -> False ends in a conflict, and p_1 -> True gives the model. Node numbers run on
  // across the way back while the decision level returns to 1. In the unsatisfiable set ~p_1 is
  // chosen, since it ties with p_1, so making it false binds p_1 to True first. A clause with p_1
  // twice does not count as a unit, so ~p_1 is propagated in that case.
  const Case cases[] = {
      {"no clauses", S({}), {"0|0|D|{  }|M"}, 0, "{  }"},
      {"empty clause", S({C({P(1)}), C({})}), {"0|0|D|{  }|C"}, 0, nullptr},
      {"worked trace",
       S({C({P(1), P(2)}), C({P(1), N(2)})}),
       {"0|0|D|{  }|R", "1|1|D|{ p_1 -> False }|R", "2|1|P|{ p_1 -> False, p_2 -> True }|C", "3|1|D|{ p_1 -> True }|M"},
       3,
       "{ p_1 -> True }"},
      {"propagation only",
       S({C({P(1)}), C({N(2)}), C({P(3)})}),
       {"0|0|D|{  }|R", "1|0|P|{ p_1 -> True }|R", "2|0|P|{ p_1 -> True, p_2 -> False }|R",
        "3|0|P|{ p_1 -> True, p_2 -> False, p_3 -> True }|M"},
       3,
       "{ p_1 -> True, p_2 -> False, p_3 -> True }"},
      {"unit then conflict", S({C({P(1)}), C({N(1)})}), {"0|0|D|{  }|R", "1|0|P|{ p_1 -> True }|C"}, 1, nullptr},
      {"a repeated literal is no unit",
       S({C({P(1), P(1)}), C({N(1)})}),
       {"0|0|D|{  }|R", "1|0|P|{ p_1 -> False }|C"},
       1,
       nullptr},
      {"model in the first branch",
       S({C({N(1), P(2)})}),
       {"0|0|D|{  }|R", "1|1|D|{ p_2 -> False }|R", "2|1|P|{ p_2 -> False, p_1 -> False }|M"},
       2,
       "{ p_2 -> False, p_1 -> False }"},
      {"unsatisfiable numbering",
       S({C({P(1), P(2)}), C({P(1), N(2)}), C({N(1), P(3)}), C({N(1), N(3)})}),
       {"0|0|D|{  }|R", "1|1|D|{ p_1 -> True }|R", "2|1|P|{ p_1 -> True, p_3 -> True }|C", "3|1|D|{ p_1 -> False }|R",
        "4|1|P|{ p_1 -> False, p_2 -> True }|C"},
       4,
       nullptr},
  };
  for (const Case& c : cases) {
    const Traced r = run(c.set);
    EXPECT_EQ(shape(r.output), c.blocks) << c.name;
    // The state returned is the last one visited, also when the search finds no model.
    EXPECT_EQ(r.result.state.nodesVisited, c.lastVisited) << c.name;
    EXPECT_TRUE(r.result.state.clausesLearnt.empty());
    EXPECT_EQ(r.result.state.lastClauseLearnt.size(), 0U);
    ASSERT_EQ(r.result.model.has_value(), c.model != nullptr) << c.name;
    if (c.model) {
      EXPECT_EQ(toText(*r.result.model), c.model) << c.name;
    }
  }
}

// A random 3-SAT set over `vars` variables, `clauses` clauses of three
// distinct variables.
Clauses random3Sat(Random& next, int vars, int clauses) {
  return SetOf(drawClauses(next, {.variables = vars,
                                  .minClauses = clauses,
                                  .maxClauses = clauses,
                                  .minLength = 3,
                                  .maxLength = 3,
                                  .distinctVariables = true}));
}

TEST(Printout, DerivedStatesShowThePlainRankings) {
  // Random paths of states down to a model or a conflict, all printed by one
  // printer, which carries its last orders and texts from block to block
  // and from family to family: a derived state's block is the one a fresh
  // printer makes, it ends with the three rankings computed candidate by
  // candidate, and the chosen literal heads the mixed one.
  Random next(2024);
  BlockPrinter printer;
  int ranked = 0;
  for (int round = 0; round < 40; ++round) {
    SolverState state = initialState(round % 2 == 0 ? random3Sat(next, 12, 40) : random3Sat(next, 5, 8));
    while (!state.clauses.empty() && !containsEmpty(state.clauses)) {
      const std::vector<Variable> vs = vars(state.clauses);
      const Literal l = Positive(vs[static_cast<std::size_t>(next.below(static_cast<int>(vs.size())))]);
      state =
          newState(state, next.below(2) != 0 ? SolverMode::Propagating : SolverMode::Deciding, l, next.below(2) != 0);
      // Rebuilt from the plain fields alone, so that nothing the shared printer may have left with
      // state can reach the comparison block.
      const SolverState unranked(state.mode, state.clauses, state.nodesVisited, state.decisionLevel, state.model);
      TextBuffer printed;
      printer.print(printed, state);
      const std::string block = printed.take();
      EXPECT_EQ(block, prettyPrint1(unranked)) << "round " << round;
      // A finished state prints no rankings, so there is no tail to compare.
      if (state.clauses.empty() || containsEmpty(state.clauses)) break;
      const Clauses& s = state.clauses;
      // Begins with the line feed that follows "Clauses: " in the block. The fixed 0.70 and 0.30
      // further down rely on alpha still having its initial value.
      std::string tail = "\n";
      tail.append(toText(s)).append("\nRanking MOM's like:\n").append(listText(rankAll(Scoring::MOMsLike, s)));
      tail.append("\nRanking DLIS like:\n").append(listText(rankAll(Scoring::DLISLike, s)));
      tail.append("\nMixed (0.70*MOMS +0.30*DLIS) ranking :\n").append(listText(rankAll(Scoring::MixedLike, s)));
      tail.append("\n");
      EXPECT_TRUE(block.ends_with(tail)) << "round " << round << ":\n" << block;
      EXPECT_EQ(choseLiteral(state), rankAll(Scoring::MixedLike, s).front().literal);
      ++ranked;
    }
  }
  // Makes sure the loop did real work; if most paths ended at once, the checks above would pass
  // without comparing much.
  EXPECT_GT(ranked, 40);
}

TEST(Search, InteractivePauses) {
  SettingsGuard guard;
  isInteractive = true;
  const Clauses set = S({C({P(1), P(2)}), C({P(1), N(2)})});  // four blocks
  Output out;
  ScriptedInput line("abc\n");  // three characters and the line feed serve four pauses
  dpll(set, out, line);
  EXPECT_EQ(line.read(), 4U);

  Output partial;
  // Three characters for four pauses. The output object lives outside the call, so the blocks
  // printed before the throw can still be read from it.
  ScriptedInput tooFew("ab\n");
  EXPECT_THROW(dpll(set, partial, tooFew), FatalError);
  const std::string printed = partial.take();
  EXPECT_EQ(shape(printed).size(), 4U);  // the pause after the fourth block fails
  EXPECT_EQ(printed.substr(printed.size() - 13), "Model found\n\n");

  isInteractive = false;
  Output batch;
  // Has nothing to give, so a single pause in batch mode would throw before the count is checked.
  ScriptedInput none("");
  dpll(set, batch, none);
  EXPECT_EQ(none.read(), 0U);
}

TEST(Search, DeepPathsNeedNoDeepStack) {
  // p_1 v ... v p_n decides n - 1 times before its model; the chain p_1,
  // ~p_1 v p_2, ... propagates n times. Both run on a 64 KiB stack.
  testing::runWithStack(64 * 1024, [] {
    // 64 KiB shared by 700 levels leaves about 93 bytes each, hardly room for a call frame per
    // level. In the wide clause 699 decisions make literals false until the last one is a unit,
    // which gives 700 nodes at level 699. The chain starts from the unit 1, and each bound
    // variable makes the next clause a unit, so it needs no decision.
    const int n = 700;
    std::string wide;
    std::string chain = "1 0\n";
    for (int i = 1; i <= n; ++i) wide += std::to_string(i) + " ";
    for (int i = 1; i < n; ++i)
      chain.append("-").append(std::to_string(i)).append(" ").append(std::to_string(i + 1)).append(" 0\n");
    Output out;
    ScriptedInput in("");
    const SearchResult w = dpll(parseTextDIMACS(wide + "0\n", "wide.cnf"), out, in);
    EXPECT_EQ(w.state.nodesVisited, n);
    EXPECT_EQ(w.state.decisionLevel, n - 1);
    const SearchResult c = dpll(parseTextDIMACS(chain, "chain.cnf"), out, in);
    EXPECT_EQ(c.state.nodesVisited, n);
    EXPECT_EQ(c.model->size(), static_cast<std::size_t>(n));
  });
}

}  // namespace
}  // namespace tolvane
