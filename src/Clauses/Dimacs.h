// The DIMACS reader: one clause per line that is not empty and does not begin
// with "c" or "p"; tokens separated by blanks and TABs; a token reading as 0
// ends nothing and adds nothing; nothing is validated.
#pragma once

#include <string>
#include <string_view>

#include "Clauses/ClauseSet.h"

namespace tolvane {

/// Opens the named file and returns its clause set, whose text is read and
/// parsed when the set is first read. Throws FatalError when the file cannot
/// be opened (missing, unreadable, a directory). Reading, decoding and number
/// failures throw FatalError at that first read, naming file and line.
Clauses parseFileDIMACS(const std::string& fileName);

/// The clause set of a DIMACS text already in memory (locale-encoded bytes),
/// produced on first read like a file's; `name` is used in diagnostics.
Clauses parseTextDIMACS(std::string text, std::string name);

/// The clause of one line (UTF-8, without its line feed). Throws FatalError
/// naming `where` (for example "f.cnf:12") when a token cannot be read.
Clause parseClause(std::string_view line, std::string_view where = "");

/// The literal of one token (UTF-8, not empty); its variable number may be 0.
/// Throws FatalError naming `where` when the number cannot be read.
Literal parseLiteral(std::string_view token, std::string_view where = "");

}  // namespace tolvane
