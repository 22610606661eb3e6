// The fast route to a float's shortest digits: the interval arithmetic of
// the Ryu algorithm (Adams, 2018), in 32 x 64-bit products with tables of
// powers of five, set to this program's rule: both end points of the rounding
// interval excluded whatever the parity of the significand, and an exact tie
// between two shortest strings going to the larger one. Checked against the
// big-integer twin in FloatTextReference.cpp over all 2^32 bit patterns
// (tests/long).
#include <cstdint>
#include <cstring>

#include "DPLLSolver/FloatText.h"
#include "DPLLSolver/ShortestDigitsRoutes.h"

namespace tolvane::detail {

namespace {

__extension__ using Uint128 = unsigned __int128;

constexpr int kPow5InverseBits = 59;
constexpr int kPow5Bits = 61;
constexpr int kInverseTableSize = 31;
constexpr int kTableSize = 47;

// Bits of 5^e, for 0 <= e <= 3528: ceil(log2(5^e)), and 1 for e = 0.
constexpr int pow5Bits(int e) { return static_cast<int>((static_cast<std::uint32_t>(e) * 1217359U) >> 19) + 1; }
// floor(log10(2^e)) and floor(log10(5^e)), for 0 <= e <= 1650.
constexpr int log10Pow2(int e) { return static_cast<int>((static_cast<std::uint32_t>(e) * 78913U) >> 18); }
constexpr int log10Pow5(int e) { return static_cast<int>((static_cast<std::uint32_t>(e) * 732923U) >> 20); }

// pow5[i] = the top kPow5Bits bits of 5^i; pow5Inverse[q] = floor(2^k / 5^q) + 1
// with k = pow5Bits(q) - 1 + kPow5InverseBits.
struct Tables {
  std::uint64_t pow5[kTableSize];
  std::uint64_t pow5Inverse[kInverseTableSize];
};

constexpr Tables makeTables() {
  Tables t{};
  Uint128 power = 1;
  for (int i = 0; i < kTableSize; ++i) {
    const int shift = pow5Bits(i) - kPow5Bits;
    t.pow5[i] = static_cast<std::uint64_t>(shift >= 0 ? power >> shift : power << -shift);
    if (i < kInverseTableSize) {
      const int k = pow5Bits(i) - 1 + kPow5InverseBits;
      // 2^128 does not fit; 5^i never divides it, so 2^128 - 1 floors alike.
      const Uint128 numerator = k >= 128 ? ~Uint128{0} : Uint128{1} << k;
      t.pow5Inverse[i] = static_cast<std::uint64_t>(numerator / power) + 1;
    }
    power *= 5;
  }
  return t;
}

constexpr Tables kTables = makeTables();

std::uint32_t mulShift(std::uint32_t m, std::uint64_t factor, int shift) {
  const std::uint64_t low = std::uint64_t{m} * static_cast<std::uint32_t>(factor);
  const std::uint64_t high = std::uint64_t{m} * (factor >> 32);
  return static_cast<std::uint32_t>(((low >> 32) + high) >> (shift - 32));
}

// Whether 5^p divides value (value != 0).
bool multipleOfPow5(std::uint32_t value, int p) {
  int count = 0;
  for (; value % 5 == 0; value /= 5) ++count;
  return count >= p;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The float and its rounding interval, times 4 so that the end points (the
// midpoints to the neighbours) are whole: the value is mv * 2^e2, and
// mm < mv < mp bound the interval, mm nearer above a power of two (but the
// smallest normal), whose lower neighbour is only half as far away.
struct QuarterInterval {
  std::uint32_t mv, mp, mm;
  int e2;
};

QuarterInterval quarterInterval(std::uint32_t magnitudeBits) {
  const std::uint32_t fraction = magnitudeBits & kFractionMask;
  const auto biased = static_cast<int>(magnitudeBits >> kFractionBits);
  const int e2 = (biased == 0 ? 1 : biased) - kExponentBias - 2;
  const std::uint32_t mv = 4 * (biased == 0 ? fraction : kHiddenBit | fraction);
  const std::uint32_t mmShift = (fraction != 0 || biased <= 1) ? 1 : 0;
  return {mv, mv + 2, mv - 1 - mmShift, e2};
}

// The interval on a decimal scale: vr, vp, vm are mv, mp, mm times
// 2^e2 / 10^e10, rounded down, with vp lowered by one where the upper end
// point is exact (it is excluded); lastRemovedDigit is the value's digit just
// below vr, computed only where the removal loop may not replace it.
struct DecimalInterval {
  std::uint32_t vr, vp, vm;
  int e10;
  int lastRemovedDigit;
};

// For e2 >= 0: m * 2^e2 / 10^q = m * 2^(e2-q) / 5^q with q = floor(log10(2^e2)),
// by the inverse powers of five.
DecimalInterval scaleNonNegativeExponent(const QuarterInterval& iv) {
  const int q = log10Pow2(iv.e2);
  const int k = kPow5InverseBits + pow5Bits(q) - 1;
  const int i = -iv.e2 + q + k;
  DecimalInterval d{mulShift(iv.mv, kTables.pow5Inverse[q], i), mulShift(iv.mp, kTables.pow5Inverse[q], i),
                    mulShift(iv.mm, kTables.pow5Inverse[q], i), q, 0};
  if (q != 0 && (d.vp - 1) / 10 <= d.vm / 10) {
    const int l = kPow5InverseBits + pow5Bits(q - 1) - 1;
    d.lastRemovedDigit = static_cast<int>(mulShift(iv.mv, kTables.pow5Inverse[q - 1], -iv.e2 + q - 1 + l) % 10);
  }
  // mp is a multiple of 5^q only when mv is not (they differ by 2).
  if (q <= 9 && iv.mv % 5 != 0 && multipleOfPow5(iv.mp, q)) --d.vp;  // the upper end point is exact
  return d;
}

// For e2 < 0: m * 2^e2 / 10^(q+e2) = m * 5^i / 2^q with q = floor(log10(5^-e2))
// and i = -e2 - q, by the powers of five.
DecimalInterval scaleNegativeExponent(const QuarterInterval& iv) {
  const int q = log10Pow5(-iv.e2);
  const int i = -iv.e2 - q;
  const int k = pow5Bits(i) - kPow5Bits;
  const int j = q - k;
  DecimalInterval d{mulShift(iv.mv, kTables.pow5[i], j), mulShift(iv.mp, kTables.pow5[i], j),
                    mulShift(iv.mm, kTables.pow5[i], j), q + iv.e2, 0};
  if (q != 0 && (d.vp - 1) / 10 <= d.vm / 10) {
    const int jNext = q - 1 - (pow5Bits(i + 1) - kPow5Bits);
    d.lastRemovedDigit = static_cast<int>(mulShift(iv.mv, kTables.pow5[i + 1], jNext) % 10);
  }
  if (q <= 1) --d.vp;  // the upper end point is exact
  return d;
}

// A decimal value: significand * 10^exponent, the significand below 10^9.
struct Decimal {
  std::uint32_t significand;
  int exponent;
};

// Removes digits while a shorter string still lies strictly inside the
// interval (the lower end point never counts: vr == vm rounds up), then
// rounds to nearest. An exact tie (a removed 5 and nothing after it) goes up,
// to the larger string, like every other removed 5, so whether the removed
// digits were exact never matters.
Decimal shortestInInterval(DecimalInterval d) {
  int removed = 0;
  while (d.vp / 10 > d.vm / 10) {
    d.lastRemovedDigit = static_cast<int>(d.vr % 10);
    d.vr /= 10;
    d.vp /= 10;
    d.vm /= 10;
    ++removed;
  }
  Decimal out{d.vr + ((d.vr == d.vm || d.lastRemovedDigit >= 5) ? 1 : 0), d.e10 + removed};
  // The digits of the shortest string end at its last nonzero one.
  while (out.significand % 10 == 0) {
    out.significand /= 10;
    ++out.exponent;
  }
  return out;
}

// Spells the significand's digits, two at a time from the last one; the rest
// stay '0'. 0.7 (7 * 10^-1) -> "7" e0.
ShortestDigits spell(Decimal value) {
  int n = 1;
  for (std::uint32_t bound = 10; n < 9 && value.significand >= bound; bound *= 10) ++n;
  ShortestDigits out{};
  char* p = out.digits + n;
  std::uint32_t v = value.significand;
  while (v >= 10) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * (v % 100), 2);
    v /= 100;
  }
  if (p != out.digits) *--p = static_cast<char>('0' + v);
  out.count = n;
  out.exponent = value.exponent + n;
  return out;
}

}  // namespace

ShortestDigits shortestDigitsFast(std::uint32_t magnitudeBits) {
  const QuarterInterval iv = quarterInterval(magnitudeBits);
  const DecimalInterval scaled = iv.e2 >= 0 ? scaleNonNegativeExponent(iv) : scaleNegativeExponent(iv);
  return spell(shortestInInterval(scaled));
}

}  // namespace tolvane::detail
