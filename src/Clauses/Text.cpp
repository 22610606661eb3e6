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

void TextBuffer::keepLast(std::size_t n) {
  if (size_ <= n) return;
  std::memmove(data_.get(), data_.get() + size_ - n, n);
  size_ = n;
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

// The text of a root's clauses from the literals as read.
void appendRawClauses(TextBuffer& out, const Clauses& s) {
  bool first = true;
  s.forEachRawClause([&](std::span<const std::int64_t> numbers, std::span<const std::uint8_t> negatives) {
    constexpr std::size_t kLongestLiteral = 3 + 23;  // " v " and "~p_-9223372036854775808"
    char* const start = out.room(8 + numbers.size() * kLongestLiteral);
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

// The clauses' text between the brackets.
void appendClauseList(TextBuffer& out, const LiteralNames& names, std::span<const LiteralCode> clauses) {
  // Room per clause for the separator, and per literal " v " and the
  // longest possible name, plus the slack that the fixed-size copies may
  // overwrite.
  constexpr std::size_t kLongestName = 23;  // "~p_-9223372036854775808"
  bool first = true;
  for (std::size_t i = 0; i < clauses.size();) {
    const std::size_t size = clauses[i];
    char* const start = out.room(8 + size * (3 + kLongestName) + LiteralNames::kSlack);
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

}  // namespace

void appendText(TextBuffer& out, const Clauses& s, std::vector<LiteralCode>& clauses) {
  // The bracket goes first: a root's clauses may be read only now, and a
  // fault in them ends the text here.
  out.append("[\n\t");
  if (s.holdsLiteralsAsRead()) {
    appendRawClauses(out, s);
  } else {
    const std::size_t start = clauses.size();
    appendCodes(s, clauses);
    appendClauseList(out, s.literalNames(), std::span<const LiteralCode>(clauses).subspan(start));
  }
  out.append("\n]");
}

void appendText(TextBuffer& out, const Clauses& s) {
  std::vector<LiteralCode> clauses;
  appendText(out, s, clauses);
}

// The valuations printed in one run are the models along the search path:
// each extends, or backs up from, the one printed before. So the text of the
// last one is kept, with the end of each pair's text, and a new valuation
// reuses the text of the pairs it shares with it. The kept head holds every
// remembered node alive, so a node address cannot be reused meanwhile.
class ValuationTexts {
 public:
  void append(TextBuffer& out, const Valuation& m) {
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
      appendPair(text_, (*it)->pair);
      nodes_.push_back(*it);
      ends_.push_back(text_.size());
    }
    head_ = m.head_;
    out.append("{ ");
    out.append(text_);
    out.append(" }");
  }

 private:
  static void appendPair(std::string& text, const Assignment& pair) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, pair.variable.number).ptr;
    text += "p_";
    text.append(digits, end);
    text += pair.value ? " -> True" : " -> False";
  }

  std::shared_ptr<const Valuation::Node> head_;
  std::vector<const Valuation::Node*> nodes_;  // oldest first
  std::vector<std::size_t> ends_;
  std::string text_;
};

void appendText(TextBuffer& out, const Valuation& m) {
  static ValuationTexts texts;
  texts.append(out, m);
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
