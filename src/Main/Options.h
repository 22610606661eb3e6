// The command line: options act on the solver's settings as they are met,
// and the first argument that is no option is the name of the input file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

/// What the arguments ask for: a run on `fileName` (empty: no file named),
/// or, when `exitStatus` is set, the end of the process with that status.
struct Arguments {
  std::string fileName;
  std::optional<int> exitStatus;
};

/// Applies the options in `args` (without the program name) from left to
/// right and returns the file name, or the exit request of "-h" as the last
/// argument (status 0) or of a rejected alpha value (status 1). Throws
/// FatalError when standard output cannot be written.
Arguments parseArguments(const std::vector<std::string>& args);

/// Stores `value` (locale-encoded) in `alpha` and returns nullopt; when it
/// cannot be read or lies outside [0,1], prints why and returns status 1.
std::optional<int> setAlpha(std::string_view value);

/// Sets interactive mode and announces it on standard output.
void setInteractiveMode();

/// Sets batch mode and announces it on standard output.
void setBatchMode();

/// Prints the usage text and a line feed on standard output.
void printUsage();

/// The four-line usage text, without a final line feed.
std::string_view usageText();

}  // namespace tolvane
