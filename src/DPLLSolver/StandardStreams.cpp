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

void writeOut(std::string_view text) {
  if (text.empty()) return;
  errno = 0;
  const std::size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
  if (written != text.size() || std::ferror(stdout)) failOutput(errno);
}

}  // namespace

void StandardOutput::commit() {
  const std::string_view text = pending();
  clear();
  writeOut(text);
}

void StandardOutput::appendBlocks(std::string_view text) {
  if (text.size() < kHandOverSize / 4) {
    Output::appendBlocks(text);
    return;
  }
  commit();
  writeOut(text);
}

void StandardOutput::endBlock() {
  if (isWatched()) {
    commit();
  } else {
    checkpoint();
  }
}

bool StandardOutput::isWatched() const {
  static const bool terminal = isatty(STDOUT_FILENO) != 0;
  return terminal || isInteractive;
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
