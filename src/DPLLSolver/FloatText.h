// Decimal text of single-precision scores: the shortest digit string that
// names a float, and the two text forms printed from it.
#pragma once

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
};

/// Returns the shortest digits of x by the fast route; never fails.
ShortestDigits shortestDigits(float x);
/// The fast route for a positive finite float given by its bit pattern.
ShortestDigits shortestDigitsFast(std::uint32_t magnitudeBits);

/// Returns the shortest digits of x by exact big-integer arithmetic (slow; for checks);
/// never fails.
ShortestDigits shortestDigitsReference(float x);

/// Appends the two-decimal form of x (rounded to hundredths from its shortest digits,
/// ties to even) to out; fails only if out cannot grow.
void appendTwoDecimal(std::string& out, float x);

/// Room for any score text: "-", nine digits, "." and "E-45" with room to spare.
inline constexpr std::size_t kLongestScoreText = 32;
/// Writes the score text of x (fixed notation from 0.1 below 10^7, otherwise
/// scientific) at out, which has room for kLongestScoreText bytes, and
/// returns its length; never fails.
std::size_t writeScoreText(char* out, float x);
/// Appends the score text of x to out; fails only if out cannot grow.
void appendScoreText(std::string& out, float x);

/// Returns the two-decimal form of x as a new string; fails only if it cannot be allocated.
std::string twoDecimalText(float x);

/// Returns the score text of x as a new string; fails only if it cannot be allocated.
std::string scoreText(float x);

/// Returns the two-decimal form of x computed independently by exact rational arithmetic
/// on the reference digits (for the long-running check; slow); never fails.
std::string twoDecimalTextReference(float x);

}  // namespace tolvane
