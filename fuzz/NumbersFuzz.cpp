// Checks the number syntax on arbitrary bytes: framing must never change a
// value, negation must agree with the unframed value, bare integers of every
// radix must agree with the standard library, decimals and hexadecimal
// integers must read as the C library's correctly rounded strtof reads them,
// small integers must read the same as integers and as floats, and the exact
// decimal midpoint between two neighbouring floats (taken from the first
// input bytes), however its digits are placed, must round to the even one,
// and a hair above or below it to the upper or lower one.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Clauses/Numbers.h"

namespace {

using tolvane::parseFloat32;
using tolvane::parseInt64;

void require(bool condition) {
  if (!condition) std::abort();
}

bool sameFloat(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  std::uint32_t bitsA = 0;
  std::uint32_t bitsB = 0;
  std::memcpy(&bitsA, &a, sizeof a);
  std::memcpy(&bitsB, &b, sizeof b);
  return bitsA == bitsB;
}

// The text in several frames that must not change what it denotes.
std::string framings(std::string_view text, int which) {
  const std::string s(text);
  switch (which) {
    case 0: return " " + s + "\t";
    case 1: return "(" + s + ")";
    case 2: return "\xE3\x80\x80(\xC2\xA0" + s + "\n)\xE2\x80\x8A";
    default: return "((" + s + "))";
  }
}

void checkInt(std::string_view text) {
  const std::optional<std::int64_t> value = parseInt64(text);
  for (int which = 0; which < 4; ++which) {
    const std::optional<std::int64_t> framed = parseInt64(framings(text, which));
    require(framed.has_value() == value.has_value());
    if (value) require(*framed == *value);
  }
  if (!value) return;
  const bool bare = text.find_first_of("-(") == std::string_view::npos;
  if (bare) {
    const std::optional<std::int64_t> negated = parseInt64("-" + std::string(text));
    require(negated && static_cast<std::uint64_t>(*negated) == 0 - static_cast<std::uint64_t>(*value));
  }
  // Seven bytes cannot spell an integer of 2^24 or more, so the float is
  // exact; compared by value because "-0" is a negative zero only as a float.
  if (text.size() <= 7) {
    const std::optional<float> asFloat = parseFloat32(text);
    require(asFloat && *asFloat == static_cast<float>(*value));
  }
}

void checkFloat(std::string_view text) {
  const std::optional<float> value = parseFloat32(text);
  for (int which = 0; which < 4; ++which) {
    const std::optional<float> framed = parseFloat32(framings(text, which));
    require(framed.has_value() == value.has_value());
    if (value) require(sameFloat(*framed, *value));
  }
  if (!value || text.find_first_of("-(") != std::string_view::npos) return;
  const std::optional<float> negated = parseFloat32("-" + std::string(text));
  require(negated && sameFloat(*negated, -*value));
}

bool isDigitOf(char c, int radix) {
  if (c >= '0' && c <= '9') return c - '0' < radix;
  return radix == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

std::size_t digitRun(std::string_view text, std::size_t i, int radix) {
  while (i < text.size() && isDigitOf(text[i], radix)) ++i;
  return i;
}

// The radix of a bare integer (digits, or a 0x / 0o prefix and digits) and
// where its digits start; radix 0 when `text` is no bare integer.
std::pair<int, std::size_t> bareInteger(std::string_view text) {
  int radix = 10;
  std::size_t start = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) radix = 16;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'o' || text[1] == 'O')) radix = 8;
  if (radix != 10) start = 2;
  if (text.empty() || digitRun(text, start, radix) != text.size()) return {0, 0};
  return {radix, start};
}

// Up to 64 bits' worth of digits the standard library reads exactly.
void checkBareInteger(std::string_view text) {
  const auto [radix, start] = bareInteger(text);
  const std::size_t maxDigits = radix == 16 ? 16 : radix == 8 ? 21 : 19;
  if (radix == 0 || text.size() - start > maxDigits) return;
  std::uint64_t expected = 0;
  const char* end = text.data() + text.size();
  const std::from_chars_result read = std::from_chars(text.data() + start, end, expected, radix);
  require(read.ec == std::errc() && read.ptr == end);
  const std::optional<std::int64_t> value = parseInt64(text);
  require(value && static_cast<std::uint64_t>(*value) == expected);
}

// Digits, optionally "." and digits, optionally an exponent: the forms in
// which strtof and the number syntax agree on what the text means.
bool isPlainDecimal(std::string_view text) {
  std::size_t i = digitRun(text, 0, 10);
  if (i == 0) return false;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fraction = i + 1;
    i = digitRun(text, fraction, 10);
    if (i == fraction) return false;
  }
  if (i == text.size()) return true;
  if (text[i] != 'e' && text[i] != 'E') return false;
  ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t exponent = i;
  return exponent < text.size() && digitRun(text, exponent, 10) == text.size();
}

void checkAgainstStrtof(std::string_view text) {
  if (bareInteger(text).first != 16 && !isPlainDecimal(text)) return;
  const std::string terminated(text);
  const float expected = std::strtof(terminated.c_str(), nullptr);
  const std::optional<float> value = parseFloat32(text);
  require(value && sameFloat(*value, expected));
}

// A non-negative integer in base 10^9 limbs, least significant first.
class Decimal {
 public:
  explicit Decimal(std::uint64_t value) {
    for (; value != 0; value /= kBase) limbs_.push_back(static_cast<std::uint32_t>(value % kBase));
  }
  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      carry += std::uint64_t{limb} * factor;
      limb = static_cast<std::uint32_t>(carry % kBase);
      carry /= kBase;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }
  std::string digits() const {
    std::string out = std::to_string(limbs_.back());
    for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
      const std::string limb = std::to_string(limbs_[i]);
      out += std::string(9 - limb.size(), '0') + limb;
    }
    return out;
  }

 private:
  static constexpr std::uint32_t kBase = 1000000000;
  std::vector<std::uint32_t> limbs_;
};

// digits - 1, for digits > 0 without leading zeros.
std::string decremented(std::string digits) {
  std::size_t i = digits.size();
  while (digits[--i] == '0') digits[i] = '9';
  --digits[i];
  if (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
  return digits;
}

// digits * 10^exponent, written with `zeros` leading zeros and the point after
// the first `point` digits (none when point is 0 or all digits).
std::string decimalText(const std::string& digits, std::int64_t exponent, std::size_t zeros, std::size_t point) {
  const std::string all = std::string(zeros, '0') + digits;
  point = point % (all.size() + 1);
  if (point == 0 || point == all.size()) return all + "e" + std::to_string(exponent);
  const std::int64_t shift = static_cast<std::int64_t>(all.size() - point);
  return all.substr(0, point) + "." + all.substr(point) + "e" + std::to_string(exponent + shift);
}

void checkMidpoint(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return;
  std::uint32_t bits = 0;
  std::memcpy(&bits, data, sizeof bits);
  bits &= 0x7fffffffu;
  if (bits >= 0x7f800000u) return;
  // x = f * 2^q and its upper neighbour x + 2^q; their midpoint is
  // (2f + 1) * 2^(q - 1), which is odd * 5^k / 10^k when q - 1 = -k < 0.
  const std::uint32_t biased = bits >> 23;
  const std::uint64_t f = biased == 0 ? bits : (bits & 0x7fffffu) | 0x800000u;
  const int q = biased == 0 ? -149 : static_cast<int>(biased) - 150;
  Decimal midpoint(2 * f + 1);
  for (int i = 0; i < q - 1; ++i) midpoint.multiply(2);
  for (int i = 0; i < 1 - q; ++i) midpoint.multiply(5);
  const std::int64_t exponent = q - 1 < 0 ? q - 1 : 0;
  const std::string digits = midpoint.digits();
  const std::uint32_t lower = bits;
  const std::uint32_t upper = bits + 1;
  const std::size_t zeros = data[4] % 4;
  const std::size_t point = data[5];
  const auto readsAs = [](const std::string& text, std::uint32_t want) {
    const std::optional<float> value = parseFloat32(text);
    require(value && std::memcmp(&*value, &want, sizeof want) == 0);
    const std::optional<float> negated = parseFloat32("-" + text);
    const std::uint32_t negative = want | 0x80000000u;
    require(negated && std::memcmp(&*negated, &negative, sizeof negative) == 0);
  };
  readsAs(decimalText(digits, exponent, zeros, point), (lower & 1u) == 0 ? lower : upper);
  readsAs(decimalText(digits + "000001", exponent - 6, zeros, point), upper);
  readsAs(decimalText(decremented(digits) + "999999", exponent - 6, zeros, point), lower);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkInt(text);
  checkFloat(text);
  checkBareInteger(text);
  checkAgainstStrtof(text);
  checkMidpoint(data, size);
  return 0;
}
