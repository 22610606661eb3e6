#include "DPLLSolver/StandardStreams.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "Clauses/FatalError.h"
#include "DPLLSolver/Settings.h"

namespace tolvane {

namespace {

[[noreturn]] void failOutput(int error) {
  throw FatalError(std::string("standard output: ") + std::strerror(error != 0 ? error : EIO));
}

}  // namespace

StandardOutput::StandardOutput() : isTerminal_(isatty(STDOUT_FILENO) != 0) {}

void StandardOutput::commit() {
  const std::string_view text = pending();
  if (text.empty()) return;
  errno = 0;
  const std::size_t size = text.size();
  const std::size_t written = std::fwrite(text.data(), 1, size, stdout);
  // Saved before clear() can change errno. Clearing before the throw keeps a later finish() from
  // writing the same text again.
  const int error = errno;
  clear();
  if (written != size || std::ferror(stdout)) failOutput(error);
}

void StandardOutput::endBlock() {
  if (isTerminal_ || isInteractive) {
    commit();
  } else {
    checkpoint();
  }
}

void StandardOutput::finish() {
  commit();
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) failOutput(errno);
}

StandardOutput& standardOutput() {
  static StandardOutput output;
  return output;
}

namespace {

// The next byte of stdin, or EOF at the end of input; a read error ends the
// run with its reason.
int nextInputByte() {
  errno = 0;
  const int byte = std::getc(stdin);
  if (byte == EOF && std::ferror(stdin)) {
    throw FatalError(std::string("standard input: ") + std::strerror(errno != 0 ? errno : EIO));
  }
  return byte;
}

}  // namespace

// The character is discarded, so its value never matters: bytes that form no
// character of the encoding serve as one, and only the end of input or a
// read error stops the run. A byte that cannot start a character is one
// character; a sequence broken before its end is one, and the byte that
// breaks it is left for the next pause; the end of input ends a sequence.
void StandardInput::readOne() {
  int byte = nextInputByte();
  if (byte == EOF) throw FatalError("standard input: end of input at an interactive pause");
  if (MB_CUR_MAX == 1) return;
  constexpr std::size_t kInvalid = static_cast<std::size_t>(-1);
  constexpr std::size_t kIncomplete = static_cast<std::size_t>(-2);
  std::mbstate_t state{};
  for (bool first = true;; first = false) {
    const char c = static_cast<char>(byte);
    const std::size_t result = std::mbrtowc(nullptr, &c, 1, &state);
    if (result == kInvalid && !first) std::ungetc(byte, stdin);
    if (result != kIncomplete) return;
    byte = nextInputByte();
    if (byte == EOF) return;
  }
}

void printLine(std::string_view text) {
  StandardOutput& out = standardOutput();
  out.append(text);
  out.append('\n');
  out.commit();
}

StandardInput& standardInput() {
  static StandardInput input;
  return input;
}

}  // namespace tolvane
