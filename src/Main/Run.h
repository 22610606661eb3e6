// One run of the program: the arguments, the clause set, the search.
#pragma once

#include <string>
#include <vector>

namespace tolvane {

/// Handles `args` (without the program name), runs the search on the named
/// file or on a random clause set, and returns the exit status (0 after a
/// complete run; the status of an exit request). Throws FatalError when the
/// file cannot be opened or read, at the end of input during an interactive
/// pause, or when standard output cannot be written.
int runProgram(const std::vector<std::string>& args);

/// Opens the DIMACS file `fileName`, announces the run and searches its
/// clause set. Throws FatalError when the file cannot be opened or read.
void runOnFile(const std::string& fileName);

/// Announces the run, draws a random clause set and searches it. Throws
/// FatalError when the generator cannot be seeded.
void runOnRandomClauses();

}  // namespace tolvane
