// The decimal texts of floats, taken four input bytes at a time as a bit
// pattern. The score text and the shortest digits must read back, through
// the program's own number syntax, as the same bits; the fast shortest digits
// must equal the big-integer ones; no string one digit shorter may read back
// where no end point can; and the two-decimal form must equal its exact
// reference and lie within half a hundredth of the value.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "Clauses/Numbers.h"
#include "DPLLSolver/FloatText.h"

namespace {

using tolvane::parseFloat32;

void require(bool condition) {
  if (!condition) std::abort();
}

bool readsAs(const std::string& text, float x) {
  const std::optional<float> back = parseFloat32(text);
  if (!back) return false;
  if (std::isnan(x)) return std::isnan(*back);
  return std::bit_cast<std::uint32_t>(*back) == std::bit_cast<std::uint32_t>(x);
}

std::uint64_t digitsValue(const tolvane::ShortestDigits& d) {
  std::uint64_t n = 0;
  for (int i = 0; i < d.count; ++i) n = n * 10 + static_cast<std::uint64_t>(d.digits[i] - '0');
  return n;
}

// The shortest digits of a positive finite x: they read back, and with an
// odd significand (where both end points round away from x, so reading back
// means lying strictly inside the interval) neither neighbour one digit
// shorter does.
void checkShortest(float x) {
  const tolvane::ShortestDigits d = tolvane::shortestDigits(x);
  require(d == tolvane::shortestDigitsReference(x));
  require(d.count >= 1 && d.count <= 9 && d.digits[0] != '0');
  require(
      readsAs("0." + std::string(d.digits, static_cast<std::size_t>(d.count)) + "e" + std::to_string(d.exponent), x));
  const bool oddSignificand = (std::bit_cast<std::uint32_t>(x) & 1u) != 0;
  if (d.count == 1 || !oddSignificand) return;
  const std::uint64_t shorter = digitsValue(d) / 10;
  const std::string scale = "e" + std::to_string(d.exponent - d.count + 1);
  require(!readsAs(std::to_string(shorter) + scale, x));
  require(!readsAs(std::to_string(shorter + 1) + scale, x));
}

void checkTwoDecimal(float x) {
  const std::string two = tolvane::twoDecimalText(x);
  require(two == tolvane::twoDecimalTextReference(x));
  const std::optional<float> back = parseFloat32(two);
  require(back.has_value());
  if (!std::isfinite(x)) {
    require(readsAs(two, x));
    return;
  }
  const double slack = 0.005 + std::fabs(static_cast<double>(x)) * 0x1p-22 + 0x1p-40;
  require(std::fabs(static_cast<double>(*back) - static_cast<double>(x)) <= slack);
}

void checkFloat(float x) {
  require(readsAs(tolvane::scoreText(x), x));
  if (std::isfinite(x) && x != 0.0F) checkShortest(std::fabs(x));
  checkTwoDecimal(x);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; i += 4) {
    std::uint8_t bytes[4] = {};
    std::memcpy(bytes, data + i, size - i < 4 ? size - i : 4);
    std::uint32_t bits = 0;
    std::memcpy(&bits, bytes, sizeof bits);
    checkFloat(std::bit_cast<float>(bits));
  }
  return 0;
}
