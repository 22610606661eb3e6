// The DIMACS reader on arbitrary bytes: it either reads a clause set or
// raises its diagnostic, and a set it reads, written back as DIMACS, reads
// back to the same set.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Clauses/Clauses.h"
#include "Clauses/Dimacs.h"

namespace {

void appendNumber(std::string& out, std::int64_t n) {
  if (n < 0) {
    out += "(" + std::to_string(n) + ")";
  } else {
    out += std::to_string(n);
  }
}

std::string asDimacs(const tolvane::Clauses& set) {
  std::string out;
  for (const tolvane::Clause& c : set.clauses()) {
    for (tolvane::Literal l : c.literals()) {
      if (l.isNegative()) out += "-";
      appendNumber(out, l.variable.number);
      out += " ";
    }
    out += "0\n";
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string printed;
  tolvane::Clauses set;
  try {
    set = tolvane::parseTextDIMACS(text, "fuzz.cnf");
    printed = tolvane::toText(set);
  } catch (const tolvane::FatalError& e) {
    const std::string message = e.what();
    if (message.rfind("fuzz.cnf:", 0) != 0 || message.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  if (tolvane::toText(tolvane::parseTextDIMACS(asDimacs(set), "again.cnf")) != printed) std::abort();
  return 0;
}
