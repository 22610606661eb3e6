// Decimal text of single-precision scores: the shortest digit string that
// names a float, the two text forms printed from it, and the slow exact
// twins the checks hold them to.
#pragma once

#include <cstddef>
#include <string>

namespace tolvane {

/// The shortest digit string of a finite x > 0: digits d1..dn (d1 != 0, n <= 9) and exponent e
/// with x ~ 0.d1...dn * 10^e. For x == 0: digits "0", e == 0.
/// The digits are the characters '0'..'9', only the first count of them meaningful and the
/// rest '0' (so fixed-size copies of them pad with zeros); a negative x gives the string of its
/// magnitude, and a NaN or infinity gives count == 0, exponent == 0.
struct ShortestDigits {
  char digits[9] = {'0', '0', '0', '0', '0', '0', '0', '0', '0'};
  int count;
  int exponent;

  /// Equal in every digit (the padding too), count and exponent.
  friend bool operator==(const ShortestDigits&, const ShortestDigits&) = default;
};

/// Returns the shortest digits of x by the fast route; never fails.
ShortestDigits shortestDigits(float x);

/// Room for any score text: "-", nine digits, "." and "e-45" with room to spare.
inline constexpr std::size_t kLongestScoreText = 32;
/// Writes the score text of x (fixed notation from 0.1 below 10^7, otherwise
/// scientific) at out, which has room for kLongestScoreText bytes, and
/// returns its length; never fails.
std::size_t writeScoreText(char* out, float x);
/// Returns the score text of x as a new string; fails only if it cannot be allocated.
std::string scoreText(float x);

/// Appends the two-decimal form of x (rounded to hundredths from its shortest digits,
/// ties to even) to out; fails only if out cannot grow.
void appendTwoDecimal(std::string& out, float x);
/// Returns the two-decimal form of x as a new string; fails only if it cannot be allocated.
std::string twoDecimalText(float x);

// The slow exact twins, for the unit tests, tests/long and the fuzz target only.

/// Returns the shortest digits of x by exact big-integer arithmetic; never fails.
ShortestDigits shortestDigitsReference(float x);

/// Returns the two-decimal form of x by exact rational arithmetic on the reference
/// digits; fails only if the string cannot be allocated.
std::string twoDecimalTextReference(float x);

}  // namespace tolvane
