// The one text form of each formula value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Clauses/ClauseSet.h"
#include "Clauses/Values.h"

namespace tolvane {

/// A text under construction. A subclass may take long texts over in pieces
/// (at checkpoints) so that memory stays bounded however long the text is;
/// the base class keeps everything.
class TextBuffer {
 public:
  virtual ~TextBuffer() = default;
  void append(std::string_view s) { text_.append(s); }
  void append(char c) { text_.push_back(c); }
  /// Hands the text built so far over once it has grown past a few hundred KiB.
  void checkpoint() {
    if (text_.size() >= kHandOverSize) handOver();
  }
  /// The text built so far, moved out.
  std::string take() { return std::move(text_); }
  /// The text built so far, for appending in place.
  std::string& text() { return text_; }

 protected:
  static constexpr std::size_t kHandOverSize = 256 * 1024;
  virtual void handOver() {}
  std::string text_;
};

/// Appends n in decimal: "-" for negative numbers, no leading zeros.
void appendInteger(TextBuffer& out, std::int64_t n);

/// Appends the text form of a value.
void appendText(TextBuffer& out, Variable v);
void appendText(TextBuffer& out, Literal l);
void appendText(TextBuffer& out, const Clause& c);
void appendText(TextBuffer& out, const Clauses& s);
void appendText(TextBuffer& out, const Valuation& m);

/// The text form of a value: "p_-3", "~p_2", "p_1 v ~p_2", "[\n\tp_1\n]", "{ p_1 -> True }".
std::string toText(Variable v);
std::string toText(Literal l);
std::string toText(const Clause& c);
std::string toText(const Clauses& s);
std::string toText(const Valuation& m);

}  // namespace tolvane
