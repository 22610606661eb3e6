// The DIMACS reader on arbitrary bytes, in a UTF-8 locale: it must read
// exactly what a plain line-by-line reading of the rules reads (the same
// clauses, or the same failure on the same line), its diagnostic must stay on
// one line, and a set it reads, written back as DIMACS, must read back to the
// same set.
#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Clauses/Clauses.h"
#include "Clauses/Decode.h"
#include "Clauses/Dimacs.h"
#include "Clauses/Numbers.h"

namespace {

using Literals = std::vector<tolvane::Literal>;

void require(bool condition) {
  if (!condition) std::abort();
}

// What a plain reading gives: the clauses, or the line and kind of failure.
struct Expected {
  std::vector<Literals> clauses;
  std::uint64_t failedLine = 0;  // 0: no failure
  bool decodeFailure = false;
};

// One token by the rules: a leading "-" negates and the rest is the number.
std::optional<tolvane::Literal> literalOf(std::string_view token) {
  const bool negative = token[0] == '-';
  const std::optional<std::int64_t> n = tolvane::parseInt64(negative ? token.substr(1) : token);
  if (!n) return std::nullopt;
  const tolvane::Variable v = tolvane::Var(*n);
  return negative ? tolvane::Negative(v) : tolvane::Positive(v);
}

// False when a token cannot be read.
bool readClause(std::string_view line, Literals& clause) {
  std::size_t i = 0;
  while (i < line.size()) {
    const std::size_t start = line.find_first_not_of(" \t", i);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
    const std::optional<tolvane::Literal> l = literalOf(line.substr(start, end - start));
    if (!l) return false;
    if (l->variable.number != 0) clause.push_back(*l);
    i = end;
  }
  return true;
}

Expected readPlainly(std::string_view text) {
  Expected expected;
  std::uint64_t lineNumber = 0;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    const std::string_view raw = text.substr(0, lf);
    text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
    ++lineNumber;
    const std::optional<std::string> line = tolvane::decodeLocaleText(raw);
    if (!line) return {{}, lineNumber, true};
    if (line->empty() || (*line)[0] == 'c' || (*line)[0] == 'p') continue;
    Literals clause;
    if (!readClause(*line, clause)) return {{}, lineNumber, false};
    expected.clauses.push_back(std::move(clause));
  }
  return expected;
}

std::string asDimacs(const tolvane::Clauses& set) {
  std::string out;
  for (const tolvane::Clause& c : set.clauses()) {
    for (tolvane::Literal l : c.literals()) {
      if (l.isNegative()) out += "-";
      out += "(" + std::to_string(l.variable.number) + ") ";
    }
    out += "0\n";
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  require(std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Expected expected = readPlainly(text);
  tolvane::Clauses set;
  std::string printed;
  try {
    set = tolvane::parseTextDIMACS(text, "fuzz.cnf");
    printed = tolvane::toText(set);
  } catch (const tolvane::FatalError& e) {
    const std::string message = e.what();
    require(expected.failedLine != 0);
    require(message.starts_with("fuzz.cnf:" + std::to_string(expected.failedLine) + ": "));
    require(message.find(expected.decodeFailure ? "cannot decode" : "cannot read the number") != std::string::npos);
    require(message.find('\n') == std::string::npos);
    return 0;
  }
  require(expected.failedLine == 0);
  const std::vector<tolvane::Clause> clauses = set.clauses();
  require(clauses.size() == expected.clauses.size());
  for (std::size_t i = 0; i < clauses.size(); ++i) {
    const auto literals = clauses[i].literals();
    require(Literals(literals.begin(), literals.end()) == expected.clauses[i]);
  }
  require(tolvane::toText(tolvane::parseTextDIMACS(asDimacs(set), "again.cnf")) == printed);
  return 0;
}
