// End-to-end runs of the built program: arguments, standard streams and exit
// status, observed from outside the process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/Program.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long a block may take to show on the terminal while the program waits.
constexpr auto kTerminalTimeout = std::chrono::seconds(10);

// Both headings are also cut off by their length in the random-run test, so they must hold
// everything printed before the first block.
const std::string kFileRun = "\nRunning DPLL on a DIMACS file containing a set of clauses\n\n";
const std::string kRandomRun = "\nRunning DPLL on a random set of clauses\n\n";
const std::string kInteractive = "Running in interactive mode\n";
const std::string kBatch = "Running in batch mode\n";
const std::string kUnreadableAlpha = "Could not parse the value for alpha\n";
// Compared byte for byte with the program's output, so the wording can change only in both places
// together.
const std::string kAlphaRange = "Value for alpha should be in the onterval [0,1]\n";
const std::string kUsage =
    "Usage: tolvane [-h] [--nointeractive] [file]\n"
    "\trun DPLL algorithm on a set of clauses\n"
    "\tfile should be in DIMACS format\n"
    "\tif no file is given, then DPLL is run on a random set of clauses\n";

// The root block of one-clause.cnf (the single clause p_1): only the mixed
// ranking and its header depend on alpha.
std::string oneClauseRoot(const std::string& weights = "0.70*MOMS +0.30*DLIS",
                          const std::string& mixed = "[(p_1,0.7),(~p_1,0.3)]") {
  // Each mixed score is alpha*MOMS + (1-alpha)*DLIS: with 0.7, p_1 gets 0.7*1.0 + 0.3*0.0 = 0.7
  // and ~p_1 gets 0.3. The higher score is listed first, so callers with another alpha must also
  // give the order.
  return "Nodes visited: 0\nLast literal (if any) has been decided.\nDecision level: 0\n"
         "Candidate model:\n{  }\nClauses: \n[\n\tp_1\n]\n"
         "Ranking MOM's like:\n[(p_1,1.0),(~p_1,0.0)]\n"
         "Ranking DLIS like:\n[(~p_1,1.0),(p_1,0.0)]\n"
         "Mixed (" +
         weights + ") ranking :\n" + mixed + "\n\n";
}

// The single clause forces p_1, so the second block counts one node but stays at level 0. With no
// clause left the list prints as a lone tab, and no rankings follow, so alpha has no effect here.
const std::string kOneClauseModel =
    "Nodes visited: 1\nLast literal has been propagated.\nDecision level: 0\n"
    "Candidate model:\n{ p_1 -> True }\nClauses: \n[\n\t\n]\nModel found\n\n";

std::string oneClauseRun(const std::string& weights, const std::string& mixed) {
  return kFileRun + oneClauseRoot(weights, mixed) + kOneClauseModel;
}

// Built from other strings at namespace scope, which are initialized in the order they are written
// in this source; kFileRun and kOneClauseModel must stay above it.
const std::string kOneClauseRun = kFileRun + oneClauseRoot() + kOneClauseModel;

// With no clauses the root is already a model: one block, no node visited and no rankings.
const std::string kCommentsOnlyRun = kFileRun +
                                     "Nodes visited: 0\nLast literal (if any) has been decided.\nDecision level: 0\n"
                                     "Candidate model:\n{  }\nClauses: \n[\n\t\n]\nModel found\n\n";

// Each literal occurs once, so both rankings tie at 0.5 and so does the mix, 0.7*0.5 + 0.3*0.5. A
// tie lists ~p_1 first, yet p_1 is the literal propagated. Ending in a conflict is still a normal
// result with status 0.
const std::string kContradictionRun = kFileRun +
                                      "Nodes visited: 0\nLast literal (if any) has been decided.\nDecision level: 0\n"
                                      "Candidate model:\n{  }\nClauses: \n[\n\tp_1,\n\t~p_1\n]\n"
                                      "Ranking MOM's like:\n[(~p_1,0.5),(p_1,0.5)]\n"
                                      "Ranking DLIS like:\n[(~p_1,0.5),(p_1,0.5)]\n"
                                      "Mixed (0.70*MOMS +0.30*DLIS) ranking :\n[(~p_1,0.5),(p_1,0.5)]\n\n"
                                      "Nodes visited: 1\nLast literal has been propagated.\nDecision level: 0\n"
                                      "Candidate model:\n{ p_1 -> True }\nClauses: \n[\n\tfalse\n]\nConflict found\n\n";

using testing::closeFd;
using testing::collect;
using testing::Launch;
using testing::makePipe;
using testing::openFile;
using testing::Outcome;
using testing::Pipe;
using testing::Sink;

// The tests share one scratch directory, made once for the suite and used as the working directory
// of their runs, which is why the tables can give bare file names and expect them unchanged in
// error lines.
class MainTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = testing::makeScratchDirectory("tolvane-main");
    fs::copy(TOLVANE_FIXTURES, scratch_, fs::copy_options::recursive);
    // A file really named "-" tells a file name from a request for standard input: its row also
    // feeds the clauses 1 and -1 as input, which would end in a conflict instead of the expected
    // model.
    fs::copy_file(scratch_ / "one-clause.cnf", scratch_ / "-");
    fs::create_directory(scratch_ / "adir");
    fs::create_directory(scratch_ / "bin");
    // The link starts the same binary under another name, so its error lines must begin with
    // "xyz". A relative target would be looked up from inside bin.
    fs::create_symlink(TOLVANE_BINARY, scratch_ / "bin" / "xyz");
  }

  static void TearDownTestSuite() {
    // The overload with an error code does not throw, so a failed cleanup cannot turn into a test
    // failure.
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
  }

  static Outcome run(const Launch& launch) { return testing::runProgram(launch, scratch_); }

  static fs::path scratch_;
};

fs::path MainTest::scratch_;

// Only where the whole text cannot be known: a random set, or a block cut
// short by a reading error.
enum class Match { Exact, Prefix };

// The defaults describe a quiet success, so a row names only what differs. Designated initializers
// must follow the order of these fields; moving one breaks the rows that use it.
struct Case {
  std::string title;
  Launch launch = {};
  std::string out = "";
  int status = 0;
  std::string err = "";
  Match outMatch = Match::Exact;
  // Zero when the run exits by itself. A run ended by a signal carries the signal number here and
  // -1 as its status.
  int signal = 0;
};

// The error line for a file that does not open.
std::string cannotOpen(const std::string& name, int error = ENOENT, const std::string& program = "tolvane") {
  // The reason is taken from strerror, so the expected line follows the system's wording for the
  // given error number.
  return program + ": " + name + ": cannot open: " + std::strerror(error) + "\n";
}

// Expected when a pause finds no character left. An interactive run of one-clause.cnf pauses
// twice, once per block, so empty input fails at the first pause and "a" at the second.
const std::string kEndOfInput = "tolvane: standard input: end of input at an interactive pause\n";

std::vector<Case> cases() {
  // Options are read from left to right and take effect at once, so a mode line can precede a
  // range error or the usage. The first argument not taken as an option is the file name, and
  // later ones are ignored. Rows with Sink::Merged expect both streams in out, which also checks
  // their order; rows with Sink::DevFull expect no output and look at the error line instead.
  std::vector<Case> table = {
      {.title = "a file", .launch = {.args = {"one-clause.cnf"}}, .out = kOneClauseRun},
      {.title = "a file without clauses", .launch = {.args = {"comments-only.cnf"}}, .out = kCommentsOnlyRun},
      {.title = "a file without model", .launch = {.args = {"contradiction.cnf"}}, .out = kContradictionRun},
      {.title = "-h", .launch = {.args = {"-h"}}, .out = kUsage},
      {.title = "mode line before usage", .launch = {.args = {"--interactive", "-h"}}, .out = kInteractive + kUsage},
      {.title = "alpha 0",
       .launch = {.args = {"--alpha", "0", "one-clause.cnf"}},
       .out = oneClauseRun("0.00*MOMS +1.00*DLIS", "[(~p_1,1.0),(p_1,0.0)]")},
      {.title = "alpha 1",
       .launch = {.args = {"--alpha", "1", "one-clause.cnf"}},
       .out = oneClauseRun("1.00*MOMS +0.00*DLIS", "[(p_1,1.0),(~p_1,0.0)]")},
      {.title = "alpha -0",
       .launch = {.args = {"--alpha", "-0", "one-clause.cnf"}},
       .out = oneClauseRun("-0.00*MOMS +1.00*DLIS", "[(~p_1,1.0),(p_1,0.0)]")},
      {.title = "alpha that rounds to 1",
       .launch = {.args = {"--alpha", "1.00000001", "one-clause.cnf"}},
       .out = oneClauseRun("1.00*MOMS +0.00*DLIS", "[(p_1,1.0),(~p_1,0.0)]")},
      {.title = "the last alpha wins",
       .launch = {.args = {"--alpha", "0.2", "--alpha", "0.9", "one-clause.cnf"}},
       .out = oneClauseRun("0.90*MOMS +0.10*DLIS", "[(p_1,0.9),(~p_1,0.100000024)]")},
      {.title = "alpha decoded from UTF-8",
       .launch = {.args = {"--alpha",
                           "\xC2\xA0"
                           "0.5",
                           "one-clause.cnf"},
                  .locale = testing::kUtf8Locale},
       .out = oneClauseRun("0.50*MOMS +0.50*DLIS", "[(~p_1,0.5),(p_1,0.5)]")},
      {.title = "alpha read in the C locale",
       .launch = {.args = {"--alpha",
                           "\xC2\xA0"
                           "0.5",
                           "one-clause.cnf"}},
       .out = kUnreadableAlpha,
       .status = 1},
      {.title = "alpha not decodable",
       .launch = {.args = {"--alpha", "0.5\xFF", "one-clause.cnf"}, .locale = testing::kUtf8Locale},
       .out = kUnreadableAlpha,
       .status = 1},
      {.title = "interactive then batch",
       .launch = {.args = {"--interactive", "--nointeractive", "one-clause.cnf"}},
       .out = kInteractive + kBatch + kOneClauseRun},
      {.title = "batch then interactive",
       .launch = {.args = {"--nointeractive", "--interactive", "one-clause.cnf"}, .input = "ab"},
       .out = kBatch + kInteractive + kOneClauseRun},
      {.title = "options after the file name",
       .launch = {.args = {"one-clause.cnf", "--interactive"}},
       .out = kOneClauseRun},
      {.title = "range check before the mode option",
       .launch = {.args = {"--alpha", "2", "--interactive"}},
       .out = kAlphaRange,
       .status = 1},
      {.title = "mode option before the range check",
       .launch = {.args = {"--interactive", "--alpha", "2"}},
       .out = kInteractive + kAlphaRange,
       .status = 1},
      {.title = "-h before the file name is the file name",
       .launch = {.args = {"-h", "one-clause.cnf"}},
       .status = 1,
       .err = cannotOpen("-h")},
      {.title = "-h after the file name", .launch = {.args = {"one-clause.cnf", "-h"}}, .out = kOneClauseRun},
      {.title = "--alpha alone", .launch = {.args = {"--alpha"}}, .status = 1, .err = cannotOpen("--alpha")},
      {.title = "an option in another case",
       .launch = {.args = {"--ALPHA", "0.5"}},
       .status = 1,
       .err = cannotOpen("--ALPHA")},
      {.title = "an attached value",
       .launch = {.args = {"--alpha=0.5"}},
       .status = 1,
       .err = cannotOpen("--alpha=0.5")},
      {.title = "a missing file", .launch = {.args = {"missing.cnf"}}, .status = 1, .err = cannotOpen("missing.cnf")},
      {.title = "a missing file after a mode option",
       .launch = {.args = {"--interactive", "missing.cnf"}},
       .out = kInteractive,
       .status = 1,
       .err = cannotOpen("missing.cnf")},
      {.title = "pending output comes before the error line",
       .launch = {.args = {"--interactive", "missing.cnf"}, .sink = Sink::Merged},
       .out = kInteractive + cannotOpen("missing.cnf"),
       .status = 1},
      {.title = "a directory", .launch = {.args = {"adir"}}, .status = 1, .err = cannotOpen("adir", EISDIR)},
      {.title = "a number that cannot be read",
       .launch = {.args = {"bad-number.cnf"}},
       .out = kFileRun,
       .status = 1,
       .err = "tolvane: bad-number.cnf:2: cannot read the number in \"1e3\"\n",
       .outMatch = Match::Prefix},
      {.title = "interactive with no input",
       .launch = {.args = {"--interactive", "one-clause.cnf"}},
       .out = kInteractive + kFileRun + oneClauseRoot(),
       .status = 1,
       .err = kEndOfInput},
      {.title = "the first block comes before the error line",
       .launch = {.args = {"--interactive", "one-clause.cnf"}, .sink = Sink::Merged},
       .out = kInteractive + kFileRun + oneClauseRoot() + kEndOfInput,
       .status = 1},
      {.title = "interactive with one character too few",
       .launch = {.args = {"--interactive", "one-clause.cnf"}, .input = "a"},
       .out = kInteractive + kOneClauseRun,
       .status = 1,
       .err = kEndOfInput},
      {.title = "one typed line serves both pauses",
       .launch = {.args = {"--interactive", "one-clause.cnf"}, .input = "ab\n"},
       .out = kInteractive + kOneClauseRun},
      {.title = "an empty argument ends the options",
       .launch = {.args = {"", "--interactive"}},
       .out = kRandomRun,
       .outMatch = Match::Prefix},
      {.title = "a file named -", .launch = {.args = {"-"}, .input = "1 0\n-1 0\n"}, .out = kOneClauseRun},
      {.title = "standard output full",
       .launch = {.args = {"one-clause.cnf"}, .sink = Sink::DevFull},
       .status = 1,
       .err = "tolvane: standard output: No space left on device\n"},
      {.title = "standard output full after the usage",
       .launch = {.args = {"-h"}, .sink = Sink::DevFull},
       .status = 1,
       .err = "tolvane: standard output: No space left on device\n"},
      {.title = "the first failure is the one reported",
       .launch = {.args = {"--interactive", "missing.cnf"}, .sink = Sink::DevFull},
       .status = 1,
       .err = cannotOpen("missing.cnf")},
      {.title = "started under another name",
       .launch = {.args = {"missing.cnf"}, .program = "bin/xyz"},
       .status = 1,
       .err = cannotOpen("missing.cnf", ENOENT, "xyz")},
      {.title = "a reader that is gone ends the run quietly",
       .launch = {.args = {"one-clause.cnf"}, .sink = Sink::ClosedPipe},
       .status = -1,
       .signal = SIGPIPE},
  };
  // These values can be read but fail the range check before the file heading is printed.
  // 1.0000001 rounds to the next float above 1, about 1.00000012, and is refused, while 1.00000001
  // in the table above rounds to 1 and is accepted.
  for (const char* value : {"1.0000001", "1.5", "2", "-0.1", "NaN", "-NaN", "Infinity", "-Infinity"}) {
    table.push_back({.title = std::string("alpha out of range: ") + value,
                     .launch = {.args = {"--alpha", value, "one-clause.cnf"}},
                     .out = kAlphaRange,
                     .status = 1});
  }
  // Digits are needed on both sides of a point, a plus sign is refused, and "nan" differs from the
  // readable "NaN" by case alone. "--interactive" is taken as the value of --alpha, so no mode
  // line is expected.
  for (const char* value : {".5", "1.", "+1", "0.5x", "nan", "", "--interactive"}) {
    table.push_back({.title = std::string("alpha unreadable: '") + value + "'",
                     .launch = {.args = {"--alpha", value, "one-clause.cnf"}},
                     .out = kUnreadableAlpha,
                     .status = 1});
  }
  return table;
}

// A prefix match accepts any continuation, so a row that uses it needs a non-empty out to check
// anything.
void expectText(const std::string& actual, const std::string& expected, Match match) {
  if (match == Match::Exact) {
    EXPECT_EQ(actual, expected);
  } else {
    EXPECT_TRUE(actual.starts_with(expected)) << "expected a start of\n" << expected << "\ngot\n" << actual;
  }
}

TEST_F(MainTest, CommandLines) {
  for (const Case& c : cases()) {
    // Names the row in each failure message. The checks below do not stop the test, so one run
    // reports all failing rows.
    SCOPED_TRACE(c.title);
    const Outcome outcome = run(c.launch);
    expectText(outcome.out, c.out, c.outMatch);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.signal, c.signal);
  }
}

// The clause list of the first block, one vector of DIMACS literals per clause.
std::vector<std::vector<std::int64_t>> rootClauses(const std::string& out) {
  // Searches from the start of the output, so the first match belongs to the root block; later
  // blocks hold clause lists already reduced by the search.
  const std::string head = "Clauses: \n[\n";
  const std::size_t start = out.find(head);
  const std::size_t end = out.find("\n]\n", start);
  // Must come before the positions are used. The empty list returned here then fails the caller's
  // check for at least one clause.
  if (start == std::string::npos || end == std::string::npos) return {};
  std::vector<std::vector<std::int64_t>> clauses;
  std::istringstream lines(out.substr(start + head.size(), end - start - head.size()));
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(line.starts_with('\t')) << line;
    std::vector<std::int64_t> clause;
    // Splitting at white space leaves the comma on a clause's last literal: "p_1 v ~p_3," gives
    // the words "p_1", "v" and "~p_3,".
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      if (word == "v") continue;
      const bool negative = word.starts_with('~');
      const std::string number = word.substr(negative ? 1 : 0);
      EXPECT_TRUE(number.starts_with("p_")) << line;
      // stoll stops at the first character that is not a digit, which drops that comma: "~p_3,"
      // becomes "3,", then 3, and is stored as -3. A word with no number throws and fails the
      // test.
      const std::int64_t n = std::stoll(number.substr(2));
      clause.push_back(negative ? -n : n);
    }
    clauses.push_back(clause);
  }
  return clauses;
}

void expectRandomClauseSet(const std::vector<std::vector<std::int64_t>>& clauses) {
  EXPECT_GE(clauses.size(), 1U);
  EXPECT_LE(clauses.size(), 40U);
  // Vectors compare in order, so {1, 2} and {2, 1} count as different clauses here.
  EXPECT_EQ(std::set(clauses.begin(), clauses.end()).size(), clauses.size()) << "a clause repeats";
  for (const auto& clause : clauses) {
    EXPECT_GE(clause.size(), 1U);
    // Five variables with two signs give ten distinct literals, so this limit agrees with the
    // checks on repeats and on variable numbers. A clause may hold both p_1 and ~p_1.
    EXPECT_LE(clause.size(), 10U);
    EXPECT_EQ(std::set(clause.begin(), clause.end()).size(), clause.size()) << "a literal repeats";
    for (std::int64_t l : clause) {
      EXPECT_GE(std::abs(l), 1);
      EXPECT_LE(std::abs(l), 5);
    }
  }
}

// A random trace cannot be known in advance, so the test reads the clauses back from the first
// block, writes them to a file and runs that. Equal traces then show that the search depends only
// on the clause set, whose clause and literal order the file keeps.
TEST_F(MainTest, RandomRunIsTheTraceOfItsRootClauseSet) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{""}}) {
    SCOPED_TRACE(args.empty() ? "no arguments" : "an empty argument");
    const Outcome random = run({.args = args});
    EXPECT_EQ(random.status, 0);
    EXPECT_EQ(random.err, "");
    // Stops the test here because the substr below throws when the output is shorter than the
    // heading.
    ASSERT_TRUE(random.out.starts_with(kRandomRun)) << random.out;
    EXPECT_TRUE(random.out.ends_with("\nModel found\n\n") || random.out.ends_with("\nConflict found\n\n"))
        << random.out;
    const auto clauses = rootClauses(random.out);
    expectRandomClauseSet(clauses);

    {
      // The enclosing braces destroy the stream before the replay starts; otherwise the program
      // could read a file whose last lines are still in the buffer.
      std::ofstream file(scratch_ / "random.cnf");
      file << "p cnf 5 " << clauses.size() << "\n";
      for (const auto& clause : clauses) {
        // The clause {1, -2} becomes "1 -2 0", the zero closing it as DIMACS requires.
        for (std::int64_t l : clause) file << l << ' ';
        file << "0\n";
      }
    }
    const Outcome replay = run({.args = {"random.cnf"}});
    EXPECT_EQ(replay.status, 0);
    ASSERT_TRUE(replay.out.starts_with(kFileRun)) << replay.out;
    // Only the headings may differ, so each is cut off by its own length and everything after it
    // must be the same.
    EXPECT_EQ(replay.out.substr(kFileRun.size()), random.out.substr(kRandomRun.size()));
  }
}

// Reads from `fd` until `size` bytes (carriage returns dropped) have arrived,
// the other side is closed, or time is up.
std::string readTerminal(int fd, std::size_t size) {
  std::string text;
  const Clock::time_point deadline = Clock::now() + kTerminalTimeout;
  while (text.size() < size) {
    // Worked out again in each round, so the limit covers the whole wait and not each read. Less
    // than a millisecond left truncates to zero and ends the loop.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd p{fd, POLLIN, 0};
    // The time left is tested first because poll treats a negative timeout as no limit at all.
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) == 0) break;
    char buffer[4096];
    // May bring more than was asked for, and nothing is cut off: surplus output makes the caller's
    // comparison fail.
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      // A terminal by default turns each "\n" written to it into "\r\n". Dropping "\r" restores
      // the program's own text, so that size can be the length of the expected string.
      if (buffer[i] != '\r') text.push_back(buffer[i]);
    }
  }
  return text;
}

// Output goes to a pseudo-terminal and input comes from a pipe. A character is sent only after the
// block before it has been read, so a block held back in a buffer until after the pause would run
// into the timeout.
TEST_F(MainTest, TerminalShowsEachBlockBeforeItsPause) {
  // O_NOCTTY keeps the terminal from becoming the controlling one of the test process, and
  // O_CLOEXEC keeps the master side out of the started program.
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0) << std::strerror(errno);
  // Access must be granted and the lock removed, in this order, before the other side can be
  // opened by name.
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const char* terminalName = ptsname(master);
  ASSERT_NE(terminalName, nullptr);
  int terminal = openFile(terminalName, O_RDWR | O_NOCTTY);
  Pipe in = makePipe();
  Pipe err = makePipe();
  const testing::Child child{TOLVANE_BINARY, {"--interactive", "one-clause.cnf"}, scratch_.string()};
  const pid_t pid = testing::startChild(child, in.read, terminal, err.write);
  // The child has its own copies by now. While the parent kept the write end of err open, reading
  // its other end would never reach end of file.
  closeFd(in.read);
  closeFd(terminal);
  closeFd(err.write);

  const std::string first = kInteractive + kFileRun + oneClauseRoot();
  const std::string shown = readTerminal(master, first.size());
  EXPECT_EQ(shown, first);
  if (shown == first) {
    // One character answers one pause, and no newline is needed because a pipe passes bytes on
    // without waiting for a full line.
    EXPECT_EQ(write(in.write, "a", 1), 1);
    EXPECT_EQ(readTerminal(master, kOneClauseModel.size()), kOneClauseModel);
    EXPECT_EQ(write(in.write, "b", 1), 1);
  } else {
    // After a wrong or late first block the run is ended instead of fed; the status check below
    // then fails as well.
    kill(pid, SIGKILL);
  }
  // The -1 stands where an output descriptor would go, since the output was read through the
  // master side.
  const Outcome outcome = collect(pid, in.write, "", -1, err.read);
  // Closed only after the program has ended, because writes to a terminal whose master side is
  // gone fail.
  closeFd(master);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.status, 0);
}

}  // namespace
}  // namespace tolvane
