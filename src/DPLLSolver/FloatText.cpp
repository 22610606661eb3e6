// Shortest digits of a float: both ends of the rounding interval are
// excluded whatever the parity of the significand, and an exact tie between
// two shortest strings goes to the larger one. The fast route is in
// ShortestDigits.cpp; the big-integer reference here checks it.
#include "DPLLSolver/FloatText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>

namespace tolvane {
namespace {

constexpr std::uint32_t kSignBit = 0x80000000u;
constexpr std::uint32_t kInfinityBits = 0x7f800000u;
constexpr std::uint32_t kFractionMask = 0x007fffffu;
constexpr std::uint32_t kHiddenBit = 0x00800000u;
constexpr int kFractionBits = 23;
constexpr int kExponentBias = 127 + kFractionBits;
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
  const std::uint32_t fraction = magnitudeBits & kFractionMask;
  const int biased = static_cast<int>(magnitudeBits >> kFractionBits);
  if (biased == 0) return {fraction, 1 - kExponentBias, false};
  return {fraction | kHiddenBit, biased - kExponentBias, fraction == 0 && biased > 1};
}

ShortestDigits zeroDigits() {
  ShortestDigits d{};
  d.digits[0] = '0';
  d.count = 1;
  return d;
}

std::uint32_t magnitudeBitsOf(float x) { return std::bit_cast<std::uint32_t>(x) & ~kSignBit; }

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
      const std::uint64_t difference =
          static_cast<std::uint64_t>(limbs_[i]) - other.limbs_[i] - borrow;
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
  if (e == 0) {  // "0." and the digits
    out[0] = '0';
    out[1] = '.';
    std::memcpy(out + 2, digits, 9);
    return 2 + d.count;
  }
  if (e > 0 && e <= 7) {  // e integer digits, ".", then the rest or "0"
    std::memcpy(out, digits, 8);
    out[e] = '.';
    std::memcpy(out + e + 1, digits + e, 8);
    return e + 1 + std::max(d.count - e, 1);
  }
  out[0] = digits[0];  // "d.ddd" or "d.0", "e", the exponent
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

ShortestDigits shortestDigitsReference(float x) {
  const std::uint32_t bits = magnitudeBitsOf(x);
  if (bits == 0) return zeroDigits();
  if (bits >= kInfinityBits) return ShortestDigits{};
  Scaled sc = initialScale(decompose(bits));
  fixExponent(sc, std::bit_cast<float>(bits));
  return generateDigits(sc);
}

ShortestDigits shortestDigits(float x) {
  const std::uint32_t bits = magnitudeBitsOf(x);
  if (bits == 0) return zeroDigits();
  if (bits >= kInfinityBits) return ShortestDigits{};
  return shortestDigitsFast(bits);
}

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
  if (!done) {
    if ((bits & ~kSignBit) == 0) {
      out[n++] = '0';
      out[n++] = '.';
      out[n++] = '0';
    } else {
      n += writeScoreMagnitude(shortestDigits(x), out + n);
    }
  }
  return static_cast<std::size_t>(n);
}

void appendScoreText(std::string& out, float x) {
  char text[kLongestScoreText];
  out.append(text, writeScoreText(text, x));
}

std::string twoDecimalText(float x) {
  std::string out;
  appendTwoDecimal(out, x);
  return out;
}

std::string scoreText(float x) {
  std::string out;
  appendScoreText(out, x);
  return out;
}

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
