/*
 * Applies the options from left to right, writing the process-wide settings as it goes, until a
 * plain argument, a rejected alpha or a final -h ends the scan. The last two return an exit
 * status; otherwise the result carries the plain argument, or an empty string if there was none.
 */
#include "Main/Options.h"

#include "Clauses/Decode.h"
#include "Clauses/Numbers.h"
#include "DPLLSolver/Settings.h"
#include "DPLLSolver/StandardStreams.h"

namespace tolvane {

namespace {

constexpr int kRejectedAlphaStatus = 1;

constexpr std::string_view kUsageText =
    "Usage: tolvane [-h] [--nointeractive] [file]\n"
    "\trun DPLL algorithm on a set of clauses\n"
    "\tfile should be in DIMACS format\n"
    "\tif no file is given, then DPLL is run on a random set of clauses";

}  // namespace

Arguments parseArguments(const std::vector<std::string>& args) {
  std::size_t next = 0;
  while (next < args.size()) {
    const std::string& arg = args[next];
    const bool isLast = next + 1 == args.size();
    // As the last argument, --alpha has no value to read and is returned as the plain argument.
    if (arg == "--alpha" && !isLast) {
      if (const std::optional<int> status = setAlpha(args[next + 1])) return {"", status};
      next += 2;
    } else if (arg == "--interactive") {
      setInteractiveMode();
      ++next;
    } else if (arg == "--nointeractive") {
      setBatchMode();
      ++next;
    } else if (arg == "-h" && isLast) {
      // Reached only in last place: for "-h x" the scan returns "-h" and does not look at x.
      printUsage();
      return {"", 0};
    } else {
      return {arg, std::nullopt};
    }
  }
  return {"", std::nullopt};
}

// No status means the value was stored; on a rejection alpha keeps its previous value.
std::optional<int> setAlpha(std::string_view value) {
  // Undecodable bytes are just another way for the value to be unreadable.
  const std::optional<std::string> text = decodeLocaleText(value);
  const std::optional<float> number = text ? parseFloat32(*text) : std::nullopt;
  if (!number) {
    printLine("Could not parse the value for alpha");
    return kRejectedAlphaStatus;
  }
  // Written so that NaN fails too.
  if (!(*number >= 0.0F && *number <= 1.0F)) {
    printLine("Value for alpha should be in the onterval [0,1]");
    return kRejectedAlphaStatus;
  }
  alpha = *number;
  return std::nullopt;
}

void setInteractiveMode() {
  isInteractive = true;
  printLine("Running in interactive mode");
}

void setBatchMode() {
  isInteractive = false;
  printLine("Running in batch mode");
}

void printUsage() { printLine(kUsageText); }

std::string_view usageText() { return kUsageText; }

}  // namespace tolvane
