// Decoding text from the user's locale encoding (LC_CTYPE) into UTF-8, the
// form in which the program examines text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

/// True when every byte of `bytes` is below 0x80.
bool isAscii(std::string_view bytes);

/// True when, in the current locale, every ASCII byte decodes to itself and
/// never takes part in a multibyte sequence (UTF-8 and single-byte encodings).
bool asciiDecodesToItself();

/// Decodes a whole text in the locale's encoding; nullopt when some byte
/// sequence cannot be decoded (or the text ends inside a character).
std::optional<std::string> decodeLocaleText(std::string_view bytes);

}  // namespace tolvane
