// The error that ends a run: raised where a failure arises, turned into one
// line on standard error by the program's entry.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tolvane {

/// A failure the user can cause (a file that cannot be opened or read, a
/// number that cannot be read, end of input at a pause, a failed write).
/// `what()` is the one-line description, without the program name.
class FatalError : public std::runtime_error {
 public:
  explicit FatalError(const std::string& description) : std::runtime_error(description) {}
};

/// `text` with control characters, backslashes and double quotes escaped
/// (\n, \r, \t, \\, \", \xHH), so that a diagnostic stays on one line.
inline std::string escapeForMessage(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  return out;
}

}  // namespace tolvane
