// The README's examples, carried out: each indented block that starts with a
// "$ " command is run in a scratch directory, command by command, and the
// output it shows must be exactly what the program prints, so the README and
// the program cannot drift apart.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/Program.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> readmeLines() {
  std::ifstream file(TOLVANE_FIXTURES "/../../README.md", std::ios::binary);
  if (!file) throw std::runtime_error("cannot open the README");
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

std::size_t indentOf(std::string_view line) { return line.find_first_not_of(' '); }

// An indented block: its lines without the indent of its first line, and the
// README line number of that first line. Trailing empty lines belong to the
// text around it, as in Markdown.
struct Block {
  std::size_t firstLine = 0;
  std::vector<std::string> lines;
};

std::vector<Block> indentedBlocks(const std::vector<std::string>& readme) {
  std::vector<Block> blocks;
  for (std::size_t i = 0; i < readme.size(); ++i) {
    const std::size_t indent = indentOf(readme[i]);
    if (indent == std::string::npos || indent < 4 || (i > 0 && !readme[i - 1].empty())) continue;
    Block block{i + 1, {}};
    for (; i < readme.size() && (readme[i].empty() || indentOf(readme[i]) >= indent); ++i) {
      block.lines.push_back(readme[i].empty() ? "" : readme[i].substr(indent));
    }
    while (!block.lines.empty() && block.lines.back().empty()) block.lines.pop_back();
    blocks.push_back(std::move(block));
    --i;
  }
  return blocks;
}

bool isExample(const Block& block) { return block.lines.front().starts_with("$ "); }

// A shell word, and whether any of it was quoted (a quoted ">" is no
// redirection).
struct Word {
  std::string text;
  bool quoted = false;
};

// Splits a command line as the shell does for the forms the README uses:
// blanks separate words, single and double quotes keep their text as it is,
// a backslash outside quotes keeps the next character.
std::vector<Word> splitWords(std::string_view line) {
  std::vector<Word> words;
  std::optional<Word> word;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ') {
      if (word) words.push_back(*word);
      word.reset();
      continue;
    }
    if (!word) word.emplace();
    if (c == '\'' || c == '"') {
      const std::size_t end = line.find(c, i + 1);
      if (end == std::string_view::npos) throw std::runtime_error("unbalanced quote");
      word->text.append(line.substr(i + 1, end - i - 1));
      word->quoted = true;
      i = end;
    } else if (c == '\\' && i + 1 < line.size()) {
      word->text.push_back(line[++i]);
      word->quoted = true;
    } else {
      word->text.push_back(c);
    }
  }
  if (word) words.push_back(*word);
  return words;
}

// The bytes that printf writes for a format without conversions.
std::string printfText(std::string_view format) {
  std::string text;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '%') {
      if (i + 1 >= format.size() || format[i + 1] != '%') throw std::runtime_error("printf conversion");
      text.push_back('%');
      ++i;
      continue;
    }
    if (c != '\\' || i + 1 == format.size()) {
      text.push_back(c);
      continue;
    }
    const char e = format[++i];
    if (e >= '0' && e <= '7') {
      int value = 0;
      for (int n = 0; n < 3 && i < format.size() && format[i] >= '0' && format[i] <= '7'; ++n, ++i) {
        value = value * 8 + (format[i] - '0');
      }
      --i;
      text.push_back(static_cast<char>(value));
    } else if (e == 'n') {
      text.push_back('\n');
    } else if (e == 't') {
      text.push_back('\t');
    } else if (e == '\\') {
      text.push_back('\\');
    } else {
      throw std::runtime_error(std::string("printf escape \\") + e);
    }
  }
  return text;
}

// One command line with its redirections taken out.
struct Command {
  std::vector<std::string> environment;  // NAME=VALUE before the program
  std::vector<std::string> words;        // the program and its arguments
  std::string in;                        // "<": a file in the scratch directory
  std::string out;                       // ">"
  std::string err;                       // "2>"
};

Command parseCommand(std::string_view line) {
  Command command;
  const std::vector<Word> words = splitWords(line);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const Word& w = words[i];
    std::string* target = nullptr;
    std::size_t skip = 0;
    if (!w.quoted && w.text.starts_with("2>")) target = &command.err, skip = 2;
    else if (!w.quoted && w.text.starts_with('>')) target = &command.out, skip = 1;
    else if (!w.quoted && w.text.starts_with('<')) target = &command.in, skip = 1;
    if (target != nullptr) {
      *target = w.text.substr(skip);
      if (target->empty()) {
        if (++i == words.size()) throw std::runtime_error("redirection without a file");
        *target = words[i].text;
      }
    } else if (command.words.empty() && !w.quoted && w.text.find('=') != std::string::npos) {
      command.environment.push_back(w.text);
    } else {
      command.words.push_back(w.text);
    }
  }
  if (command.words.empty()) throw std::runtime_error("no command");
  return command;
}

// Carries out the README's commands in one scratch directory, so that a
// file written in one block serves the blocks after it.
class Shell {
 public:
  Shell() : scratch_(testing::makeScratchDirectory("tolvane-readme")) {}
  ~Shell() {
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
  }
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // What the command shows on the terminal: its standard output, then its
  // standard error (the program writes its one error line after all else).
  std::string run(const Command& c) {
    const std::string& name = c.words.front();
    if (name == "printf" && c.words.size() == 2 && !c.out.empty() && c.environment.empty()) {
      std::ofstream(scratch_ / c.out, std::ios::binary) << printfText(c.words[1]);
      return "";
    }
    if (name == "echo" && c.words.size() == 2 && c.words[1] == "$?") {
      if (!status_) throw std::runtime_error("echo $? before any run");
      return std::to_string(*status_) + "\n";
    }
    if (name == "tolvane") return runProgram(c);
    throw std::runtime_error("a command the test does not carry out: " + name);
  }

  std::size_t programRuns() const { return runs_; }

 private:
  std::string runProgram(const Command& c) {
    testing::Launch launch{.args = std::vector<std::string>(c.words.begin() + 1, c.words.end())};
    for (const std::string& assignment : c.environment) {
      if (assignment == "LC_ALL=C.UTF-8") launch.locale = testing::kUtf8Locale;
      else if (assignment != "LC_ALL=C") throw std::runtime_error("an environment the test cannot give: " + assignment);
    }
    for (const std::string* target : {&c.out, &c.err}) {
      if (!target->empty() && *target != "/dev/null") throw std::runtime_error("output into a file: " + *target);
    }
    if (!c.in.empty()) launch.inputPath = c.in;
    const testing::Outcome outcome = testing::runProgram(launch, scratch_);
    EXPECT_EQ(outcome.signal, 0);
    status_ = outcome.status;
    ++runs_;
    // What is sent to /dev/null is read from a pipe here and not shown.
    return (c.out.empty() ? outcome.out : "") + (c.err.empty() ? outcome.err : "");
  }

  fs::path scratch_;
  std::optional<int> status_;
  std::size_t runs_ = 0;
};

TEST(Readme, ExamplesShowWhatTheProgramPrints) {
  Shell shell;
  std::size_t examples = 0;
  for (const Block& block : indentedBlocks(readmeLines())) {
    if (!isExample(block)) continue;
    ++examples;
    // Each command's shown output is the lines up to the next command.
    for (std::size_t i = 0; i < block.lines.size();) {
      const std::string line = block.lines[i];
      std::string shown;
      for (++i; i < block.lines.size() && !block.lines[i].starts_with("$ "); ++i) shown += block.lines[i] + "\n";
      SCOPED_TRACE("README block at line " + std::to_string(block.firstLine) + ": " + line);
      try {
        EXPECT_EQ(shell.run(parseCommand(line.substr(2))), shown);
      } catch (const std::runtime_error& error) {
        ADD_FAILURE() << error.what();
      }
    }
  }
  EXPECT_GT(examples, 0U);
  EXPECT_GT(shell.programRuns(), 0U);
}

// Program output shown anywhere but in an example would go unchecked.
TEST(Readme, OutputIsShownOnlyInExamples) {
  const std::vector<std::string_view> outputStarts = {"Nodes visited:", "Running ",        "Usage: tolvane",
                                                      "tolvane: ",      "Value for alpha", "Could not parse"};
  for (const Block& block : indentedBlocks(readmeLines())) {
    if (isExample(block)) continue;
    for (const std::string& line : block.lines) {
      for (std::string_view start : outputStarts) {
        EXPECT_FALSE(line.starts_with(start))
            << "README line " << block.firstLine << "'s block shows output outside an "
            << "example: " << line;
      }
    }
  }
}

}  // namespace
}  // namespace tolvane
