// Walks all 2^32 float bit patterns and checks, for each one, that the fast
// shortest digits equal the big-integer reference, that the two-decimal form
// equals its independent reference, and that the score text reads back as
// the same bits. Prints the mismatch counts and the run time; exits nonzero
// on any mismatch. Usage: exhaustive_float_text [threads] (default 8).
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

#include "DPLLSolver/FloatText.h"
#include "long/AllFloatPatterns.h"

namespace {

// Applies to each of the three checks separately, so a run prints at most 15 mismatch lines, while
// later mismatches are still counted.
constexpr std::uint64_t kShownPerKind = 5;

// Shared by all sweep threads, hence atomic; main reads the counts only after the sweep has joined
// its threads, so they are final by then.
struct Totals {
  std::atomic<std::uint64_t> digits{0};
  std::atomic<std::uint64_t> twoDecimal{0};
  std::atomic<std::uint64_t> readBack{0};
};

bool readsBack(float x, const std::string& text) {
  float back = 0.0f;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
  // Parsing stops at the first character that does not fit, so "1.5x" would give 1.5 without an
  // error; comparing end rejects such leftovers.
  if (ec != std::errc{} || end != text.data() + text.size()) return false;
  // Text does not carry a NaN's exact bits, so any NaN counts as a match.
  if (std::isnan(x)) return std::isnan(back);
  // Comparing bits keeps the zeros apart: 80000000 read back as 00000000 fails here, though -0.0f
  // == 0.0f is true.
  return std::bit_cast<std::uint32_t>(back) == std::bit_cast<std::uint32_t>(x);
}

void report(std::uint64_t count, const char* kind, std::uint32_t bits, const std::string& got,
            const std::string& want) {
  // The count is the caller's own increment result, so no two threads get the same one; returning
  // before the lock keeps frequent mismatches from queueing on it.
  if (count > kShownPerKind) return;
  std::lock_guard<std::mutex> lock(tolvane::testing::printLock());
  std::printf("%s mismatch at %08x: got \"%s\", want \"%s\"\n", kind, bits, got.c_str(), want.c_str());
  std::fflush(stdout);
}

std::string describe(const tolvane::ShortestDigits& d) {
  // The explicit length means digits needs no terminator; digits 15 with count 2 and exponent 3
  // give "15 e3".
  return std::string(d.digits, static_cast<std::size_t>(d.count)) + " e" + std::to_string(d.exponent);
}

void checkPattern(Totals& totals, std::uint32_t bits) {
  const float x = std::bit_cast<float>(bits);
  const tolvane::ShortestDigits fast = tolvane::shortestDigits(x);
  const tolvane::ShortestDigits reference = tolvane::shortestDigitsReference(x);
  if (fast != reference) {
    report(++totals.digits, "digits", bits, describe(fast), describe(reference));
  }
  const std::string two = tolvane::twoDecimalText(x);
  const std::string twoReference = tolvane::twoDecimalTextReference(x);
  if (two != twoReference) report(++totals.twoDecimal, "two-decimal", bits, two, twoReference);
  const std::string score = tolvane::scoreText(x);
  if (!readsBack(x, score)) report(++totals.readBack, "read-back", bits, score, "same bits");
}

}  // namespace

int main(int argc, char** argv) {
  Totals totals;
  // The threads share totals by reference, which stays valid because they are joined before this
  // call returns.
  const std::optional<tolvane::testing::Sweep> sweep = tolvane::testing::sweepFromCommandLine(
      argc, argv, 8, [&totals](std::uint32_t bits) { checkPattern(totals, bits); });
  if (!sweep) return 2;
  std::printf("shortest digits mismatches: %llu\n", static_cast<unsigned long long>(totals.digits.load()));
  std::printf("two-decimal mismatches: %llu\n", static_cast<unsigned long long>(totals.twoDecimal.load()));
  std::printf("score text read-back failures: %llu\n", static_cast<unsigned long long>(totals.readBack.load()));
  std::printf("time: %.1f s\n", sweep->seconds);
  const bool clean = totals.digits == 0 && totals.twoDecimal == 0 && totals.readBack == 0;
  // Zero mismatches alone do not pass: the sweep must also have covered all 1024 blocks of 4194304
  // patterns.
  return clean && sweep->checked == tolvane::testing::kAllPatterns ? 0 : 1;
}
