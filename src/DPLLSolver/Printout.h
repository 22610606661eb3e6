// The state printout: the block of text that shows one search state.
//
// Legend of the block's lines, in order (rows 6 to 10 under their condition):
//   1  "Nodes visited: %d"
//   2  "Last literal has been propagated."         (Propagating)
//      "Last literal (if any) has been decided."   (Deciding, the root too)
//   3  "Decision level: %d"
//   4  "Candidate model:" then the valuation's text
//   5  "Clauses: " then the clause set's text (several lines)
//   6  "Model found"                                (no clauses)
//   7  "Conflict found"                             (an empty clause)
//   8  "Ranking MOM's like:" then its list          (otherwise)
//   9  "Ranking DLIS like:" then its list
//  10  "Mixed (%.2f*MOMS +%.2f*DLIS) ranking :" then its list, alpha and 1 - alpha
// A list is "[(p_1,0.5),(~p_2,0.25)]": literal text and score text, no blanks.
#pragma once

#include <memory>
#include <string>

#include "Clauses/Text.h"
#include "DPLLSolver/State.h"

namespace tolvane {

/// Lays out the blocks of the states of one run. A block is made in this
/// order: the clauses are copied out once, ranked from the copy when the
/// block shows rankings, and then its text is laid out. What the next block
/// can reuse is kept from one to the next: the copy's room, the ranker with
/// its last orders, the texts of the scores met and the text of the last
/// valuation.
class BlockPrinter {
 public:
  BlockPrinter();
  BlockPrinter(const BlockPrinter&) = delete;
  BlockPrinter& operator=(const BlockPrinter&) = delete;
  ~BlockPrinter();

  /// Appends the block of `state` (it ends with a line feed), computing the
  /// state's rankings when it shows them. Throws FatalError when the clauses
  /// of a root are read only now and cannot be: the block then ends after
  /// the bracket that opens them.
  void print(TextBuffer& out, const SolverState& state);

 private:
  struct Work;
  std::unique_ptr<Work> work_;
};

/// The block of `state`, laid out by a printer of its own; fails as print does.
std::string prettyPrint1(const SolverState& state);

/// Appends a ranking list, "[(p_1,0.5),(~p_2,0.25)]", pair by pair from the
/// texts of each literal and score: the plain twin of the lists that print
/// lays out, for the checks.
void appendRanking(TextBuffer& out, const Ranking& ranking);

}  // namespace tolvane
