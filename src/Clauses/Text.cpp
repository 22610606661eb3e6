#include "Clauses/Text.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace tolvane {

void TextBuffer::grow(std::size_t n) {
  const std::size_t capacity = std::max({capacity_ * 2, size_ + n, std::size_t{4096}});
  std::unique_ptr<char[]> data(new char[capacity]);
  if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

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

namespace {

// Starts a clause's text in room the caller has reserved: the separator
// after the clause before, and "false" for an empty clause.
char* beginClause(char* p, bool& first, bool empty) {
  if (!first) {
    std::memcpy(p, ",\n\t", 3);
    p += 3;
  }
  first = false;
  if (empty) {
    std::memcpy(p, "false", 5);
    p += 5;
  }
  return p;
}

}  // namespace

void appendRawClauseList(TextBuffer& out, const Clauses& s) {
  bool first = true;
  s.forEachRawClause([&](std::span<const std::int64_t> numbers, std::span<const std::uint8_t> negatives) {
    char* const start = out.room(8 + numbers.size() * (3 + kLongestLiteralText));
    char* p = beginClause(start, first, numbers.empty());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      if (i > 0) {
        std::memcpy(p, " v ", 3);
        p += 3;
      }
      if (negatives[i] != 0) *p++ = '~';
      *p++ = 'p';
      *p++ = '_';
      p = std::to_chars(p, p + 20, numbers[i]).ptr;
    }
    out.advance(static_cast<std::size_t>(p - start));
    out.checkpoint();
  });
}

void appendClauseList(TextBuffer& out, const LiteralNames& names, std::span<const LiteralCode> clauses) {
  // Room per clause for the separator, and per literal " v " and the
  // longest possible name, plus the slack that the fixed-size copies may
  // overwrite.
  bool first = true;
  for (std::size_t i = 0; i < clauses.size();) {
    const std::size_t size = clauses[i];
    char* const start = out.room(8 + size * (3 + kLongestLiteralText) + LiteralNames::kSlack);
    char* p = beginClause(start, first, size == 0);
    for (std::size_t k = 1; k <= size; ++k) {
      if (k > 1) {
        std::memcpy(p, " v ", 3);
        p += 3;
      }
      p += names.copyTo(p, clauses[i + k]);
    }
    out.advance(static_cast<std::size_t>(p - start));
    out.checkpoint();
    i += 1 + size;
  }
}

void appendText(TextBuffer& out, const Clauses& s) {
  // The bracket goes first: a root's clauses may be read only now, and a
  // fault in them ends the text here.
  out.append("[\n\t");
  if (s.holdsLiteralsAsRead()) {
    appendRawClauseList(out, s);
  } else {
    std::vector<LiteralCode> clauses;
    appendCodes(s, clauses);
    appendClauseList(out, s.literalNames(), clauses);
  }
  out.append("\n]");
}

void ValuationTexts::append(TextBuffer& out, const Valuation& m) {
  using Node = Valuation::Node;
  std::vector<const Node*> fresh;  // pairs not yet in the kept text, newest first
  const Node* n = m.head_.get();
  while (n != nullptr && !(n->count <= nodes_.size() && nodes_[n->count - 1] == n)) {
    fresh.push_back(n);
    n = n->next.get();
  }
  const std::size_t shared = n == nullptr ? 0 : n->count;
  nodes_.resize(shared);
  ends_.resize(shared);
  text_.resize(shared == 0 ? 0 : ends_.back());
  for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) {
    if (!text_.empty()) text_ += ", ";
    const Assignment& pair = (*it)->pair;
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, pair.variable.number).ptr;
    text_ += "p_";
    text_.append(digits, end);
    text_ += pair.value ? " -> True" : " -> False";
    nodes_.push_back(*it);
    ends_.push_back(text_.size());
  }
  head_ = m.head_;
  out.append("{ ");
  out.append(text_);
  out.append(" }");
}

void appendText(TextBuffer& out, const Valuation& m) { ValuationTexts().append(out, m); }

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
