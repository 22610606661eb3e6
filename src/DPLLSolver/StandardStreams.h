// Standard output and the interactive pause, as the program uses them.
//
// Output is collected in the program's own buffer and handed to the C stream
// `stdout` in large pieces: every few hundred KiB, and at the end of each
// state block when someone may be watching it (a terminal, an interactive
// run). The stream's own buffering is never changed and the program never
// flushes it, except to write out what is pending when the run ends.
#pragma once

#include <string_view>

#include "Clauses/Text.h"

namespace tolvane {

/// Where the program's regular output goes. The base class keeps all text
/// (for tests); `commit` hands what is collected over to its destination.
class Output : public TextBuffer {
 public:
  /// Hands the collected text over. Throws FatalError when writing fails.
  virtual void commit() {}
  /// The end of a state block; hands the text over unless the destination
  /// takes it in larger pieces.
  virtual void endBlock() { commit(); }

 protected:
  void handOver() override { commit(); }
};

/// Output to `stdout`.
class StandardOutput final : public Output {
 public:
  /// Looks once whether stdout is a terminal: the program never moves the
  /// descriptor, so the answer holds for the run.
  StandardOutput();
  /// Writes the collected text to stdout; a failed write throws
  /// FatalError("standard output: <reason>").
  void commit() override;
  /// Commits when stdout is a terminal or the run is interactive; otherwise
  /// blocks collect up to the hand-over size, which saves a write per block.
  void endBlock() override;
  /// Commits and writes out everything pending in stdout itself (the end of
  /// a run). Throws FatalError when that fails.
  void finish();

 private:
  bool isTerminal_;
};

/// The program's one standard output.
StandardOutput& standardOutput();

/// Writes `text` and a line feed to standard output and hands them over at
/// once, so that a message is on its way ahead of anything that may end the
/// run later.
void printLine(std::string_view text);

/// The source of the characters read at interactive pauses.
class PauseInput {
 public:
  virtual ~PauseInput() = default;
  /// Reads and discards one character. Throws FatalError at end of input or
  /// when reading fails.
  virtual void readOne() = 0;
};

/// Standard input, read a byte at a time and cut into characters of the
/// locale's encoding; bytes that form no character count as one. Neither
/// stdin's nor stdout's buffering is changed, and stdout is not flushed.
class StandardInput final : public PauseInput {
 public:
  void readOne() override;
};

/// The program's one standard input.
StandardInput& standardInput();

}  // namespace tolvane
