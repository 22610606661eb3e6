/*
 * Checks how integers and 32-bit floats are read from text, and which white space may surround
 * them. Tables of texts are run through parseInt64 or parseFloat32 and compared with exact values,
 * or with an empty optional where the text must be refused. The space tests hold isNumberSpace
 * against isSpaceCodePoint, with utf8 producing the bytes. Float values go through expectFloat,
 * which compares bit patterns.
 */
#include "Clauses/Numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace tolvane {
namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kDenormMin = std::numeric_limits<float>::denorm_min();

// The size of the code point picks the sequence length, and each trailing byte carries six bits.
// U+00A0 becomes C2 A0: 0xA0 >> 6 is 2 and the low six bits are 0x20. Surrogates are not refused
// here, so callers must skip them.
std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The reference set for both space tests. U+0085 and U+200B are absent, and the integer rejection
// table holds texts framed by each.
bool isSpaceCodePoint(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

// memcpy keeps within the aliasing rules. 0.0f gives 0x00000000 and -0.0f gives 0x80000000, though
// == calls them equal.
std::uint32_t bitsOf(float f) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof f);
  return bits;
}

float fromBits(std::uint32_t bits) {
  float f = 0;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Float results are compared bit for bit so that the sign of zero counts.
void expectFloat(const std::string& text, float expected) {
  const std::optional<float> value = parseFloat32(text);
  ASSERT_TRUE(value.has_value()) << text;
  EXPECT_EQ(bitsOf(*value), bitsOf(expected)) << text << " gave " << *value;
}

TEST(NumberSpace, ExactlyTheListedCodePointsAreSpace) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string encoded = utf8(c) + "7";
    // No encoding is longer than four bytes, so 99 cannot be a real length; it must survive
    // whenever the answer is no.
    std::size_t length = 99;
    const bool space = isNumberSpace(encoded, length);
    ASSERT_EQ(space, isSpaceCodePoint(c)) << std::hex << static_cast<std::uint32_t>(c);
    EXPECT_EQ(length, space ? encoded.size() - 1 : 99) << std::hex << static_cast<std::uint32_t>(c);
  }
}

TEST(NumberSpace, TruncatedAndInvalidSequencesAreNotSpace) {
  // Cut-off sequences, stray continuation bytes and overlong forms. Without a shortest-form check,
  // E0 82 A0 would decode to U+00A0, and C0 A0 and F0 80 80 A0 to U+0020.
  for (std::string text : {"", "\xC2", "\xE2\x80", "\xE3\x80", "\xE1\x9A", "\xA0", "\x80\x80", "\xE0\x82\xA0",
                           "\xC0\xA0", "\xF0\x80\x80\xA0"}) {
    std::size_t length = 0;
    EXPECT_FALSE(isNumberSpace(text, length)) << testing::PrintToString(text);
  }
}

TEST(ParseInt64, ReadsAcceptedTexts) {
  // Values wrap modulo 2^64 and are then read as signed: 18446744073709551615 gives -1, and
  // 55340232221128654853, which is 3 * 2^64 + 5, gives 5. Negation wraps too, so
  // -0xFFFFFFFFFFFFFFFF gives 1. Literals are split after \xA0 because a hex escape would also
  // swallow the digits of 42.
  const struct {
    std::string text;
    std::int64_t value;
  } cases[] = {
      {"42", 42},
      {"007", 7},
      {"-42", -42},
      {"- 42", -42},
      {"\t42\r", 42},
      {"(42)", 42},
      {"((-42))", -42},
      {"( - 42 )", -42},
      {" \n( \v(\f-\t42 ) ) ", -42},
      {"0x1F", 31},
      {"0X1f", 31},
      {"0xaBcD", 0xABCD},
      {"0o17", 15},
      {"0O777", 511},
      {"-0x10", -16},
      {"-0", 0},
      {"0", 0},
      {"9223372036854775807", kMax},
      {"9223372036854775808", kMin},
      {"-9223372036854775808", kMin},
      {"-9223372036854775807", -kMax},
      {"18446744073709551615", -1},
      {"0xFFFFFFFFFFFFFFFF", -1},
      {"-0xFFFFFFFFFFFFFFFF", 1},
      {"0x8000000000000000", kMin},
      {"-0x8000000000000000", kMin},
      {"0o1777777777777777777777", -1},
      {"18446744073709551616", 0},
      {"55340232221128654853", 5},
      {"0x1000000000000002A", 42},
      {std::string(100, '0') + "42", 42},
      {std::string("(").append(100, '0').append("42)"), 42},
      {"\xC2\xA0"
       "42\xC2\xA0",
       42},
      {"\xE3\x80\x80-42\xE3\x80\x80", -42},
  };
  for (const auto& c : cases) {
    const std::optional<std::int64_t> value = parseInt64(c.text);
    ASSERT_TRUE(value.has_value()) << testing::PrintToString(c.text);
    EXPECT_EQ(*value, c.value) << testing::PrintToString(c.text);
  }
}

TEST(ParseInt64, EverySpaceCodePointFramesANumber) {
  // U+3000 is the highest space code point, so the loop can end there.
  for (char32_t c = 0; c <= 0x3000; ++c) {
    if (!isSpaceCodePoint(c)) continue;
    const std::string s = utf8(c);
    EXPECT_EQ(parseInt64(s + "(" + s + "-" + s + "7" + s + ")" + s), -7) << std::hex << static_cast<std::uint32_t>(c);
  }
}

TEST(ParseInt64, RejectsUnreadableTexts) {
  // A minus sign may be followed by space and digits but not by a bracket: -(42) fails where (-42)
  // is read. A base prefix takes exactly one zero, which rules out 00x10. The last entry needs its
  // explicit length 3, since a plain C string would end at the zero byte and become the valid text
  // 4.
  const std::string rejected[] = {
      "",
      " ",
      "\xC2\xA0",
      "-",
      "+42",
      "--42",
      "-+42",
      "-(42)",
      "- (42)",
      "(-)42",
      "4 2",
      "42a",
      "4.0",
      "4e2",
      "0x",
      "0x ",
      "0xg",
      "0x1Fg",
      "00x10",
      "0o",
      "0o8",
      "0b101",
      "1_000",
      "1,000",
      "(42",
      "42)",
      "(42))",
      "((42)",
      "()",
      "( )",
      "(4)(2)",
      "NaN",
      "Infinity",
      "\xC2\x85"
      "42",
      "42\xC2\x85",
      "\xE2\x80\x8B"
      "42",
      "42\xE2\x80\x8B",
      "\xFF"
      "42",
      "4\x80"
      "2",
      "42\xC2",
      "\xE2\x80"
      "42",
      "\xEF\xBC\x94\xEF\xBC\x92",
      std::string("4\0"
                  "2",
                  3),
  };
  for (const std::string& text : rejected) EXPECT_FALSE(parseInt64(text).has_value()) << testing::PrintToString(text);
}

TEST(ParseInt64, NestsToAnyDepth) {
  // A reader that used one call frame per bracket would need 100000 of them here.
  const std::size_t depth = 100000;
  EXPECT_EQ(parseInt64(std::string(depth, '(') + "-5" + std::string(depth, ')')), -5);
  EXPECT_FALSE(parseInt64(std::string(depth, '(') + "5" + std::string(depth - 1, ')')).has_value());
}

TEST(ParseFloat32, ReadsAcceptedTexts) {
  // The digits of 2^-150, completed by the e-46 in the table. It is half the smallest subnormal,
  // so it ties to the even neighbour 0; one more nonzero digit tips it up to 2^-149.
  const std::string twoToMinus150 =
      "7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181060791015625";
  // Midway between 2^-149 and 2^-148. The tie goes to 2^-148, whose last mantissa bit is 0;
  // lowering the final 5 to 4 gives 2^-149 instead.
  const std::string threeTimesTwoToMinus150 =
      "2.101947696487225606385594374934874196920392912814773657635602425834686624028790902229957282543182373046875";
  // Ties go to the even mantissa in every base: 16777217 falls to 16777216, while 16777219 rises
  // to 16777220. At the top, 2^128 - 2^103 already gives infinity and one less gives FLT_MAX. An
  // exponent of 2^64 must saturate, because a wrapped 64-bit count would be 0 and turn
  // 1e18446744073709551616 into 1.
  const struct {
    std::string text;
    float value;
  } cases[] = {
      {"0.5", 0.5f},
      {"5e-1", 0.5f},
      {"00.50", 0.5f},
      {"0.50e0", 0.5f},
      {"0.7", fromBits(0x3F333333)},
      {"1e2", 100.0f},
      {"1E+2", 100.0f},
      {"0.001e5", 100.0f},
      {"0x10", 16.0f},
      {"0o10", 8.0f},
      {"-0x10", -16.0f},
      {"0", 0.0f},
      {"-0", -0.0f},
      {"-0.0", -0.0f},
      {"-0x0", -0.0f},
      {"16777217", 16777216.0f},
      {"16777219", 16777220.0f},
      {"3.4028235e38", FLT_MAX},
      {"3.4028236e38", kInf},
      {"1e39", kInf},
      {"-1e39", -kInf},
      {"1e-45", kDenormMin},
      {"7e-46", 0.0f},
      {"-1e-46", -0.0f},
      {"1.17549435e-38", FLT_MIN},
      {"(Infinity)", kInf},
      {"-Infinity", -kInf},
      {" ( - Infinity ) ", -kInf},
      {"1e-" + std::string(20, '9'), 0.0f},
      {"1e" + std::string(20, '9'), kInf},
      {"0e" + std::string(20, '9'), 0.0f},
      {"1e18446744073709551616", kInf},
      {"1e-18446744073709551616", 0.0f},
      {"1e" + std::string(40, '0') + "2", 100.0f},
      {"0.000e+" + std::string(30, '9'), 0.0f},
      {"1.00000001", 1.0f},
      {"1.0000001", std::nextafter(1.0f, 2.0f)},
      {"1.000000059604644775390625", 1.0f},
      {"1.0000000596046447753906251", std::nextafter(1.0f, 2.0f)},
      {"1.000000178813934326171875", 1.0f + 0x1p-22f},
      {"1.000000178813934326171874", 1.0f + 0x1p-23f},
      {twoToMinus150 + "e-46", 0.0f},
      {twoToMinus150 + "1e-46", kDenormMin},
      {"-" + twoToMinus150 + "1e-46", -kDenormMin},
      {threeTimesTwoToMinus150 + "e-45", 2 * kDenormMin},
      {threeTimesTwoToMinus150.substr(0, threeTimesTwoToMinus150.size() - 1) + "4e-45", kDenormMin},
      {"340282356779733661637539395458142568448", kInf},
      {"340282356779733661637539395458142568447", FLT_MAX},
      {"0x1000001", 16777216.0f},
      {"0x1000003", 16777220.0f},
      {"0x1000002", 16777218.0f},
      {"0x10000011", 268435488.0f},
      {"0o100000001", 16777216.0f},
      {"0o100000003", 16777220.0f},
      {"0xFFFFFF8" + std::string(25, '0'), kInf},
      {"0xFFFFFF7" + std::string(25, 'F'), FLT_MAX},
      {"0x" + std::string(20, '0') + "1000001" + std::string(13, '0'), 0x1p76f},
      {"0x" + std::string(20, '0') + "1000001" + std::string(12, '0') + "1", 0x1.000002p76f},
      {"0x1" + std::string(39, '0'), kInf},
      {"\xE3\x80\x80"
       "0.5\xC2\xA0",
       0.5f},
  };
  for (const auto& c : cases) expectFloat(c.text, c.value);
}

TEST(ParseFloat32, ReadsNaN) {
  for (const char* text : {"NaN", "-NaN", "( NaN )", "(- NaN)"}) {
    const std::optional<float> value = parseFloat32(text);
    ASSERT_TRUE(value.has_value()) << text;
    // NaN has many bit patterns, so the bitwise expectFloat would be too strict.
    EXPECT_TRUE(std::isnan(*value)) << text;
  }
}

TEST(ParseFloat32, LongMantissasStayExact) {
  const std::string tie = "1.000000059604644775390625";
  const std::string zeros(5000, '0');
  expectFloat(tie + zeros, 1.0f);
  // The deciding digit lies 5000 places behind the tie, so digits cannot be dropped after a fixed
  // count.
  expectFloat(tie + zeros + "1", std::nextafter(1.0f, 2.0f));
  expectFloat(tie + std::string(1000000, '0') + "1", std::nextafter(1.0f, 2.0f));
  // 2^-150 behind 45 zeros after the point: exactly half the smallest subnormal.
  const std::string halfSubnormal =
      "0." + std::string(45, '0') +
      "700649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181060791015625";
  expectFloat(halfSubnormal + zeros, 0.0f);
  expectFloat(halfSubnormal + zeros + "1", kDenormMin);
  // Length and exponent must cancel before overflow or underflow is judged: 10^5000 * 10^-5000 is
  // 1, as is 10^-5001 * 10^5001 further down.
  expectFloat("1" + zeros + "e-5000", 1.0f);
  expectFloat(zeros + "1.5" + zeros, 1.5f);
  expectFloat("0." + zeros + "1e5001", 1.0f);
  expectFloat("0." + zeros + "1", 0.0f);
  expectFloat("1" + zeros, kInf);
}

TEST(ParseFloat32, AcceptsEveryIntegerText) {
  for (const char* text : {"42", "(-0x1F)", "0o17", "- 9"}) {
    const std::optional<float> value = parseFloat32(text);
    ASSERT_TRUE(value.has_value()) << text;
    // Holds because these values fit both types exactly; from 2^64 on, parseInt64 wraps while
    // parseFloat32 rounds.
    EXPECT_EQ(*value, static_cast<float>(*parseInt64(text))) << text;
  }
}

TEST(ParseFloat32, RejectsUnreadableTexts) {
  // A decimal point needs digits on both sides, an exponent needs plain decimal digits, and hex
  // texts take neither a fraction nor a p exponent. NaN and Infinity must match in case.
  const std::string rejected[] = {
      "+1",
      ".5",
      "5.",
      "5.e3",
      "1e",
      "1e+",
      "1e-",
      "1e+-1",
      "1e1.5",
      "1.2.3",
      "0x1.8",
      "0x1p3",
      "0x",
      "0o9",
      "1_0",
      "1,5",
      "1f",
      "nan",
      "NaNx",
      "inf",
      "Inf",
      "infinity",
      "INFINITY",
      "+Infinity",
      "--1",
      "-(1)",
      "0.5x",
      "",
      " ",
      "()",
      "(1",
      "1)",
      "1 2",
      "- NaN NaN",
      "\xC2\x85"
      "1",
      "1\xFF",
      "\xEF\xBC\x91",
  };
  for (const std::string& text : rejected) EXPECT_FALSE(parseFloat32(text).has_value()) << testing::PrintToString(text);
}

}  // namespace
}  // namespace tolvane
