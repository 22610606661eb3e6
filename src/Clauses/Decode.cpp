/*
 * Turns locale-encoded bytes into UTF-8 by reading one wide character at a time and writing it out
 * as a code point. Plain ASCII is copied unchanged where the locale permits.
 */
#include "Clauses/Decode.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace tolvane {

namespace {

// Picks the shortest form for the code point: U+00E9 becomes 0xC3 0xA9, from its top bits (3) and
// its low six (0x29).
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

bool isAscii(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool asciiDecodesToItself() { return MB_CUR_MAX == 1 || std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

std::optional<std::string> decodeLocaleText(std::string_view bytes) {
  if (isAscii(bytes) && asciiDecodesToItself()) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  // One state serves the whole text, since an encoding may carry shifts from one character to the
  // next.
  std::mbstate_t state{};
  std::size_t i = 0;
  while (i < bytes.size()) {
    wchar_t wc = 0;
    const std::size_t n = std::mbrtowc(&wc, bytes.data() + i, bytes.size() - i, &state);
    // Both error results are huge size_t values, so they must be caught before n advances i.
    if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) return std::nullopt;
    appendUtf8(out, static_cast<char32_t>(wc));
    i += n == 0 ? 1 : n;  // n == 0: a NUL character, one byte
  }
  return out;
}

}  // namespace tolvane
