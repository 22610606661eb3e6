// Checks the number syntax on arbitrary bytes: framing must never change a
// value, negation must agree with the unframed value, bare digit runs must
// agree with the standard library, and small integers must read the same as
// integers and as floats.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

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

void checkDigitRun(std::string_view text) {
  if (text.empty() || text.size() > 19) return;
  for (char c : text)
    if (c < '0' || c > '9') return;
  std::uint64_t expected = 0;
  const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), expected);
  require(read.ec == std::errc() && read.ptr == text.data() + text.size());
  const std::optional<std::int64_t> value = parseInt64(text);
  require(value && static_cast<std::uint64_t>(*value) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkInt(text);
  checkFloat(text);
  checkDigitRun(text);
  return 0;
}
