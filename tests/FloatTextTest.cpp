/*
 * Checks the conversion of floats to text in two ways: against literal expected texts, and by
 * running a fast and a reference routine side by side. The literal tables pin down ties, limits,
 * signed zeros and non-finite values, and would show an error that both routines share.
 * samplePatterns supplies about 1.05 million bit patterns to the two agreement tests and to the
 * read-back test, which parses each printed score again and compares bits. Failures on the sample
 * are counted in full but printed ten at most.
 */
#include "DPLLSolver/FloatText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tolvane {
namespace {

// Going through the bits lets a test name subnormals, exact ties and NaN patterns that a decimal
// literal would hide.
float fromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// Joins digits and exponent so that one string comparison covers both: 0.05f gives "5 e-1". The
// length comes from count, so nothing here relies on a terminator.
std::string describe(const ShortestDigits& d) {
  return std::string(d.digits, static_cast<std::size_t>(d.count)) + " e" + std::to_string(d.exponent);
}

// A fixed sample of bit patterns: a full-period LCG walk over all patterns,
// every k / 2^m in [0, 1] for m <= 12, and every ratio a / b for a, b <= 200.
const std::vector<std::uint32_t>& samplePatterns() {
  // Built on the first call and kept for the rest of the process, so later tests reuse the list
  // and the returned reference stays valid.
  static const std::vector<std::uint32_t> patterns = [] {
    std::vector<std::uint32_t> out;
    std::uint32_t state = 12345u;
    for (int i = 0; i < 1000000; ++i) {
      // Unsigned arithmetic wraps modulo 2^32, which the generator needs; with a signed state the
      // overflow would be undefined. The period is far longer than the loop, so these million
      // patterns are all different.
      state = state * 1664525u + 1013904223u;
      out.push_back(state);
    }
    for (int m = 0; m <= 12; ++m) {
      // k is at most 4096 and the scale is a power of two, so each value is exact. Repeats such as
      // 1/2 and 2/4 only cost time.
      for (int k = 0; k <= (1 << m); ++k) out.push_back(std::bit_cast<std::uint32_t>(std::ldexp(float(k), -m)));
    }
    for (int a = 1; a <= 200; ++a) {
      for (int b = 1; b <= 200; ++b) out.push_back(std::bit_cast<std::uint32_t>(float(a) / float(b)));
    }
    return out;
  }();
  return patterns;
}

// The value meant is 0.digits times 10^exponent, without its sign: "5" with -1 is 0.05, and "1"
// with 1 is 1.0.
struct DigitsCase {
  std::uint32_t bits;
  const char* digits;
  int exponent;
};

TEST(ShortestDigitsTest, KnownValuesOnBothRoutes) {
  // 1/4096 is 0.000244140625, whose nine digits 244140625 lie midway between 24414062 and 24414063
  // at eight digits; the row expects the larger.
  const DigitsCase cases[] = {
      {std::bit_cast<std::uint32_t>(0.7f), "7", 0},
      {std::bit_cast<std::uint32_t>(1.0f / 3.0f), "33333334", 0},
      {std::bit_cast<std::uint32_t>(0.05f), "5", -1},
      {std::bit_cast<std::uint32_t>(1.0f), "1", 1},
      {std::bit_cast<std::uint32_t>(0.0f), "0", 0},
      {std::bit_cast<std::uint32_t>(-0.0f), "0", 0},
      {std::bit_cast<std::uint32_t>(-0.7f), "7", 0},
      // Exact ties between two shortest strings go to the larger one.
      {0x39800000u, "24414063", -3},  // 1/4096
      {std::bit_cast<std::uint32_t>(65.0f / 512.0f), "12695313", 0},
      {0x426ee800u, "59726563", 2},
      // The library's 3.357801e7 lies exactly on the upper end point.
      {0x4c001706u, "33578008", 8},
      {0x00000001u, "1", -44},         // smallest subnormal
      {0x007fffffu, "11754942", -37},  // largest subnormal
      {0x00800000u, "11754944", -37},  // smallest normal
      {0x7f7fffffu, "34028235", 39},   // largest finite
  };
  for (const DigitsCase& c : cases) {
    const std::string expected = std::string(c.digits) + " e" + std::to_string(c.exponent);
    EXPECT_EQ(describe(shortestDigits(fromBits(c.bits))), expected) << std::hex << c.bits;
    EXPECT_EQ(describe(shortestDigitsReference(fromBits(c.bits))), expected) << std::hex << c.bits;
  }
}

TEST(ShortestDigitsTest, NonFiniteValuesHaveNoDigits) {
  for (float x : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_EQ(shortestDigits(x).count, 0);
    EXPECT_EQ(shortestDigitsReference(x).count, 0);
  }
}

// Expects the fast text of every sample pattern to equal its reference text;
// shows the first ten that differ.
void expectAgreementOnSample(std::string (*fast)(float), std::string (*reference)(float)) {
  int mismatches = 0;
  for (std::uint32_t bits : samplePatterns()) {
    const std::string fastText = fast(fromBits(bits));
    const std::string referenceText = reference(fromBits(bits));
    // The count rises only when the texts differ, because && skips the increment otherwise. With
    // 25 differences, ten are printed and the last check still reports 25.
    if (fastText != referenceText && ++mismatches <= 10) {
      ADD_FAILURE() << std::hex << bits << ": fast " << fastText << ", reference " << referenceText;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(ShortestDigitsTest, FastRouteAgreesWithReferenceOnSample) {
  expectAgreementOnSample([](float x) { return describe(shortestDigits(x)); },
                          [](float x) { return describe(shortestDigitsReference(x)); });
}

struct TextCase {
  float value;
  const char* text;
};

TEST(TwoDecimalTest, RoundsShortestDigitsHalfToEven) {
  // Rounding starts from the shortest decimal digits, not from the exact binary value. 0.165f is
  // stored slightly above 0.165, yet its digits 165 are a tie and go to the even 0.16; 0.015f goes
  // up to 0.02 for the same reason.
  const TextCase cases[] = {
      {0.125f, "0.12"},
      {0.375f, "0.38"},
      {0.165f, "0.16"},
      {0.015f, "0.02"},
      {0.025f, "0.02"},
      {0.005f, "0.00"},
      {0.0050000004f, "0.01"},
      {0.12500001f, "0.13"},
      {0.995f, "1.00"},
      {9.995f, "10.00"},
      {99.995f, "100.00"},
      {0.0985f, "0.10"},
      {1.0f, "1.00"},
      {0.0f, "0.00"},
      {0.05f, "0.05"},
      {0.7f, "0.70"},
      {0.3f, "0.30"},
      {0.88f, "0.88"},
      {12.345f, "12.34"},
      {123.456f, "123.46"},
      {1234567.9f, "1234567.90"},
      {1e10f, "10000000000.00"},
      {3.4028235e38f, "340282350000000000000000000000000000000.00"},
      {1e-10f, "0.00"},
      {1.4e-45f, "0.00"},
      {-0.0f, "-0.00"},
      {-2.5f, "-2.50"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(twoDecimalText(c.value), c.text) << c.value;
    EXPECT_EQ(twoDecimalTextReference(c.value), c.text) << c.value;
  }
}

TEST(TwoDecimalTest, AgreesWithReferenceOnSample) { expectAgreementOnSample(twoDecimalText, twoDecimalTextReference); }

TEST(ScoreTextTest, FixedFromOneTenthBelowTenMillionElseScientific) {
  // The switch points are tested from both sides: 0.1f is fixed while the next float below it
  // prints 9.9999994e-2, and 9999999 is fixed while 1e7 prints 1.0e7. A digit always follows the
  // point in the finite rows.
  const TextCase cases[] = {
      {0.5f, "0.5"},
      {1.0f / 3.0f, "0.33333334"},
      {2.0f / 3.0f, "0.6666667"},
      {1.0f, "1.0"},
      {12.5f, "12.5"},
      {100.0f, "100.0"},
      {0.05f, "5.0e-2"},
      {0.0625f, "6.25e-2"},
      {1e7f, "1.0e7"},
      {12345678.0f, "1.2345678e7"},
      {0.1f, "0.1"},
      {9999999.0f, "9999999.0"},
      {std::nextafter(0.1f, 0.0f), "9.9999994e-2"},
      {1.0f / 4096.0f, "2.4414063e-4"},
      {65.0f / 512.0f, "0.12695313"},
      {1.0f / 1.6666667f, "0.59999996"},
      {0.29000002f, "0.29000002"},
      {0.48999998f, "0.48999998"},
      {0.24000001f, "0.24000001"},
      {0.23333333f, "0.23333333"},
      {0.20000002f, "0.20000002"},
      {fromBits(0x4c001706u), "3.3578008e7"},
      {std::numeric_limits<float>::denorm_min(), "1.0e-45"},
      {std::numeric_limits<float>::max(), "3.4028235e38"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {-12.5f, "-12.5"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(scoreText(c.value), c.text) << c.value;
}

TEST(ScoreTextTest, ReadsBackToSameBitsOnSample) {
  int failures = 0;
  for (std::uint32_t bits : samplePatterns()) {
    const float x = fromBits(bits);
    const std::string text = scoreText(x);
    float back = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
    // The whole text must be consumed, so trailing characters fail. Comparing bits tells -0.0 from
    // 0.0, which == would not; a NaN needs only to come back as some NaN, since its text carries
    // no payload.
    const bool ok = ec == std::errc{} && end == text.data() + text.size() &&
                    (std::isnan(x) ? std::isnan(back) : std::bit_cast<std::uint32_t>(back) == bits);
    if (!ok && ++failures <= 10) ADD_FAILURE() << std::hex << bits << " printed as " << text;
  }
  EXPECT_EQ(failures, 0);
}

// The second call meets a string that already holds text, so an append that cleared or overwrote
// its target would show here. Both values are exact at two decimals, which keeps rounding out of
// it.
TEST(TwoDecimalTest, AppendKeepsEarlierText) {
  std::string out = "alpha ";
  appendTwoDecimal(out, 0.5f);
  out += " / ";
  appendTwoDecimal(out, -0.25f);
  EXPECT_EQ(out, "alpha 0.50 / -0.25");
}

}  // namespace
}  // namespace tolvane
