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

/// The single-precision number that `text` (UTF-8) denotes, or nullopt when it cannot be read.
std::optional<float> parseFloat32(std::string_view text);

/// True when the UTF-8 sequence at the start of `text` is a white-space character of the
/// number syntax; sets `length` to its byte count (and leaves it alone when false).
bool isNumberSpace(std::string_view text, std::size_t& length);

}  // namespace tolvane
