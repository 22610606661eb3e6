// The whole search on arbitrary bytes read as a DIMACS file, for inputs of
// at most 12 distinct variables: it completes, or ends with a diagnostic.
// Every trace ends with a model or a conflict block.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Clauses/Clauses.h"
#include "Clauses/Dimacs.h"
#include "DPLLSolver/Search.h"

namespace {

// Keeps only the end of the trace, so that memory stays small.
class TailOutput final : public tolvane::Output {
 public:
  void commit() override { keepLast(64); }
};

class NoInput final : public tolvane::PauseInput {
 public:
  void readOne() override {}
};

bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const tolvane::Clauses set = tolvane::parseTextDIMACS(text, "fuzz.cnf");
    if (tolvane::vars(set).size() > 12) return 0;
    TailOutput out;
    NoInput in;
    const tolvane::SearchResult result = tolvane::dpll(set, out, in);
    const std::string tail(out.pending());
    const bool model = endsWith(tail, "Model found\n\n");
    if (!model && !endsWith(tail, "Conflict found\n\n")) std::abort();
    if (model != result.model.has_value()) std::abort();
  } catch (const tolvane::FatalError&) {
  }
  return 0;
}
