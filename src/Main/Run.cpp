#include "Main/Run.h"

#include <string_view>

#include "Clauses/Dimacs.h"
#include "DPLLSolver/Search.h"
#include "DPLLSolver/StandardStreams.h"
#include "Main/Options.h"
#include "RandomClauses/RandomClauses.h"

namespace tolvane {

namespace {

constexpr std::string_view kRandomRunMessage = "\nRunning DPLL on a random set of clauses\n";
constexpr std::string_view kFileRunMessage = "\nRunning DPLL on a DIMACS file containing a set of clauses\n";

}  // namespace

int runProgram(const std::vector<std::string>& args) {
  const Arguments parsed = parseArguments(args);
  if (parsed.exitStatus) return *parsed.exitStatus;
  // Only the empty name means "no file": "-" is a file like any other.
  if (parsed.fileName.empty()) {
    runOnRandomClauses();
  } else {
    runOnFile(parsed.fileName);
  }
  return 0;
}

void runOnFile(const std::string& fileName) {
  // Opening comes first so that a missing file fails before the message.
  const Clauses clauses = parseFileDIMACS(fileName);
  printLine(kFileRunMessage);
  dpll(clauses);
}

void runOnRandomClauses() {
  printLine(kRandomRunMessage);
  dpll(drawRandomClauses());
}

}  // namespace tolvane
