/*
 * Output leaves in two stages: commit moves the collected text into the C stream, and finish also
 * flushes that stream. A failure in either, or in a read at a pause, becomes a FatalError.
 */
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
  // The terminal test runs once; isInteractive is read anew at each call.
  static const bool terminal = isatty(STDOUT_FILENO) != 0;
  if (terminal || isInteractive) {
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

void StandardInput::readOne() {
  errno = 0;
  // WEOF covers undecodable input, read errors and end of input, so errno and the stream's error
  // flag tell them apart.
  if (std::fgetwc(stdin) != WEOF) return;
  if (errno == EILSEQ) throw FatalError("standard input: cannot decode a character in the locale's encoding");
  if (std::ferror(stdin)) throw FatalError(std::string("standard input: ") + std::strerror(errno != 0 ? errno : EIO));
  throw FatalError("standard input: end of input at an interactive pause");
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
