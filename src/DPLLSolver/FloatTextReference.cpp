// The slow exact twins of the float texts, for the checks only (the unit
// tests, tests/long and the fuzz target; the program never calls them):
// shortest digits by free-format digit generation in big integers, and the
// two-decimal form by exact rational arithmetic on those digits. Each is
// plainly right rather than fast, and shares with the fast routes only the
// constants of the float format.
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "DPLLSolver/FloatText.h"
#include "DPLLSolver/ShortestDigitsRoutes.h"

namespace tolvane {
namespace {

constexpr int kMaxDigits = 9;

// A positive finite float as significand * 2^binaryExponent. A power of two
// above the smallest normal has a lower neighbour only half as far away as
// the upper one.
struct Decomposed {
  std::uint32_t significand;
  int binaryExponent;
  bool lowerGapHalved;
};

Decomposed decompose(std::uint32_t magnitudeBits) {
  using namespace detail;
  const std::uint32_t fraction = magnitudeBits & kFractionMask;
  const int biased = static_cast<int>(magnitudeBits >> kFractionBits);
  if (biased == 0) return {fraction, 1 - kExponentBias, false};
  return {fraction | kHiddenBit, biased - kExponentBias, fraction == 0 && biased > 1};
}

// Fixed-width unsigned integer. The widest value the digit generation meets
// is below 2^180 (a subnormal's significand scaled by 10^46), so 256 bits
// leave room to spare. Only the limbs up to the highest nonzero one take
// part in arithmetic: most floats need one or two.
class BigUint {
 public:
  explicit BigUint(std::uint32_t value = 0) : size_(value != 0 ? 1 : 0) { limbs_[0] = value; }

  void mulSmall(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t product = static_cast<std::uint64_t>(limbs_[i]) * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_[size_++] = static_cast<std::uint32_t>(carry);
  }

  void mulPow10(int power) {
    for (; power >= 9; power -= 9) mulSmall(1000000000u);
    for (; power > 0; --power) mulSmall(10u);
  }

  void add(const BigUint& other) {
    const int n = size_ > other.size_ ? size_ : other.size_;
    std::uint64_t carry = 0;
    for (int i = 0; i < n; ++i) {
      const std::uint64_t sum = static_cast<std::uint64_t>(limbs_[i]) + other.limbs_[i] + carry;
      limbs_[i] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    size_ = n;
    if (carry != 0) limbs_[size_++] = 1;
  }

  // Only called with other <= *this.
  void sub(const BigUint& other) {
    std::uint64_t borrow = 0;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t difference = static_cast<std::uint64_t>(limbs_[i]) - other.limbs_[i] - borrow;
      limbs_[i] = static_cast<std::uint32_t>(difference);
      borrow = (difference >> 32) & 1u;
    }
    trim();
  }

  void shiftLeft(int bits) {
    const int whole = bits / 32;
    const int part = bits % 32;
    const int top = size_ + whole < kLimbs ? size_ + whole : kLimbs - 1;
    for (int i = top; i >= 0; --i) {
      const int from = i - whole;
      const std::uint32_t high = from >= 0 ? limbs_[from] : 0;
      const std::uint32_t low = from >= 1 ? limbs_[from - 1] : 0;
      limbs_[i] = part == 0 ? high : (high << part) | (low >> (32 - part));
    }
    size_ = top + 1;
    trim();
  }

  friend int compare(const BigUint& a, const BigUint& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  static constexpr int kLimbs = 8;

  void trim() {
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }

  std::uint32_t limbs_[kLimbs] = {};
  int size_;
};

BigUint sumOf(BigUint a, const BigUint& b) {
  a.add(b);
  return a;
}

// The free-format generator's state: x / 10^exponent == r / s, and mPlus / s,
// mMinus / s are the half gaps to the neighbours on the same scale.
struct Scaled {
  BigUint r, s, mPlus, mMinus;
  int exponent;
};

Scaled initialScale(const Decomposed& d) {
  const int shift = d.lowerGapHalved ? 2 : 1;
  Scaled sc{BigUint(d.significand), BigUint(1), BigUint(d.lowerGapHalved ? 2 : 1), BigUint(1), 0};
  sc.r.shiftLeft(shift);
  sc.s.shiftLeft(shift);
  if (d.binaryExponent >= 0) {
    sc.r.shiftLeft(d.binaryExponent);
    sc.mPlus.shiftLeft(d.binaryExponent);
    sc.mMinus.shiftLeft(d.binaryExponent);
  } else {
    sc.s.shiftLeft(-d.binaryExponent);
  }
  return sc;
}

void scaleDown(Scaled& sc) {
  sc.r.mulSmall(10);
  sc.mPlus.mulSmall(10);
  sc.mMinus.mulSmall(10);
  --sc.exponent;
}

// Brings the upper end of the interval into (10^(e-1), 10^e]; the estimate
// from the logarithm is off by at most one, which the loop repairs.
void fixExponent(Scaled& sc, float x) {
  const int estimate = static_cast<int>(std::ceil(std::log10(static_cast<double>(x))));
  if (estimate >= 0) {
    sc.s.mulPow10(estimate);
  } else {
    sc.r.mulPow10(-estimate);
    sc.mPlus.mulPow10(-estimate);
    sc.mMinus.mulPow10(-estimate);
  }
  sc.exponent = estimate;
  for (;;) {
    BigUint high = sumOf(sc.r, sc.mPlus);
    if (compare(high, sc.s) > 0) {
      sc.s.mulSmall(10);
      ++sc.exponent;
      continue;
    }
    high.mulSmall(10);
    if (compare(high, sc.s) > 0) return;
    scaleDown(sc);
  }
}

// Emits digits until the truncated string or its successor lies strictly
// inside the interval. The successor's last digit never reaches 10: the
// previous position would already have ended the string.
ShortestDigits generateDigits(Scaled& sc) {
  ShortestDigits out{};
  out.exponent = sc.exponent;
  while (out.count < kMaxDigits) {
    sc.r.mulSmall(10);
    sc.mPlus.mulSmall(10);
    sc.mMinus.mulSmall(10);
    int digit = 0;
    for (; compare(sc.r, sc.s) >= 0; ++digit) sc.r.sub(sc.s);
    const bool lowOk = compare(sc.r, sc.mMinus) < 0;
    const bool highOk = compare(sumOf(sc.r, sc.mPlus), sc.s) > 0;
    if (lowOk && highOk) {
      digit += compare(sumOf(sc.r, sc.r), sc.s) >= 0 ? 1 : 0;
    } else if (highOk) {
      ++digit;
    }
    out.digits[out.count++] = static_cast<char>('0' + digit);
    if (lowOk || highOk) break;
  }
  return out;
}

// The big-integer route for a positive finite float given by its bits.
ShortestDigits shortestDigitsByBigIntegers(std::uint32_t magnitudeBits) {
  Scaled sc = initialScale(decompose(magnitudeBits));
  fixExponent(sc, std::bit_cast<float>(magnitudeBits));
  return generateDigits(sc);
}

}  // namespace

ShortestDigits shortestDigitsReference(float x) { return detail::shortestDigitsBy(x, shortestDigitsByBigIntegers); }

std::string twoDecimalTextReference(float x) {
  if (std::isnan(x)) return "NaN";
  const char* sign = std::signbit(x) ? "-" : "";
  if (std::isinf(x)) return std::string(sign).append("Infinity");
  const ShortestDigits d = shortestDigitsReference(x);
  std::uint64_t numerator = 0;
  for (int i = 0; i < d.count; ++i) numerator = numerator * 10 + static_cast<std::uint64_t>(d.digits[i] - '0');
  // The shortest digits times 100 are numerator * 10^scale exactly; the text
  // is that rounded half to even, as a whole number of hundredths.
  const int scale = d.exponent - d.count + 2;
  std::string hundredths;
  if (scale >= 0) {
    hundredths = std::to_string(numerator) + std::string(static_cast<std::size_t>(scale), '0');
  } else if (-scale > 18) {
    hundredths = "0";  // numerator < 10^9 is far below half of 10^19
  } else {
    std::uint64_t divisor = 1;
    for (int i = 0; i < -scale; ++i) divisor *= 10;
    std::uint64_t quotient = numerator / divisor;
    const std::uint64_t twiceRest = 2 * (numerator % divisor);
    if (twiceRest > divisor || (twiceRest == divisor && quotient % 2 == 1)) ++quotient;
    hundredths = std::to_string(quotient);
  }
  // At least one integer digit: pad the hundredths with zeros in front.
  const std::size_t pad = hundredths.size() < 3 ? 3 - hundredths.size() : 0;
  const std::size_t total = pad + hundredths.size();
  std::string out(sign);
  for (std::size_t i = 0; i < total; ++i) {
    if (i == total - 2) out.push_back('.');
    out.push_back(i < pad ? '0' : hundredths[i - pad]);
  }
  return out;
}

}  // namespace tolvane
