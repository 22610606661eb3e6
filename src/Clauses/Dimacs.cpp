/*
 * Reads DIMACS text from a file or from memory and feeds its clauses to a RootBuilder. parseSource
 * cuts the bytes into lines, LineParser decodes each line and skips comments, and forEachToken and
 * readLiteral turn the rest into numbers and signs. The public set parsers only wrap a source in a
 * lazy producer, while parseClause and parseLiteral use the same token reading on text given
 * directly.
 */
#include "Clauses/Dimacs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "Clauses/Decode.h"
#include "Clauses/FatalError.h"
#include "Clauses/Numbers.h"

namespace tolvane {

namespace {

// With where "f.cnf:12" and token "x1" the message is: f.cnf:12: cannot read the number in "x1".
// An empty where leaves out the prefix.
[[noreturn]] void failToken(std::string_view token, std::string_view where) {
  std::string message = std::string(where) + (where.empty() ? "" : ": ") + "cannot read the number in \"" +
                        escapeForMessage(token) + "\"";
  if (token == "%") message += " (a line \"%\" is read as a clause, not as an end mark)";
  throw FatalError(message);
}

/// Reads the number of a token ("-" then the rest, or the whole token) and
/// calls add(number, negative); false when the number cannot be read.
template <class Add>
bool readLiteral(std::string_view token, Add&& add) {
  // The token must not be empty. Only a leading "-" negates the literal: "-5" gives 5 and
  // negative, but "(-5)" gives the number -5 and not negative.
  const bool negative = token[0] == '-';
  const std::string_view digits = negative ? token.substr(1) : token;
  std::optional<std::uint64_t> value = parseDecimalDigits(digits);  // the common case, inline
  if (!value) {
    // The slower parser takes the other spellings, such as "0x1F" for 31, "(7)", or a number
    // followed by a carriage return.
    const std::optional<std::int64_t> number = parseInt64(digits);
    if (!number) return false;
    value = static_cast<std::uint64_t>(*number);
  }
  add(static_cast<std::int64_t>(*value), negative);
  return true;
}

/// Calls add(number, negative) for each token of a clause line, terminators
/// included; stops at and returns the first token that cannot be read.
template <class Add>
std::optional<std::string_view> forEachToken(std::string_view line, Add&& add) {
  // Tokens before an unreadable one have already been passed to add. The returned token is a view
  // into line, so it lives no longer than that text.
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (true) {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == n) return std::nullopt;
    const std::size_t start = i;
    while (i < n && line[i] != ' ' && line[i] != '\t') ++i;
    const std::string_view token = line.substr(start, i - start);
    if (!readLiteral(token, add)) return token;
  }
}

/// A source of the file's bytes.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// Fills up to `size` bytes; 0 at the end. Throws FatalError on a read error.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

class FileSource final : public ByteSource {
 public:
  FileSource(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~FileSource() override { close(); }
  std::size_t read(char* buffer, std::size_t size) override {
    while (true) {
      const ssize_t n = ::read(fd_, buffer, size);
      if (n > 0) return static_cast<std::size_t>(n);
      if (n == 0) {
        close();  // the whole text has been read
        return 0;
      }
      if (errno != EINTR) throw FatalError(escapeForMessage(name_) + ": cannot read: " + std::strerror(errno));
    }
  }

 private:
  // Clearing fd_ keeps the destructor from closing the number again after the end of the file,
  // when another open may have reused it.
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_;
  std::string name_;
};

class TextSource final : public ByteSource {
 public:
  explicit TextSource(std::string text) : text_(std::move(text)) {}
  std::size_t read(char* buffer, std::size_t size) override {
    // Once offset_ reaches the size this is 0, which the caller takes as the end.
    const std::size_t n = std::min(size, text_.size() - offset_);
    std::memcpy(buffer, text_.data() + offset_, n);
    offset_ += n;
    return n;
  }

 private:
  std::string text_;
  std::size_t offset_ = 0;
};

class LineParser {
 public:
  LineParser(const std::string& name, RootBuilder& builder)
      : name_(escapeForMessage(name)), builder_(builder), asciiIsItself_(asciiDecodesToItself()) {}

  void line(std::string_view bytes) {
    // Counted before anything can throw and for skipped lines too, so where() gives the 1-based
    // line of the file.
    ++lineNumber_;
    // Declared outside the branch because bytes may point into it until the line is done.
    std::string decoded;
    if (!asciiIsItself_ || !isAscii(bytes)) {
      std::optional<std::string> text = decodeLocaleText(bytes);
      if (!text) throw FatalError(where() + ": cannot decode the text in the locale's character encoding");
      decoded = std::move(*text);
      bytes = decoded;
    }
    // Only the first character decides: a "c" after a blank is read as a token and fails. A line
    // of blanks alone, or just "0", passes on to become an empty clause.
    if (bytes.empty() || bytes[0] == 'c' || bytes[0] == 'p') return;
    const auto bad = forEachToken(bytes, [&](std::int64_t number, bool negative) {
      // A 0 is skipped wherever it stands, so "1 0 2" is one clause of 1 and 2.
      if (number != 0) builder_.addLiteral(number, negative);
    });
    if (bad) failToken(*bad, where());
    builder_.endClause();
  }

  /// The place of the current line, "name:line".
  std::string where() const { return name_ + ":" + std::to_string(lineNumber_); }

 private:
  std::string name_;
  RootBuilder& builder_;
  bool asciiIsItself_;
  std::uint64_t lineNumber_ = 0;
};

// Chunks "1 2\n3 " and "4\n" give the lines "1 2" and "3 4": the tail "3 " waits in partial until
// its line feed arrives.
void parseSource(ByteSource& source, const std::string& name, RootBuilder& builder) {
  constexpr std::size_t kChunk = 1 << 20;
  std::unique_ptr<char[]> chunk(new char[kChunk]);
  LineParser parser(name, builder);
  std::string partial;  // a line that continues into the next chunk
  while (const std::size_t n = source.read(chunk.get(), kChunk)) {
    const char* p = chunk.get();
    const char* end = p + n;
    while (const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) {
      // A line that lies within one chunk is parsed in place, without a copy.
      if (partial.empty()) {
        parser.line(std::string_view(p, static_cast<std::size_t>(lf - p)));
      } else {
        partial.append(p, lf);
        parser.line(partial);
        partial.clear();
      }
      p = lf + 1;
    }
    partial.append(p, end);
  }
  // The last line may lack a line feed. A text that ends in one leaves partial empty, so no extra
  // clause appears.
  if (!partial.empty()) parser.line(partial);
}

Clauses producedFrom(std::shared_ptr<ByteSource> source, std::string name) {
  // The source is shared because std::function needs a copyable callable. It can be read through
  // only once, which suffices as the producer runs once.
  return Clauses::produced([source, name](RootBuilder& builder) { parseSource(*source, name, builder); });
}

}  // namespace

Clauses parseFileDIMACS(const std::string& fileName) {
  // Opened now rather than in the producer, so a missing file fails at this call and not at the
  // first read.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw FatalError(escapeForMessage(fileName) + ": cannot open: " + std::strerror(errno));
  struct stat info {};
  // Opening a directory for reading succeeds, so it is detected here. If fstat itself fails, the
  // file is taken as readable and an error shows up at the read. Nothing owns fd yet, hence the
  // explicit close before the throw.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    throw FatalError(escapeForMessage(fileName) + ": cannot open: " + std::strerror(EISDIR));
  }
  return producedFrom(std::make_shared<FileSource>(fd, fileName), fileName);
}

Clauses parseTextDIMACS(std::string text, std::string name) {
  return producedFrom(std::make_shared<TextSource>(std::move(text)), std::move(name));
}

// Zeros are dropped as in a file's lines, but there is no comment test: a line starting with "c"
// fails as an unreadable number.
Clause parseClause(std::string_view line, std::string_view where) {
  std::vector<Literal> literals;
  const auto bad = forEachToken(line, [&](std::int64_t number, bool negative) {
    if (number != 0) literals.push_back(negative ? Negative(Var(number)) : Positive(Var(number)));
  });
  if (bad) failToken(*bad, where);
  return Disjunction(std::move(literals));
}

Literal parseLiteral(std::string_view token, std::string_view where) {
  Literal literal;
  // The emptiness test must come first, since readLiteral looks at token[0]. Unlike in a clause, 0
  // is kept as a variable number.
  const bool read = !token.empty() && readLiteral(token, [&](std::int64_t number, bool negative) {
    literal = negative ? Negative(Var(number)) : Positive(Var(number));
  });
  if (!read) failToken(token, where);
  return literal;
}

}  // namespace tolvane
