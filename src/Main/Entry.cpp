// The process entry: sets up the locale, runs the program and turns the way
// the run ended into the exit status and, for a failure, one line on stderr.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "Clauses/FatalError.h"
#include "DPLLSolver/StandardStreams.h"
#include "Main/Run.h"

namespace {

constexpr int kFailureStatus = 1;

// Points into argv so that naming the program needs no allocation, even
// when memory has run out.
const char* programName(int argc, char** argv) {
  if (argc < 1 || argv[0] == nullptr) return "tolvane";
  const char* slash = std::strrchr(argv[0], '/');
  const char* name = slash != nullptr ? slash + 1 : argv[0];
  return *name != '\0' ? name : "tolvane";
}

// Whatever was printed before the failure must still reach stdout, ahead of
// the error line; if that write fails too, the first failure is the one
// worth reporting.
int fail(const char* program, const char* description) {
  try {
    tolvane::standardOutput().finish();
  } catch (const std::exception&) {
  }
  std::fprintf(stderr, "%s: %s\n", program, description);
  return kFailureStatus;
}

// A pipe holds 64 KiB by default, so each write of a chunk of trace waits
// for the reader, and the reader waits while the next chunk is computed.
// With room for a few chunks the two overlap. Best effort: a pipe that
// cannot grow works as before.
void widenOutputPipe() {
#ifdef F_SETPIPE_SZ  // Linux
  constexpr int kPipeBytes = 1 << 20;
  struct stat info {};
  if (fstat(STDOUT_FILENO, &info) == 0 && S_ISFIFO(info.st_mode)) (void)fcntl(STDOUT_FILENO, F_SETPIPE_SZ, kPipeBytes);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  // Only the character encoding follows the user's locale: messages and
  // number formats stay those of the C locale.
  std::setlocale(LC_CTYPE, "");
  const char* program = programName(argc, argv);
  widenOutputPipe();
  try {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    const int status = tolvane::runProgram(args);
    tolvane::standardOutput().finish();
    return status;
  } catch (const tolvane::FatalError& error) {
    return fail(program, error.what());
  } catch (const std::bad_alloc&) {
    return fail(program, "out of memory");
  }
}
