// Faults met by the built program, observed from outside the process: for
// each, the whole error line, the exit status, and that every block
// completed before the fault is on standard output in full.
// Missing files, directories and the simple standard stream faults are in
// MainTest; these are the harder inputs and the faults in the middle of a run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/Program.h"
#include "support/Random.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
constexpr std::size_t kChainLength = 120;
constexpr std::size_t kMillion = 1000000;
constexpr std::size_t kExponentDigits = 100000;

const std::string kFileRun = "\nRunning DPLL on a DIMACS file containing a set of clauses\n\n";
const std::string kInteractive = "Running in interactive mode\n";
const std::string kAlphaRange = "Value for alpha should be in the onterval [0,1]\n";

using testing::Launch;
using testing::Outcome;
using testing::Sink;

// A digit string that no shortcut reads right by accident: not all zeros,
// no repeating period a parser could exploit.
std::string scrambledDigits(std::size_t count, unsigned radix) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string digits;
  digits.reserve(count);
  testing::Random random(0x9E3779B97F4A7C15ULL);
  for (std::size_t i = 0; i < count; ++i) digits.push_back(kDigits[random.below(static_cast<int>(radix))]);
  digits[0] = '7';
  return digits;
}

// The value of `digits` modulo 2^64: unsigned arithmetic wraps exactly so.
std::uint64_t wrappedValue(std::string_view digits, unsigned radix) {
  std::uint64_t value = 0;
  for (char c : digits) {
    const unsigned d = c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>(c - 'a' + 10);
    value = value * radix + d;
  }
  return value;
}

std::string chainFile() {
  std::string text = "1 0\n";
  for (std::size_t i = 1; i < kChainLength; ++i) {
    text.append("-").append(std::to_string(i)).append(" ").append(std::to_string(i + 1)).append(" 0\n");
  }
  return text;
}

// Every file the cases read, by name. "fixed-*" files are the faulty ones
// with the fault repaired: the faulty run may show no more than they do.
std::map<std::string, std::string> files() {
  const std::string decimal = scrambledDigits(kMillion, 10);
  const std::string hex = scrambledDigits(kMillion, 16);
  // The wrapped value may be negative: inside parentheses its sign belongs
  // to the variable number, and so it does after the token's own "-".
  const auto asLiteral = [](std::uint64_t v) { return std::to_string(static_cast<std::int64_t>(v)); };
  return {
      {"one.cnf", "1 0\n"},
      {"chain.cnf", chainFile()},
      {"bad-utf8.cnf", "1 -2 0\nc caf\xE9\n2 0\n"},
      {"fixed-utf8.cnf", "1 -2 0\nc cafe\n2 0\n"},
      {"utf8.cnf", "c caf\xC3\xA9\n1 0\n"},
      {"fixed-ascii.cnf", "c cafe\n1 0\n"},
      {"nul.cnf",
       "1 -2 0\n2 3\0"
       "4 0\n"s},
      {"fixed-nul.cnf", "1 -2 0\n2 34 0\n"},
      {"percent.cnf", "1 -2 0\n2 0\n%\n"},
      {"percent-at-end.cnf", "1 -2 0\n2 0\n%"},
      {"fixed-percent.cnf", "1 -2 0\n2 0\n3 0\n"},
      {"long-decimal.cnf", "1 " + decimal + " 0\n"},
      {"fixed-long-decimal.cnf", "1 (" + asLiteral(wrappedValue(decimal, 10)) + ") 0\n"},
      {"long-hex.cnf", "1 -(0x" + hex + ") 0\n"},
      {"fixed-long-hex.cnf", "1 -" + asLiteral(wrappedValue(hex, 16)) + " 0\n"},
  };
}

class FaultMatrixTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = testing::makeScratchDirectory("tolvane-faults");
    for (const auto& [name, text] : files()) std::ofstream(scratch_ / name, std::ios::binary) << text;
    fs::create_directory(scratch_ / "adir");
  }

  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
  }

  static Outcome run(const Launch& launch) { return testing::runProgram(launch, scratch_); }

  // The standard output of a healthy run, which must complete.
  static std::string trace(const Launch& launch) {
    const Outcome healthy = run(launch);
    EXPECT_EQ(healthy.status, 0) << healthy.err;
    EXPECT_EQ(healthy.err, "");
    return healthy.out;
  }

  static fs::path scratch_;
};

fs::path FaultMatrixTest::scratch_;

struct Case {
  std::string title;
  Launch launch;
  std::string before = "";  // what must stand, in full, at the start of stdout
  std::string bound = "";   // stdout must be a start of this; empty: stdout is exactly `before`
  int status = 1;
  std::string err = "";  // the whole of stderr
  int signal = 0;
};

// The run message and the first `count` blocks of a file's trace; every
// block ends with the empty line that the search adds after it.
std::string firstBlocks(const std::string& trace, std::size_t count) {
  std::size_t end = kFileRun.size();
  for (std::size_t i = 0; i < count; ++i) {
    end = trace.find("\n\n", end);
    if (end == std::string::npos) return trace;
    end += 2;
  }
  return trace.substr(0, end);
}

std::string repeated(std::size_t count, char c) { return std::string(count, c); }

void expectCase(const Case& c, const Outcome& outcome) {
  SCOPED_TRACE(c.title);
  EXPECT_TRUE(outcome.out.starts_with(c.before))
      << "missing output; got " << outcome.out.size() << " bytes, want at least " << c.before.size();
  if (c.bound.empty()) {
    EXPECT_TRUE(outcome.out == c.before) << "got " << outcome.out.size() << " bytes, want " << c.before.size();
  } else {
    EXPECT_TRUE(c.bound.starts_with(outcome.out)) << "output beyond what the run can have produced:\n"
                                                  << outcome.out.substr(0, 2000);
  }
  EXPECT_EQ(outcome.err, c.err);
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(outcome.signal, c.signal);
}

TEST_F(FaultMatrixTest, EachFaultEndsWithItsDiagnosticAfterAllCompletedOutput) {
  const std::string chain = trace({.args = {"chain.cnf"}});
  ASSERT_GT(chain.size(), 256U * 1024U) << "the chain must outgrow every output buffer";
  const std::string one = trace({.args = {"one.cnf"}});
  const auto alphaRun = [](const char* value) { return trace({.args = {"--alpha", value, "one.cnf"}}); };
  const std::string readError = ": cannot read the number in ";
  const std::string decodeError = ": cannot decode the text in the locale's character encoding\n";
  const std::string percentLine = "\"%\" (a line \"%\" is read as a clause, not as an end mark)\n";

  const std::vector<Case> table = {
      {.title = "standard output closed",
       .launch = {.args = {"chain.cnf"}, .sink = Sink::Closed},
       .err = "tolvane: standard output: "s + std::strerror(EBADF) + "\n"},
      {.title = "standard output full in the middle of a run",
       .launch = {.args = {"chain.cnf"}, .sink = Sink::DevFull},
       .err = "tolvane: standard output: No space left on device\n"},
      {.title = "a reader that stops in the middle of a run",
       .launch = {.args = {"chain.cnf"}, .sink = Sink::ClosedEarly, .readLimit = 10000},
       .before = chain.substr(0, 10000),
       .status = -1,
       .signal = SIGPIPE},
      {.title = "a reader that stops, SIGPIPE ignored",
       .launch = {.args = {"chain.cnf"}, .sink = Sink::ClosedEarly, .readLimit = 10000, .ignoreSigpipe = true},
       .before = chain.substr(0, 10000),
       .err = "tolvane: standard output: "s + std::strerror(EPIPE) + "\n"},
      {.title = "end of input at the sixth pause",
       .launch = {.args = {"--interactive", "chain.cnf"}, .input = "abcde"},
       .before = kInteractive + firstBlocks(chain, 6),
       .err = "tolvane: standard input: end of input at an interactive pause\n"},
      {.title = "standard input closed",
       .launch = {.args = {"--interactive", "chain.cnf"}, .inputPath = ""},
       .before = kInteractive + firstBlocks(chain, 1),
       .err = "tolvane: standard input: "s + std::strerror(EBADF) + "\n"},
      {.title = "standard input is a directory",
       .launch = {.args = {"--interactive", "chain.cnf"}, .inputPath = "adir"},
       .before = kInteractive + firstBlocks(chain, 1),
       .err = "tolvane: standard input: "s + std::strerror(EISDIR) + "\n"},
      {.title = "a missing file whose name holds control characters",
       .launch = {.args = {"--interactive", "no\nsuch\tfile\x1b.cnf"}},
       .before = kInteractive,
       .err = "tolvane: no\\nsuch\\tfile\\x1b.cnf: cannot open: "s + std::strerror(ENOENT) + "\n"},
      {.title = "a file that opens but cannot be read",
       .launch = {.args = {"/proc/self/mem"}},
       .before = kFileRun,
       .bound = one,
       .err = "tolvane: /proc/self/mem: cannot read: "s + std::strerror(EIO) + "\n"},
      {.title = "invalid UTF-8 in a comment line",
       .launch = {.args = {"bad-utf8.cnf"}, .locale = testing::kUtf8Locale},
       .before = kFileRun,
       .bound = trace({.args = {"fixed-utf8.cnf"}}),
       .err = "tolvane: bad-utf8.cnf:2" + decodeError},
      {.title = "UTF-8 read under the C locale",
       .launch = {.args = {"utf8.cnf"}},
       .before = kFileRun,
       .bound = trace({.args = {"fixed-ascii.cnf"}}),
       .err = "tolvane: utf8.cnf:1" + decodeError},
      {.title = "UTF-8 read under a UTF-8 locale",
       .launch = {.args = {"utf8.cnf"}, .locale = testing::kUtf8Locale},
       .before = trace({.args = {"fixed-ascii.cnf"}}),
       .status = 0},
      {.title = "a NUL byte in a token",
       .launch = {.args = {"nul.cnf"}},
       .before = kFileRun,
       .bound = trace({.args = {"fixed-nul.cnf"}}),
       .err = "tolvane: nul.cnf:2" + readError + "\"3\\x004\"\n"},
      {.title = "a last line \"%\"",
       .launch = {.args = {"percent.cnf"}},
       .before = kFileRun,
       .bound = trace({.args = {"fixed-percent.cnf"}}),
       .err = "tolvane: percent.cnf:3" + readError + percentLine},
      {.title = "a last line \"%\" without a line feed",
       .launch = {.args = {"percent-at-end.cnf"}},
       .before = kFileRun,
       .bound = trace({.args = {"fixed-percent.cnf"}}),
       .err = "tolvane: percent-at-end.cnf:3" + readError + percentLine},
      {.title = "a token of a million decimal digits",
       .launch = {.args = {"long-decimal.cnf"}},
       .before = trace({.args = {"fixed-long-decimal.cnf"}}),
       .status = 0},
      {.title = "a negated token of a million hexadecimal digits",
       .launch = {.args = {"long-hex.cnf"}},
       .before = trace({.args = {"fixed-long-hex.cnf"}}),
       .status = 0},
      {.title = "alpha with a long exponent of zeros",
       .launch = {.args = {"--alpha", "0.5e" + repeated(kExponentDigits, '0'), "one.cnf"}},
       .before = alphaRun("0.5"),
       .status = 0},
      {.title = "alpha with a long negative exponent",
       .launch = {.args = {"--alpha", "1e-" + repeated(kExponentDigits, '9'), "one.cnf"}},
       .before = alphaRun("0"),
       .status = 0},
      {.title = "alpha with a long exponent that lands on 0.1",
       .launch = {.args = {"--alpha", "1e-" + repeated(kExponentDigits - 1, '0') + "1", "one.cnf"}},
       .before = alphaRun("0.1"),
       .status = 0},
      {.title = "alpha with a long fraction and a long exponent",
       .launch = {.args = {"--alpha", "0." + repeated(kExponentDigits, '0') + "1e" + std::to_string(kExponentDigits),
                           "one.cnf"}},
       .before = alphaRun("0.1"),
       .status = 0},
      {.title = "alpha with a long positive exponent",
       .launch = {.args = {"--alpha", "1e" + repeated(kExponentDigits, '9'), "one.cnf"}},
       .before = kAlphaRange},
  };
  for (const Case& c : table) expectCase(c, run(c.launch));
}

// Any byte serves a pause: bytes that form no character of the locale's
// encoding count as one character. Each input is given in full to the chain,
// whose every block is followed by a pause; a run served by k characters
// prints k + 1 blocks and then meets the end of input, unless k covers
// every pause.
TEST_F(FaultMatrixTest, EveryByteSequenceServesPauses) {
  const std::string chain = trace({.args = {"chain.cnf"}});
  std::size_t pauses = 0;
  const std::string_view heading = "Nodes visited: ";
  for (std::size_t at = chain.find(heading); at != std::string::npos; at = chain.find(heading, at + 1)) ++pauses;
  ASSERT_GT(pauses, 4U);
  std::string everyPause;  // as many bytes as pauses, but half as many characters of UTF-8
  for (std::size_t i = 0; i < pauses / 2; ++i) everyPause += "\xC3\xA9";
  if (pauses % 2 != 0) everyPause += "a";

  struct PauseCase {
    std::string title;
    std::string input;
    std::size_t underC;     // characters under the C locale
    std::size_t underUtf8;  // characters under C.UTF-8
  };
  const std::vector<PauseCase> table = {
      {"ASCII and a line feed", "ab\n", 3, 3},
      {"a NUL byte", "a\0b"s, 3, 3},
      {"a two-byte character and a line feed", "\xC3\xA9\n", 3, 2},
      {"a three-byte character", "\xE4\xB8\xAD", 3, 1},
      {"a four-byte character", "\xF0\x9F\x98\x80", 4, 1},
      {"a byte that cannot start a character", "\xFF", 1, 1},
      {"a continuation byte without its lead",
       "\x80"
       "a",
       2, 2},
      {"a sequence broken by an ASCII byte",
       "\xC3"
       "a",
       2, 2},
      {"a sequence broken by the lead of a whole character", "\xC3\xC3\xA9", 3, 2},
      {"a three-byte sequence broken after two bytes",
       "\xE4\xB8"
       "a",
       3, 2},
      {"a Latin-1 letter between ASCII", "caf\xE9!", 5, 5},
      {"the end of input inside a sequence", "\xE4\xB8", 2, 1},
      {"the end of input after the lead byte", "a\xC3", 2, 2},
      {"enough bytes for every pause", everyPause, pauses, pauses / 2 + pauses % 2},
  };
  for (const PauseCase& p : table) {
    for (const bool utf8 : {false, true}) {
      const std::size_t served = utf8 ? p.underUtf8 : p.underC;
      Case c{.title = p.title + (utf8 ? " under C.UTF-8" : " under C"),
             .launch = {
                 .args = {"--interactive", "chain.cnf"}, .input = p.input, .locale = utf8 ? testing::kUtf8Locale : ""}};
      if (served >= pauses) {
        c.before = kInteractive + chain;
        c.status = 0;
      } else {
        c.before = kInteractive + firstBlocks(chain, served + 1);
        c.err = "tolvane: standard input: end of input at an interactive pause\n";
      }
      expectCase(c, run(c.launch));
    }
  }
}

TEST_F(FaultMatrixTest, FileThatMayNotBeRead) {
  if (geteuid() == 0) GTEST_SKIP() << "running as root, which may read any file";
  std::ofstream(scratch_ / "locked.cnf") << "1 0\n";
  fs::permissions(scratch_ / "locked.cnf", fs::perms::none);
  expectCase({.title = "a file without read permission",
              .launch = {.args = {"--interactive", "locked.cnf"}},
              .before = kInteractive,
              .err = "tolvane: locked.cnf: cannot open: "s + std::strerror(EACCES) + "\n"},
             run({.args = {"--interactive", "locked.cnf"}}));
}

}  // namespace
}  // namespace tolvane
