/*
 * Feeds DIMACS input to the parsers for a literal, a clause line, a whole text and a file, and
 * compares the printed result or the complete error message. Texts and files are parsed on first
 * use, so a bad token surfaces only when the returned set is read, which is why the error checks
 * wrap toText or size. One test switches the process-wide character locale and leaves it at "C".
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <fstream>

#include "Clauses/Clauses.h"
#include "Clauses/Dimacs.h"

namespace tolvane {
namespace {

// A call that returns normally yields "(no error)", so a missing failure shows up as a text
// mismatch. Exceptions of other types pass through.
std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const FatalError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(ParseClause, LineTable) {
  // A token of value 0 is dropped and does not end the line: "1 2 0 3 0" gives three literals. The
  // first "-" negates and what follows is the variable number with its own sign, so "--3" is the
  // negation of variable -3. Numbers wrap at 64 bits: 2^63 becomes the smallest negative number. A
  // carriage return attached to a number is tolerated.
  const std::pair<const char*, const char*> cases[] = {
      {"10 -20 0", "p_10 v ~p_20"},
      {"1 2 0 3 0", "p_1 v p_2 v p_3"},
      {"1 2", "p_1 v p_2"},
      {"3 3 -3 0", "p_3 v p_3 v ~p_3"},
      {"0", "false"},
      {"-0", "false"},
      {"", "false"},
      {" \t ", "false"},
      {"00 5 0", "p_5"},
      {"1 -2 0\r", "p_1 v ~p_2"},
      {"1 -2\r", "p_1 v ~p_2"},
      {"--3 0", "~p_-3"},
      {"(-3) 0", "p_-3"},
      {"-(3) 0", "~p_3"},
      {"0x1A 007 0", "p_26 v p_7"},
      {"9223372036854775808 0", "p_-9223372036854775808"},
      {"18446744073709551616 7", "p_7"},  // 2^64 wraps to 0, a terminator
      {"\t100  105\t0", "p_100 v p_105"},
      {"1\xC2\xA0 2", "p_1 v p_2"},  // no-break space inside a token is white space of the number
  };
  for (const auto& [line, text] : cases) EXPECT_EQ(toText(parseClause(line)), text) << line;
}

TEST(ParseClause, UnreadableTokens) {
  // The first token that cannot be read, quoted with its control characters escaped.
  const std::pair<const char*, const char*> cases[] = {
      {"+1 0", "\"+1\""},   {"- 0", "\"-\""},
      {"x", "\"x\""},       {" c comment", "\"c\""},
      {"3.0", "\"3.0\""},   {"1e3", "\"1e3\""},
      {"1, 2", "\"1,\""},   {"1 \r", "\"\\r\""},
      {"\r", "\"\\r\""},    {"%", "\"%\" (a line \"%\" is read as a clause, not as an end mark)"},
      {"1 2x 0", "\"2x\""},
  };
  for (const auto& [line, quoted] : cases) {
    const char* text = line;
    EXPECT_EQ(errorOf([text] { parseClause(text, "f.cnf:3"); }),
              std::string("f.cnf:3: cannot read the number in ") + quoted);
  }
  EXPECT_EQ(errorOf([] { parseClause("1 1e3 0", "clauses.cnf:12"); }),
            "clauses.cnf:12: cannot read the number in \"1e3\"");
  EXPECT_EQ(toText(parseLiteral("-7")), "~p_7");
  EXPECT_EQ(toText(parseLiteral("-0")), "~p_0");  // the caller drops variable 0
  EXPECT_EQ(errorOf([] { parseLiteral("-", "t:1"); }), "t:1: cannot read the number in \"-\"");
}

TEST(ParseText, WorkedExampleAndSkippedLines) {
  // Every clause line stands alone, with or without a closing 0: "5" and "6 0" make two clauses.
  // Empty lines are skipped here, although parseClause turns an empty string into the empty
  // clause; only a line such as "0" adds that clause.
  const std::pair<const char*, const char*> cases[] = {
      {"c example: two comment lines and a problem line\nc whose counts are not checked\np cnf 10 3\n"
       "1 -2 0\n2 3 -10 0\n\n-3 0\n",
       "[\n\tp_1 v ~p_2,\n\tp_2 v p_3 v ~p_10,\n\t~p_3\n]"},
      {"", "[\n\t\n]"},
      {"c only\nc comments\n", "[\n\t\n]"},
      {"\n\np cnf 0 0\nc x\n\n", "[\n\t\n]"},
      {"1 0\n2 0", "[\n\tp_1,\n\tp_2\n]"},                       // last line without a line feed
      {"1 -2 0\r\nc x\r\np cnf 2 1\r\n", "[\n\tp_1 v ~p_2\n]"},  // CR LF line ends
      {"1 2 0 3 4 0\n5\n6 0\n", "[\n\tp_1 v p_2 v p_3 v p_4,\n\tp_5,\n\tp_6\n]"},
      {"1 1 -1 0\n1 1 -1 0\n", "[\n\tp_1 v p_1 v ~p_1,\n\tp_1 v p_1 v ~p_1\n]"},
      {"p\nP\n", nullptr},  // an upper-case P line is a clause line
      {"0\n", "[\n\tfalse\n]"},
  };
  for (const auto& [text, expected] : cases) {
    // This call may not throw even for the row marked nullptr, whose bad token must wait for
    // toText.
    const Clauses s = parseTextDIMACS(text, "t.cnf");
    if (expected == nullptr) {
      EXPECT_EQ(errorOf([&] { toText(s); }), "t.cnf:2: cannot read the number in \"P\"");
    } else {
      EXPECT_EQ(toText(s), expected) << text;
    }
  }
}

TEST(ParseText, TextAsReadAndAfterEncodingAgree) {
  // A root is printed from its literals as read until something needs codes.
  const Clauses s = parseTextDIMACS("1 -2 0\n\n9223372036854775808 --5 0\n0\n-(7) 3 3 0\n", "t.cnf");
  const std::string expected = "[\n\tp_1 v ~p_2,\n\tp_-9223372036854775808 v ~p_-5,\n\tfalse,\n\t~p_7 v p_3 v p_3\n]";
  EXPECT_TRUE(s.holdsLiteralsAsRead());
  EXPECT_EQ(toText(s), expected);
  // Counting variables forces the encoding, so the literals as read are gone afterwards. The six
  // are 1, 2, the wrapped 2^63, -5, 7 and 3; the repeated 3 counts once and the zeros not at all.
  EXPECT_EQ(s.variableCount(), 6U);
  EXPECT_FALSE(s.holdsLiteralsAsRead());
  EXPECT_EQ(toText(s), expected);
}

TEST(ParseText, LongLinesAcrossChunks) {
  // The comment line runs to 3 MiB and the clause line to almost 2 MB, and the last line has
  // neither a closing 0 nor a line feed.
  std::string text = "c " + std::string(3 << 20, 'x') + "\n";
  std::string clause;
  for (int i = 1; i <= 300000; ++i) clause += std::to_string(i) + " ";
  text += clause + "0\n-1";
  const Clauses s = parseTextDIMACS(text, "long.cnf");
  ASSERT_EQ(s.size(), 2U);
  EXPECT_EQ(s.clauses()[0].size(), 300000U);
  EXPECT_EQ(toText(s.clauses()[1]), "~p_1");
}

TEST(ParseText, ErrorsNameTheLine) {
  // Line numbers count comment lines too. A "c" after a space does not start a comment, and a line
  // holding only a carriage return is not empty.
  const std::pair<const char*, const char*> cases[] = {
      {"1 0\n2 0\n%\n",
       "t.cnf:3: cannot read the number in \"%\" (a line \"%\" is read as a clause, not as an end mark)"},
      {"c a\n c indented\n", "t.cnf:2: cannot read the number in \"c\""},
      {"1 0\n\r\n", "t.cnf:2: cannot read the number in \"\\r\""},
  };
  for (const auto& [text, message] : cases) {
    const std::string input = text;
    EXPECT_EQ(errorOf([&input] { toText(parseTextDIMACS(input, "t.cnf")); }), message);
  }
  // The explicit length 7 is needed because a string built from the literal alone would stop at
  // the NUL.
  const std::string withNul("1 2\0 0\n", 7);
  EXPECT_EQ(errorOf([&] { toText(parseTextDIMACS(withNul, "t.cnf")); }),
            "t.cnf:1: cannot read the number in \"2\\x00\"");
}

TEST(ParseText, DecodingFollowsTheLocale) {
  const std::string nbsp = "1\xC2\xA0 -2 0\n";
  const std::string invalid = "1 0\n2 \xFF 0\n";
  // setlocale returns null when the system lacks this locale, and the checks below would then mean
  // nothing.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  EXPECT_EQ(toText(parseTextDIMACS(nbsp, "u.cnf")), "[\n\tp_1 v ~p_2\n]");
  EXPECT_EQ(errorOf([&] { toText(parseTextDIMACS(invalid, "u.cnf")); }),
            "u.cnf:2: cannot decode the text in the locale's character encoding");
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(errorOf([&] { toText(parseTextDIMACS(nbsp, "c.cnf")); }),
            "c.cnf:1: cannot decode the text in the locale's character encoding");
  // Comment lines are decoded as well, so an undecodable byte in one is an error even though its
  // text is ignored.
  EXPECT_EQ(errorOf([&] { toText(parseTextDIMACS("c \xE9t\xE9\n", "c.cnf")); }),
            "c.cnf:1: cannot decode the text in the locale's character encoding");
}

TEST(ParseFile, OpensAtOnceReadsOnFirstUse) {
  // mkstemp writes the final name over the X characters, so the path must be a writable array.
  char path[] = "/tmp/tolvane-dimacs-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string text = "p cnf 2 2\n1 -2 0\n2 x 0\n";
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  const Clauses s = parseFileDIMACS(path);  // the bad token does not surface here
  unlink(path);                             // the open file is read after its name is gone
  EXPECT_EQ(errorOf([&] { s.size(); }), std::string(path) + ":3: cannot read the number in \"x\"");

  // Failures to open are reported by the call itself, with no read of the set, and a directory
  // counts as one of them.
  EXPECT_EQ(errorOf([] { parseFileDIMACS("/nonexistent/f.cnf"); }),
            "/nonexistent/f.cnf: cannot open: No such file or directory");
  EXPECT_EQ(errorOf([] { parseFileDIMACS("/tmp"); }), "/tmp: cannot open: Is a directory");
}

}  // namespace
}  // namespace tolvane
