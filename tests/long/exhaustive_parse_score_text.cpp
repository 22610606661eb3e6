// Walks all 2^32 float bit patterns and checks that the program's own number
// syntax reads each score text back to the same bits (any NaN to a NaN), so
// that every score the printout shows names exactly the float it came from.
// Prints the failures found, the count and the run time; exits nonzero on
// any failure. Usage: exhaustive_parse_score_text [threads] (default 4).
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

#include "Clauses/Numbers.h"
#include "DPLLSolver/FloatText.h"
#include "long/AllFloatPatterns.h"

namespace {

constexpr std::uint64_t kShown = 10;

struct Totals {
  std::atomic<std::uint64_t> failures{0};
};

bool readsBack(float x, const std::string& text) {
  const std::optional<float> back = tolvane::parseFloat32(text);
  if (!back) return false;
  if (std::isnan(x)) return std::isnan(*back);
  return std::bit_cast<std::uint32_t>(*back) == std::bit_cast<std::uint32_t>(x);
}

void checkPattern(Totals& totals, std::uint32_t bits) {
  const float x = std::bit_cast<float>(bits);
  const std::string text = tolvane::scoreText(x);
  if (readsBack(x, text)) return;
  if (++totals.failures > kShown) return;
  const std::optional<float> back = tolvane::parseFloat32(text);
  std::lock_guard<std::mutex> lock(tolvane::testing::printLock());
  if (back) {
    std::printf("%08x: \"%s\" reads back as %08x\n", bits, text.c_str(), std::bit_cast<std::uint32_t>(*back));
  } else {
    std::printf("%08x: \"%s\" cannot be read\n", bits, text.c_str());
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  Totals totals;
  const std::optional<tolvane::testing::Sweep> sweep = tolvane::testing::sweepFromCommandLine(
      argc, argv, 4, [&totals](std::uint32_t bits) { checkPattern(totals, bits); });
  if (!sweep) return 2;
  std::printf("score texts not read back to the same bits: %llu\n",
              static_cast<unsigned long long>(totals.failures.load()));
  std::printf("time: %.1f s\n", sweep->seconds);
  return totals.failures == 0 && sweep->checked == tolvane::testing::kAllPatterns ? 0 : 1;
}
