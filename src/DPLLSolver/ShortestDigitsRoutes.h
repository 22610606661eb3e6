// Private to the float texts: the bit layout of a single-precision float,
// what both routes to its shortest digits do alike (a zero, a NaN and an
// infinity need no search), and the entry to the fast route. The public face
// is FloatText.h. The routes decode the bits each on their own, so that the
// slow one stays an independent check of the fast one.
#pragma once

#include <bit>
#include <cstdint>

#include "DPLLSolver/FloatText.h"

namespace tolvane::detail {

inline constexpr std::uint32_t kSignBit = 0x80000000U;
inline constexpr std::uint32_t kInfinityBits = 0x7f800000U;  // the smallest NaN is one above
inline constexpr std::uint32_t kFractionMask = 0x007fffffU;
inline constexpr std::uint32_t kHiddenBit = 0x00800000U;
inline constexpr int kFractionBits = 23;
// A normal float with biased exponent b is its whole significand times
// 2^(b - kExponentBias); a subnormal's exponent is that of b = 1.
inline constexpr int kExponentBias = 127 + kFractionBits;

/// Returns the bits of |x|.
inline std::uint32_t magnitudeBitsOf(float x) { return std::bit_cast<std::uint32_t>(x) & ~kSignBit; }

/// Returns the shortest digits of x, leaving those of a positive finite
/// magnitude to `route`: "0" for a zero, no digits for a NaN or an infinity.
inline ShortestDigits shortestDigitsBy(float x, ShortestDigits (*route)(std::uint32_t magnitudeBits)) {
  const std::uint32_t bits = magnitudeBitsOf(x);
  if (bits >= kInfinityBits) return ShortestDigits{};
  if (bits != 0) return route(bits);
  ShortestDigits zero{};
  zero.count = 1;  // digits[0] is already '0'
  return zero;
}

/// The fast route, by 32 x 64-bit products: the shortest digits of the
/// positive finite float whose bits are magnitudeBits (0 < magnitudeBits < kInfinityBits).
ShortestDigits shortestDigitsFast(std::uint32_t magnitudeBits);

}  // namespace tolvane::detail
