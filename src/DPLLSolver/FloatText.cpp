// The two text forms of a score, laid out from its shortest digits (found
// in ShortestDigits.cpp): the score text, fixed or scientific, and the
// two-decimal form, rounded half to even from those digits. Their slow
// twins are in FloatTextReference.cpp.
#include "DPLLSolver/FloatText.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "DPLLSolver/ShortestDigitsRoutes.h"

namespace tolvane {
namespace {

using detail::kInfinityBits;
using detail::kSignBit;

// Rounds a digit list of `leading` zeros followed by `d`'s digits to its first
// `keep` digits, ties to even; writes them to kept and returns whether a
// carry ran out of the first digit.
bool roundDigitList(const ShortestDigits& d, int leading, int keep, char* kept) {
  const int total = leading + d.count;
  auto digitAt = [&](int i) { return i < leading || i >= total ? '0' : d.digits[i - leading]; };
  for (int i = 0; i < keep; ++i) kept[i] = digitAt(i);
  if (keep >= total) return false;
  const char first = digitAt(keep);
  bool up = first > '5';
  if (first == '5') {
    bool restZero = true;
    for (int i = keep + 1; i < total; ++i) restZero = restZero && digitAt(i) == '0';
    up = !restZero || (keep > 0 && (kept[keep - 1] - '0') % 2 == 1);
  }
  if (!up) return false;
  for (int i = keep - 1; i >= 0; --i) {
    if (kept[i] != '9') {
      ++kept[i];
      return false;
    }
    kept[i] = '0';
  }
  return true;
}

// Writes the text of a NaN or an infinity, or a '-' for a negative value;
// returns the characters written, and sets done when nothing follows.
int writeSpecialPrefix(std::uint32_t bits, char* out, bool& done) {
  const std::uint32_t magnitude = bits & ~kSignBit;
  const bool negative = (bits & kSignBit) != 0;
  done = magnitude >= kInfinityBits;
  if (magnitude > kInfinityBits) {
    std::string_view("NaN").copy(out, 3);
    return 3;
  }
  int n = 0;
  if (negative) out[n++] = '-';
  if (magnitude == kInfinityBits) n += static_cast<int>(std::string_view("Infinity").copy(out + n, 8));
  return n;
}

// The digits past d.count are '0', so each part is one fixed-size copy
// whose zeros past the end are either wanted (a fraction "0") or written
// over; at most 16 bytes are written.
int writeScoreMagnitude(const ShortestDigits& d, char* out) {
  char digits[16];  // the digits, then zeros: every copy below stays inside
  std::memcpy(digits, d.digits, sizeof d.digits);
  std::memset(digits + sizeof d.digits, '0', sizeof digits - sizeof d.digits);
  const int e = d.exponent;
  if (e == 0) {  // "0." and the digits: 0.5 -> "0.5", 0 -> "0.0"
    out[0] = '0';
    out[1] = '.';
    std::memcpy(out + 2, digits, 9);
    return 2 + d.count;
  }
  if (e > 0 && e <= 7) {  // e integer digits, ".", the rest or "0": 12.5 -> "12.5", 100 -> "100.0"
    std::memcpy(out, digits, 8);
    out[e] = '.';
    std::memcpy(out + e + 1, digits + e, 8);
    return e + 1 + std::max(d.count - e, 1);
  }
  out[0] = digits[0];  // "d.ddd" or "d.0", "e", the exponent: 0.0625 -> "6.25e-2", 1e7 -> "1.0e7"
  out[1] = '.';
  std::memcpy(out + 2, digits + 1, 8);
  int n = 2 + std::max(d.count - 1, 1);
  out[n++] = 'e';
  int power = e - 1;  // between -45 and 38
  if (power < 0) {
    out[n++] = '-';
    power = -power;
  }
  if (power >= 10) out[n++] = static_cast<char>('0' + power / 10);
  out[n++] = static_cast<char>('0' + power % 10);
  return n;
}

}  // namespace

ShortestDigits shortestDigits(float x) { return detail::shortestDigitsBy(x, detail::shortestDigitsFast); }

void appendTwoDecimal(std::string& out, float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  char text[64];
  bool done = false;
  int n = writeSpecialPrefix(bits, text, done);
  if (!done) {
    const ShortestDigits d = shortestDigits(x);
    const int leading = d.exponent < 0 ? -d.exponent : 0;
    const int keep = d.exponent >= 0 ? d.exponent + 2 : 2;
    char kept[48];
    const bool carry = roundDigitList(d, leading, keep, kept);
    if (carry) text[n++] = '1';
    if (!carry && keep == 2) text[n++] = '0';
    for (int i = 0; i < keep - 2; ++i) text[n++] = kept[i];
    text[n++] = '.';
    text[n++] = kept[keep - 2];
    text[n++] = kept[keep - 1];
  }
  out.append(text, static_cast<std::size_t>(n));
}

std::size_t writeScoreText(char* out, float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  bool done = false;
  int n = writeSpecialPrefix(bits, out, done);
  if (!done) n += writeScoreMagnitude(shortestDigits(x), out + n);  // a zero has the digits "0" e0: "0.0"
  return static_cast<std::size_t>(n);
}

std::string twoDecimalText(float x) {
  std::string out;
  appendTwoDecimal(out, x);
  return out;
}

std::string scoreText(float x) {
  char text[kLongestScoreText];
  return std::string(text, writeScoreText(text, x));
}

}  // namespace tolvane
