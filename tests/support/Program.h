// Runs the built program once, the way the end-to-end tests see it: chosen
// arguments, working directory, standard input, locale and standard output,
// and back comes all it wrote to its standard streams and how it ended.
#pragma once

#include <fcntl.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Process.h"

namespace tolvane::testing {

/// The locale the tests use where the program must decode UTF-8.
inline const std::string kUtf8Locale = "C.UTF-8";

/// Where the child's standard output goes.
enum class Sink {
  Pipe,         // a pipe read to its end
  Merged,       // as Pipe, with standard error in the same pipe, which shows the order of the two
  DevFull,      // /dev/full, where every write fails
  Closed,       // the child starts without descriptor 1
  ClosedPipe,   // a pipe whose reader is gone before the child starts
  ClosedEarly,  // a pipe whose reader takes `readLimit` bytes, then closes its end
};

/// One run of the program. Relative paths are taken from the run's directory.
struct Launch {
  std::vector<std::string> args = {};
  std::optional<std::string> input = std::nullopt;  // bytes on stdin; nullopt: stdin is `inputPath`
  std::string inputPath = "/dev/null";              // empty: stdin closed
  std::string locale = "";                          // LC_ALL; empty: no locale variable at all
  Sink sink = Sink::Pipe;
  std::size_t readLimit = 0;             // for Sink::ClosedEarly
  bool ignoreSigpipe = false;            // started with SIGPIPE ignored, as some shells do
  std::string program = TOLVANE_BINARY;  // also argv[0]
};

/// Runs `launch` in `directory` and waits for it to end. With Sink::Merged
/// the error text is in `out`; with DevFull, Closed and ClosedPipe `out` is empty.
inline Outcome runProgram(const Launch& launch, const std::filesystem::path& directory) {
  Pipe in;
  if (launch.input) in = makePipe();
  else if (!launch.inputPath.empty()) in.read = openFile((directory / launch.inputPath).string(), O_RDONLY);
  Pipe out;
  switch (launch.sink) {
    case Sink::Pipe:
    case Sink::Merged:
    case Sink::ClosedEarly: out = makePipe(); break;
    case Sink::ClosedPipe:
      out = makePipe();
      closeFd(out.read);
      break;
    case Sink::DevFull: out.write = openFile("/dev/full", O_WRONLY); break;
    case Sink::Closed: break;
  }
  Pipe err;
  if (launch.sink == Sink::Merged) err.write = fcntl(out.write, F_DUPFD_CLOEXEC, 0);
  else err = makePipe();

  const Child child{launch.program, launch.args, directory.string(), launch.locale, launch.ignoreSigpipe};
  const pid_t pid = startChild(child, in.read, out.write, err.write);
  closeFd(in.read);
  closeFd(out.write);
  closeFd(err.write);
  const std::size_t limit = launch.sink == Sink::ClosedEarly ? launch.readLimit : 0;
  return collect(pid, in.write, launch.input.value_or(""), out.read, err.read, limit);
}

/// A new empty directory under the system's temporary one; the caller removes it.
inline std::filesystem::path makeScratchDirectory(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace tolvane::testing
