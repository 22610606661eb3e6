// The whole search on arbitrary bytes read as a DIMACS file, for inputs of
// at most 12 distinct variables and with an alpha that varies with the
// input: it completes or ends with a diagnostic; the blocks are numbered
// 0, 1, 2, ... in print order and the last one names the final state; the
// trace ends with a model or a conflict block as the result says; a model
// satisfies every clause read, and on up to 8 variables a conflict means
// that no assignment satisfies them all.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Clauses/Clauses.h"
#include "Clauses/Dimacs.h"
#include "DPLLSolver/Search.h"
#include "DPLLSolver/Settings.h"

namespace {

constexpr std::size_t kMaxVariables = 12;
constexpr std::size_t kMaxEnumerated = 8;

void require(bool condition) {
  if (!condition) std::abort();
}

// Checks the block numbering line by line as the text is handed over, and
// keeps only the end of the trace, so that memory stays small.
class CheckingOutput final : public tolvane::Output {
 public:
  void commit() override {
    tail_.append(pending());
    clear();
    for (std::size_t lf = tail_.find('\n', checked_); lf != std::string::npos; lf = tail_.find('\n', checked_)) {
      checkLine(std::string_view(tail_).substr(checked_, lf - checked_));
      checked_ = lf + 1;
    }
    // The last few lines stay for the check of the trace's end.
    const std::size_t drop = std::min(checked_, tail_.size() > 64 ? tail_.size() - 64 : 0);
    tail_.erase(0, drop);
    checked_ -= drop;
  }
  std::int64_t blocks() const { return blocks_; }
  const std::string& tail() const { return tail_; }

 private:
  void checkLine(std::string_view line) {
    static constexpr std::string_view kHead = "Nodes visited: ";
    if (!line.starts_with(kHead)) return;
    require(line.substr(kHead.size()) == std::to_string(blocks_));
    ++blocks_;
  }
  std::string tail_;
  std::size_t checked_ = 0;  // tail_ is checked up to here
  std::int64_t blocks_ = 0;
};

class NoInput final : public tolvane::PauseInput {
 public:
  void readOne() override {}
};

bool satisfies(const std::vector<tolvane::Clause>& clauses, const std::map<std::int64_t, bool>& values) {
  for (const tolvane::Clause& c : clauses) {
    bool satisfied = false;
    for (tolvane::Literal l : c.literals()) {
      const auto found = values.find(l.variable.number);
      satisfied = satisfied || (found != values.end() && found->second != l.isNegative());
    }
    if (!satisfied) return false;
  }
  return true;
}

bool satisfiable(const std::vector<tolvane::Clause>& clauses, const std::vector<tolvane::Variable>& variables) {
  for (std::uint32_t mask = 0; mask < (1u << variables.size()); ++mask) {
    std::map<std::int64_t, bool> values;
    for (std::size_t i = 0; i < variables.size(); ++i) values[variables[i].number] = ((mask >> i) & 1u) != 0;
    if (satisfies(clauses, values)) return true;
  }
  return false;
}

bool endsWith(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  tolvane::alpha = static_cast<float>(size % 11) / 10.0F;
  try {
    const tolvane::Clauses set = tolvane::parseTextDIMACS(text, "fuzz.cnf");
    const std::vector<tolvane::Variable> variables = tolvane::vars(set);
    if (variables.size() > kMaxVariables) return 0;
    const std::vector<tolvane::Clause> clauses = set.clauses();
    CheckingOutput out;
    NoInput in;
    const tolvane::SearchResult result = tolvane::dpll(set, out, in);
    out.commit();
    require(result.state.nodesVisited == out.blocks() - 1);
    const bool model = endsWith(out.tail(), "\nModel found\n\n");
    require(model || endsWith(out.tail(), "\nConflict found\n\n"));
    require(model == result.model.has_value());
    if (model) {
      std::map<std::int64_t, bool> values;
      for (const tolvane::Assignment& a : result.model->pairs()) values[a.variable.number] = a.value;
      require(satisfies(clauses, values));
    } else if (variables.size() <= kMaxEnumerated) {
      require(!satisfiable(clauses, variables));
    }
  } catch (const tolvane::FatalError&) {
  }
  return 0;
}
