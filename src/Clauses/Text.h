// The one text form of each formula value, the buffer texts are laid out in,
// and the prepared names of a family's literals that the fast clause and
// ranking texts copy from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Clauses/ClauseSet.h"
#include "Clauses/Values.h"

namespace tolvane {

/// The texts of a family's literals, "p_3" and "~p_3", laid out so that
/// copying kSlack bytes from the start of any of them stays in bounds. Each
/// variable has a 16-byte slot holding "~p_N" and, in its last byte, the
/// length; a name too long for it (a number of 13 or more characters, its
/// minus sign included) lives in a separate block, the slot holding its
/// offset and, in byte 8, its length, and kLongName in its last byte. A view:
/// the family keeps the blocks.
class LiteralNames {
 public:
  static constexpr std::size_t kSlack = 32;
  static constexpr std::size_t kSlotSize = 16;
  static constexpr unsigned char kLongName = 0xFF;
  /// Fills `slots` and `longNames` with the texts of `variables`, by index.
  static void layOut(std::span<const Variable> variables, std::string& slots, std::string& longNames);

  LiteralNames(const char* slots, const char* longNames) : slots_(slots), longNames_(longNames) {}
  /// Writes the text of `code` at `p` with fixed-size copies, which may
  /// write up to kSlack bytes, and returns its length.
  std::size_t copyTo(char* p, LiteralCode code) const {
    const char* slot = slots_ + std::size_t{variableIndexOf(code)} * kSlotSize;
    const std::size_t skip = isNegativeCode(code) ? 0 : 1;  // the '~'
    const auto last = static_cast<unsigned char>(slot[kSlotSize - 1]);
    if (last != kLongName) {
      std::memcpy(p, slot + skip, kSlotSize);
      return last - skip;
    }
    std::uint64_t offset = 0;
    std::memcpy(&offset, slot, sizeof offset);
    std::memcpy(p, longNames_ + offset + skip, kSlack);
    return static_cast<unsigned char>(slot[8]) - skip;
  }

 private:
  const char* slots_;
  const char* longNames_;
};

/// A text under construction. A subclass may take long texts over in pieces
/// (at checkpoints) so that memory stays bounded however long the text is;
/// the base class keeps everything. Appending writes straight into one
/// growing block of memory: output is this program's hottest path.
class TextBuffer {
 public:
  TextBuffer() = default;
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;
  virtual ~TextBuffer() = default;

  void append(std::string_view s) {
    if (s.empty()) return;  // memcpy from or to a null pointer is undefined even for 0 bytes
    std::memcpy(room(s.size()), s.data(), s.size());
    size_ += s.size();
  }
  void append(char c) {
    *room(1) = c;
    ++size_;
  }
  /// Writable space for at least n more bytes at the end of the text; write
  /// into it, then `advance` by the number of bytes written.
  char* room(std::size_t n) {
    if (capacity_ - size_ < n) grow(n);
    return data_.get() + size_;
  }
  void advance(std::size_t n) { size_ += n; }

  /// Hands the text built so far over once it has grown past a few hundred KiB.
  void checkpoint() {
    if (size_ >= kHandOverSize) handOver();
  }
  /// The text built so far (and not yet handed over).
  std::string_view pending() const { return data_ ? std::string_view(data_.get(), size_) : std::string_view(); }
  /// The text built so far, moved out.
  std::string take() {
    std::string out(pending());
    size_ = 0;
    return out;
  }

 protected:
  static constexpr std::size_t kHandOverSize = 256 * 1024;
  virtual void handOver() {}
  void clear() { size_ = 0; }

 private:
  void grow(std::size_t n);
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

/// Appends n in decimal: "-" for negative numbers, no leading zeros.
void appendInteger(TextBuffer& out, std::int64_t n);

/// Appends the text form of a value. For a set whose root is read only now,
/// throws the reader's FatalError after the opening bracket.
void appendText(TextBuffer& out, Variable v);
void appendText(TextBuffer& out, Literal l);
void appendText(TextBuffer& out, const Clause& c);
void appendText(TextBuffer& out, const Clauses& s);
void appendText(TextBuffer& out, const Valuation& m);

/// The longest text of a literal, "~p_-9223372036854775808".
inline constexpr std::size_t kLongestLiteralText = 23;
/// Appends the texts of `clauses`, laid out as appendCodes gives them, with
/// the literal texts of `names`, joined by ",\n\t": a clause set's text
/// without its brackets.
void appendClauseList(TextBuffer& out, const LiteralNames& names, std::span<const LiteralCode> clauses);
/// The same for `s`, a root still holding its literals as read
/// (holdsLiteralsAsRead), made from those literals.
void appendRawClauseList(TextBuffer& out, const Clauses& s);

/// The texts of the valuations of one run. They are the models along the
/// search path: each extends, or backs up from, the one shown before. So the
/// text of the last one is kept, with the end of each pair's text, and the
/// next reuses the text of the pairs it shares with it.
class ValuationTexts {
 public:
  /// Appends the text of `m`, as appendText does.
  void append(TextBuffer& out, const Valuation& m);

 private:
  // The kept head holds every remembered node alive, so that no node address
  // in `nodes_` can be reused meanwhile.
  std::shared_ptr<const Valuation::Node> head_;
  std::vector<const Valuation::Node*> nodes_;  // oldest first
  std::vector<std::size_t> ends_;              // where each pair's text ends in text_
  std::string text_;
};

/// The text form of a value: "p_-3", "~p_2", "p_1 v ~p_2", "[\n\tp_1\n]", "{ p_1 -> True }".
std::string toText(Variable v);
std::string toText(Literal l);
std::string toText(const Clause& c);
std::string toText(const Clauses& s);
std::string toText(const Valuation& m);

}  // namespace tolvane
