#include "Clauses/Text.h"

#include <charconv>

namespace tolvane {

void appendInteger(TextBuffer& out, std::int64_t n) {
  char digits[24];
  // to_chars prints the smallest 64-bit value in full: it never negates n.
  const auto result = std::to_chars(digits, digits + sizeof digits, n);
  out.append(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void appendText(TextBuffer& out, Variable v) {
  out.append("p_");
  appendInteger(out, v.number);
}

void appendText(TextBuffer& out, Literal l) {
  if (l.isNegative()) out.append('~');
  appendText(out, l.variable);
}

void appendText(TextBuffer& out, const Clause& c) {
  if (c.size() == 0) {
    out.append("false");
    return;
  }
  const char* separator = "";
  for (Literal l : c.literals()) {
    out.append(separator);
    appendText(out, l);
    separator = " v ";
  }
}

void appendText(TextBuffer& out, const Clauses& s) {
  out.append("[\n\t");
  const char* separator = "";
  s.forEachClause([&](const ClauseView& clause) {
    out.append(separator);
    separator = ",\n\t";
    if (clause.empty()) {
      out.append("false");
    } else {
      const char* between = "";
      for (LiteralCode code : clause) {
        out.append(between);
        appendText(out, s.literalOf(code));
        between = " v ";
      }
    }
    out.checkpoint();
  });
  out.append("\n]");
}

void appendText(TextBuffer& out, const Valuation& m) {
  out.append("{ ");
  const char* separator = "";
  m.forEachOldestFirst([&](const Assignment& pair) {
    out.append(separator);
    separator = ", ";
    appendText(out, pair.variable);
    out.append(pair.value ? " -> True" : " -> False");
  });
  out.append(" }");
}

namespace {

template <class T>
std::string textOf(const T& value) {
  TextBuffer buffer;
  appendText(buffer, value);
  return buffer.take();
}

}  // namespace

std::string toText(Variable v) { return textOf(v); }
std::string toText(Literal l) { return textOf(l); }
std::string toText(const Clause& c) { return textOf(c); }
std::string toText(const Clauses& s) { return textOf(s); }
std::string toText(const Valuation& m) { return textOf(m); }

}  // namespace tolvane
