// The number syntax shared by every place that reads a number from the user:
// an optional frame of white space and balanced parentheses around an
// optionally negated integer (decimal, 0x hexadecimal, 0o octal) or, for
// single-precision numbers, also a decimal with fraction and exponent, NaN or
// Infinity. Texts are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvane {

/// The signed 64-bit integer that `text` (UTF-8) denotes, or nullopt when it cannot be read.
std::optional<std::int64_t> parseInt64(std::string_view text);

/// The value of `text` when it is bare decimal digits, one or more, wrapped
/// modulo 2^64 as parseInt64 wraps them; nullopt for any other text (which
/// parseInt64 may still read). Inline: nearly every token a reader meets is
/// such a number.
inline std::optional<std::uint64_t> parseDecimalDigits(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
    if (digit > 9) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

/// The single-precision number that `text` (UTF-8) denotes, or nullopt when it cannot be read.
std::optional<float> parseFloat32(std::string_view text);

/// True when the UTF-8 sequence at the start of `text` is a white-space character of the
/// number syntax; sets `length` to its byte count (and leaves it alone when false).
bool isNumberSpace(std::string_view text, std::size_t& length);

}  // namespace tolvane
