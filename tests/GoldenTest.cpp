// Whole traces of small searches that decide, meet a conflict and go back to
// the other value of a decision: each case is a DIMACS file in
// tests/fixtures/golden with the exact standard output of a run on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/Program.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

struct Golden {
  std::string name;                  // the files <name>.cnf and <name>.trace
  std::vector<std::string> options;  // given before the file name
};

// A mixed ranking away from the default weights decides each first branch:
// under the default the first two searches take other paths.
const Golden kGolden[] = {
    // p_2 false meets a conflict; p_2 true, then a second decision, gives a model.
    {"backtrack-to-model", {"--alpha", "0.25"}},
    // Both values of the one decision meet a conflict: no model.
    {"both-branches-conflict", {"--alpha", "0.25"}},
    // Both values of a second decision meet a conflict, so the search goes
    // back past it to the other value of the first.
    {"backtrack-two-levels", {"--alpha", "0.9"}},
};

const fs::path kDirectory = fs::path(TOLVANE_FIXTURES) / "golden";

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.is_open()) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Golden, EachRunPrintsItsWholeTrace) {
  for (const Golden& g : kGolden) {
    SCOPED_TRACE(g.name);
    std::vector<std::string> args = g.options;
    args.push_back(g.name + ".cnf");
    const testing::Outcome outcome = testing::runProgram({.args = args}, kDirectory);
    EXPECT_EQ(outcome.out, readFile(kDirectory / (g.name + ".trace")));
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.signal, 0);
  }
}

// A file added to the folder without a row here would never be checked.
TEST(Golden, EveryFileHasItsRow) {
  std::set<std::string> expected;
  for (const Golden& g : kGolden) expected.insert({g.name + ".cnf", g.name + ".trace"});
  std::set<std::string> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(kDirectory)) {
    found.insert(entry.path().filename().string());
  }
  EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace tolvane
