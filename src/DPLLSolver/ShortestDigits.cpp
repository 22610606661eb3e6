// The fast route to a float's shortest digits: the interval arithmetic of
// the Ryu algorithm (Adams, 2018), in 32 x 64-bit products with tables of
// powers of five, set to this program's rule: both end points of the rounding
// interval excluded whatever the parity of the significand, and an exact tie
// between two shortest strings going to the larger one. Checked against the
// big-integer reference over all 2^32 bit patterns.
#include <bit>
#include <cstdint>
#include <cstring>

#include "DPLLSolver/FloatText.h"

namespace tolvane {

namespace {

__extension__ using Uint128 = unsigned __int128;

constexpr int kMantissaBits = 23;
constexpr int kBias = 127;
constexpr int kPow5InverseBits = 59;
constexpr int kPow5Bits = 61;
constexpr int kInverseTableSize = 31;
constexpr int kTableSize = 47;

// Bits of 5^e, for 0 <= e <= 3528: ceil(log2(5^e)), and 1 for e = 0.
constexpr int pow5Bits(int e) { return static_cast<int>((static_cast<std::uint32_t>(e) * 1217359U) >> 19) + 1; }
// floor(log10(2^e)) and floor(log10(5^e)), for 0 <= e <= 1650.
constexpr int log10Pow2(int e) { return static_cast<int>((static_cast<std::uint32_t>(e) * 78913U) >> 18); }
constexpr int log10Pow5(int e) { return static_cast<int>((static_cast<std::uint32_t>(e) * 732923U) >> 20); }

// kPow5[i] = the top kPow5Bits bits of 5^i; kPow5Inverse[q] = floor(2^k / 5^q) + 1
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

int pow5Factor(std::uint32_t value) {
  int count = 0;
  while (value % 5 == 0) {
    value /= 5;
    ++count;
  }
  return count;
}

bool multipleOfPow5(std::uint32_t value, int p) { return pow5Factor(value) >= p; }

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

ShortestDigits shortestDigitsFast(std::uint32_t magnitudeBits) {
  const std::uint32_t mantissa = magnitudeBits & ((1U << kMantissaBits) - 1);
  const auto exponent = static_cast<int>(magnitudeBits >> kMantissaBits);
  const int e2 = (exponent == 0 ? 1 : exponent) - kBias - kMantissaBits - 2;
  const std::uint32_t m2 = exponent == 0 ? mantissa : (1U << kMantissaBits) | mantissa;
  // The value and its interval's end points, times 4: mv, mp (upper), mm (lower).
  const std::uint32_t mv = 4 * m2;
  const std::uint32_t mp = 4 * m2 + 2;
  const std::uint32_t mmShift = (mantissa != 0 || exponent <= 1) ? 1 : 0;
  const std::uint32_t mm = 4 * m2 - 1 - mmShift;

  std::uint32_t vr = 0, vp = 0, vm = 0;
  int e10 = 0;
  int lastRemovedDigit = 0;
  if (e2 >= 0) {
    const int q = log10Pow2(e2);
    e10 = q;
    const int k = kPow5InverseBits + pow5Bits(q) - 1;
    const int i = -e2 + q + k;
    vr = mulShift(mv, kTables.pow5Inverse[q], i);
    vp = mulShift(mp, kTables.pow5Inverse[q], i);
    vm = mulShift(mm, kTables.pow5Inverse[q], i);
    if (q != 0 && (vp - 1) / 10 <= vm / 10) {
      const int l = kPow5InverseBits + pow5Bits(q - 1) - 1;
      lastRemovedDigit = static_cast<int>(mulShift(mv, kTables.pow5Inverse[q - 1], -e2 + q - 1 + l) % 10);
    }
    // mp is a multiple of 5^q only when mv is not (they differ by 2).
    if (q <= 9 && mv % 5 != 0 && multipleOfPow5(mp, q)) --vp;  // the upper end point is exact: excluded
  } else {
    const int q = log10Pow5(-e2);
    e10 = q + e2;
    const int i = -e2 - q;
    const int k = pow5Bits(i) - kPow5Bits;
    int j = q - k;
    vr = mulShift(mv, kTables.pow5[i], j);
    vp = mulShift(mp, kTables.pow5[i], j);
    vm = mulShift(mm, kTables.pow5[i], j);
    if (q != 0 && (vp - 1) / 10 <= vm / 10) {
      j = q - 1 - (pow5Bits(i + 1) - kPow5Bits);
      lastRemovedDigit = static_cast<int>(mulShift(mv, kTables.pow5[i + 1], j) % 10);
    }
    if (q <= 1) --vp;  // the upper end point is exact: excluded
  }

  // Remove digits while a shorter string still lies strictly inside the
  // interval; the lower end point never counts (vr == vm rounds up).
  int removed = 0;
  while (vp / 10 > vm / 10) {
    lastRemovedDigit = static_cast<int>(vr % 10);
    vr /= 10;
    vp /= 10;
    vm /= 10;
    ++removed;
  }
  // Round to nearest; an exact tie (a removed 5 and nothing after it) goes up,
  // to the larger string, like every other removed 5, so whether the removed
  // digits were exact never matters.
  std::uint32_t output = vr + ((vr == vm || lastRemovedDigit >= 5) ? 1 : 0);
  int exp = e10 + removed;
  while (output % 10 == 0) {
    output /= 10;
    ++exp;
  }

  // At most nine digits (output < 10^9), written two at a time from the
  // last one; the rest stay '0'.
  int n = 1;
  for (std::uint32_t bound = 10; n < 9 && output >= bound; bound *= 10) ++n;
  ShortestDigits out{};
  char* p = out.digits + n;
  std::uint32_t v = output;
  while (v >= 10) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * (v % 100), 2);
    v /= 100;
  }
  if (p != out.digits) *--p = static_cast<char>('0' + v);
  out.count = n;
  out.exponent = exp + n;
  return out;
}

}  // namespace tolvane
