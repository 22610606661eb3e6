#include "Clauses/Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace tolvane {

namespace {

// Decimal scales (position of the first significant digit plus exponent)
// outside these bounds are far beyond the float range, so they are settled
// without building a string or computing a power of ten.
constexpr std::int64_t kInfinityScale = 131;
constexpr std::int64_t kZeroScale = -128;
// Exponent digits saturate here: no text is long enough to bring a larger
// exponent back into range with leading or trailing zeros.
constexpr std::int64_t kExponentCap = std::int64_t{1} << 50;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

unsigned char byteAt(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }
bool isHexDigit(char c) { return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

unsigned digitValue(char c) {
  if (isDecimalDigit(c)) return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return static_cast<unsigned>(c - 'A' + 10);
}

std::size_t skipSpace(std::string_view text, std::size_t i) {
  std::size_t length = 0;
  while (i < text.size() && isNumberSpace(text.substr(i), length)) i += length;
  return i;
}

std::size_t skipDigits(std::string_view text, std::size_t i, bool (*isDigit)(char)) {
  while (i < text.size() && isDigit(text[i])) ++i;
  return i;
}

// The bare number inside the frame, and whether a minus sign stood before it.
struct Unframed {
  std::string_view number;
  bool negative = false;
};

std::optional<Unframed> unframe(std::string_view text) {
  std::size_t i = skipSpace(text, 0);
  std::size_t opens = 0;
  while (i < text.size() && text[i] == '(') {
    ++opens;
    i = skipSpace(text, i + 1);
  }
  Unframed result;
  if (i < text.size() && text[i] == '-') {
    result.negative = true;
    i = skipSpace(text, i + 1);
  }
  // Taking the whole run up to a delimiter and validating it afterwards is
  // the same as reading the longest number and demanding a delimiter next.
  const std::size_t start = i;
  std::size_t length = 0;
  while (i < text.size() && text[i] != ')' && !isNumberSpace(text.substr(i), length)) ++i;
  if (i == start) return std::nullopt;
  result.number = text.substr(start, i - start);
  i = skipSpace(text, i);
  while (i < text.size() && text[i] == ')') {
    if (opens == 0) return std::nullopt;
    --opens;
    i = skipSpace(text, i + 1);
  }
  if (i != text.size() || opens != 0) return std::nullopt;
  return result;
}

// The radix prefix of `number` ("0x" gives 16, "0o" gives 8), or 10 when none.
unsigned radixOf(std::string_view number) {
  if (number.size() < 2 || number[0] != '0') return 10;
  if (number[1] == 'x' || number[1] == 'X') return 16;
  if (number[1] == 'o' || number[1] == 'O') return 8;
  return 10;
}

// The digits after a radix prefix, or nullopt unless they are one or more
// digits of that radix.
std::optional<std::string_view> radixDigits(std::string_view number, unsigned radix) {
  std::string_view digits = number.substr(2);
  bool (*isDigit)(char) = radix == 16 ? isHexDigit : isOctalDigit;
  if (digits.empty() || skipDigits(digits, 0, isDigit) != digits.size()) return std::nullopt;
  return digits;
}

// Wrapping arithmetic keeps exactly the low 64 bits of the value, however
// many digits there are.
std::optional<std::uint64_t> parseUnsignedInt(std::string_view number) {
  const unsigned radix = radixOf(number);
  std::string_view digits = number;
  if (radix != 10) {
    std::optional<std::string_view> d = radixDigits(number, radix);
    if (!d) return std::nullopt;
    digits = *d;
  } else if (skipDigits(number, 0, isDecimalDigit) != number.size()) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (char c : digits) value = value * radix + digitValue(c);
  return value;
}

unsigned bitWidth(unsigned value) {
  unsigned width = 0;
  for (; value != 0; value >>= 1) ++width;
  return width;
}

// Rounds the binary value spelt by `digits` (bitsPerDigit bits each) to the
// nearest float, ties to even: 24 leading bits, a round bit, a sticky bit.
float roundBinaryDigits(std::string_view digits, unsigned bitsPerDigit) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return 0.0f;
  digits = digits.substr(first);
  if (digits.size() - 1 > 128) return kInfinity;
  const unsigned lead = bitWidth(digitValue(digits[0]));
  const std::size_t totalBits = lead + bitsPerDigit * (digits.size() - 1);
  if (totalBits > 128) return kInfinity;
  std::uint32_t mantissa = 0;
  bool roundBit = false;
  bool sticky = false;
  std::size_t taken = 0;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    const unsigned value = digitValue(digits[k]);
    for (unsigned b = k == 0 ? lead : bitsPerDigit; b-- > 0; ++taken) {
      const bool bit = ((value >> b) & 1u) != 0;
      if (taken < 24) mantissa = (mantissa << 1) | (bit ? 1u : 0u);
      else if (taken == 24) roundBit = bit;
      else sticky = sticky || bit;
    }
  }
  if (roundBit && (sticky || (mantissa & 1u) != 0)) ++mantissa;
  const int shift = totalBits > 24 ? static_cast<int>(totalBits - 24) : 0;
  // Rounding up to 2^24 at the top exponent reaches 2^128.
  if (shift + 24 + static_cast<int>(mantissa >> 24) > 128) return kInfinity;
  return std::ldexp(static_cast<float>(mantissa), shift);
}

// The parts of a decimal number, as positions in its text.
struct DecimalParts {
  std::size_t integerEnd = 0;
  std::size_t fractionBegin = 0;
  std::size_t fractionEnd = 0;
  std::int64_t exponent = 0;
};

std::optional<std::int64_t> parseExponent(std::string_view text) {
  bool negative = false;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!isDecimalDigit(text[i])) return std::nullopt;
    if (value < kExponentCap) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

std::optional<DecimalParts> splitDecimal(std::string_view number) {
  DecimalParts parts;
  parts.integerEnd = skipDigits(number, 0, isDecimalDigit);
  if (parts.integerEnd == 0) return std::nullopt;
  std::size_t i = parts.integerEnd;
  parts.fractionBegin = parts.fractionEnd = i;
  if (i < number.size() && number[i] == '.') {
    parts.fractionBegin = i + 1;
    parts.fractionEnd = skipDigits(number, parts.fractionBegin, isDecimalDigit);
    if (parts.fractionEnd == parts.fractionBegin) return std::nullopt;
    i = parts.fractionEnd;
  }
  if (i == number.size()) return parts;
  if (number[i] != 'e' && number[i] != 'E') return std::nullopt;
  std::optional<std::int64_t> exponent = parseExponent(number.substr(i + 1));
  if (!exponent) return std::nullopt;
  parts.exponent = *exponent;
  return parts;
}

// Rounds digits d1...dn (d1 and dn non-zero, a point possibly among them)
// standing for 0.d1...dn * 10^scale, through a canonical d1.d2...dn e(scale-1).
std::optional<float> roundDecimalDigits(std::string_view digits, std::int64_t scale) {
  std::string canonical;
  canonical.reserve(digits.size() + 24);
  canonical.push_back(digits[0]);
  if (digits.size() > 1) canonical.push_back('.');
  for (char c : digits.substr(1))
    if (c != '.') canonical.push_back(c);
  canonical.push_back('e');
  char exponent[24];
  const std::to_chars_result written = std::to_chars(exponent, exponent + sizeof exponent, scale - 1);
  canonical.append(exponent, written.ptr);
  float value = 0.0f;
  const char* end = canonical.data() + canonical.size();
  const std::from_chars_result read = std::from_chars(canonical.data(), end, value, std::chars_format::general);
  if (read.ptr != end) return std::nullopt;
  if (read.ec == std::errc::result_out_of_range) return scale > 0 ? kInfinity : 0.0f;
  if (read.ec != std::errc()) return std::nullopt;
  return value;
}

std::optional<float> parseDecimalFloat(std::string_view number) {
  std::optional<DecimalParts> parts = splitDecimal(number);
  if (!parts) return std::nullopt;
  const std::string_view integer = number.substr(0, parts->integerEnd);
  const std::string_view fraction = number.substr(parts->fractionBegin, parts->fractionEnd - parts->fractionBegin);
  std::size_t first = integer.find_first_not_of('0');
  std::int64_t position = 0;
  if (first != std::string_view::npos) {
    position = static_cast<std::int64_t>(integer.size() - first);
  } else {
    const std::size_t inFraction = fraction.find_first_not_of('0');
    if (inFraction == std::string_view::npos) return 0.0f;
    position = -static_cast<std::int64_t>(inFraction);
    first = parts->fractionBegin + inFraction;
  }
  const std::int64_t scale = position + parts->exponent;
  if (scale > kInfinityScale) return kInfinity;
  if (scale < kZeroScale) return 0.0f;
  std::size_t last = fraction.find_last_not_of('0');
  last = last != std::string_view::npos ? parts->fractionBegin + last : integer.find_last_not_of('0');
  return roundDecimalDigits(number.substr(first, last + 1 - first), scale);
}

std::optional<float> parseUnsignedFloat(std::string_view number) {
  if (number == "NaN") return std::numeric_limits<float>::quiet_NaN();
  if (number == "Infinity") return kInfinity;
  const unsigned radix = radixOf(number);
  if (radix == 10) return parseDecimalFloat(number);
  std::optional<std::string_view> digits = radixDigits(number, radix);
  if (!digits) return std::nullopt;
  return roundBinaryDigits(*digits, radix == 16 ? 4 : 3);
}

}  // namespace

bool isNumberSpace(std::string_view text, std::size_t& length) {
  if (text.empty()) return false;
  const unsigned char lead = byteAt(text, 0);
  if (lead == 0x20 || (lead >= 0x09 && lead <= 0x0D)) {
    length = 1;
    return true;
  }
  bool space = false;
  if (lead == 0xC2 && text.size() >= 2) {
    space = byteAt(text, 1) == 0xA0;
    if (space) length = 2;
    return space;
  }
  if (text.size() < 3) return false;
  const unsigned char second = byteAt(text, 1);
  const unsigned char third = byteAt(text, 2);
  if (lead == 0xE1) space = second == 0x9A && third == 0x80;
  else if (lead == 0xE2 && second == 0x80) space = (third >= 0x80 && third <= 0x8A) || third == 0xAF;
  else if (lead == 0xE2) space = second == 0x81 && third == 0x9F;
  else if (lead == 0xE3) space = second == 0x80 && third == 0x80;
  if (space) length = 3;
  return space;
}

std::optional<std::int64_t> parseInt64(std::string_view text) {
  // Bare decimal digits, the common token, need no frame handling.
  if (const std::optional<std::uint64_t> value = parseDecimalDigits(text)) return static_cast<std::int64_t>(*value);

  std::optional<Unframed> unframed = unframe(text);
  if (!unframed) return std::nullopt;
  std::optional<std::uint64_t> magnitude = parseUnsignedInt(unframed->number);
  if (!magnitude) return std::nullopt;
  return static_cast<std::int64_t>(unframed->negative ? std::uint64_t{0} - *magnitude : *magnitude);
}

std::optional<float> parseFloat32(std::string_view text) {
  std::optional<Unframed> unframed = unframe(text);
  if (!unframed) return std::nullopt;
  std::optional<float> magnitude = parseUnsignedFloat(unframed->number);
  if (!magnitude) return std::nullopt;
  return unframed->negative ? -*magnitude : *magnitude;
}

}  // namespace tolvane
