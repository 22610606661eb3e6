// Walks all 2^32 float bit patterns and checks that the program's own number
// syntax reads each score text back to the same bits (any NaN to a NaN), so
// that every score the printout shows names exactly the float it came from.
// Prints the failures found, the count and the run time; exits nonzero on
// any failure. Usage: exhaustive_parse_score_text [threads] (default 4).
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Clauses/Numbers.h"
#include "DPLLSolver/FloatText.h"

namespace {

constexpr std::uint64_t kPatterns = std::uint64_t{1} << 32;
constexpr std::uint64_t kBlock = std::uint64_t{1} << 22;
constexpr std::uint64_t kShown = 10;

struct Totals {
  std::atomic<std::uint64_t> failures{0};
  std::atomic<std::uint64_t> nextBlock{0};
  std::atomic<std::uint64_t> blocksDone{0};
  std::atomic<std::uint64_t> checked{0};
  std::mutex printing;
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
  std::lock_guard<std::mutex> lock(totals.printing);
  if (back) {
    std::printf("%08x: \"%s\" reads back as %08x\n", bits, text.c_str(), std::bit_cast<std::uint32_t>(*back));
  } else {
    std::printf("%08x: \"%s\" cannot be read\n", bits, text.c_str());
  }
  std::fflush(stdout);
}

void worker(Totals& totals) {
  const std::uint64_t blocks = kPatterns / kBlock;
  for (std::uint64_t block = totals.nextBlock++; block < blocks; block = totals.nextBlock++) {
    for (std::uint64_t i = block * kBlock; i < (block + 1) * kBlock; ++i) {
      checkPattern(totals, static_cast<std::uint32_t>(i));
    }
    totals.checked += kBlock;
    const std::uint64_t done = ++totals.blocksDone;
    if (done % 128 == 0) {
      std::lock_guard<std::mutex> lock(totals.printing);
      std::printf("%llu of %llu blocks done\n", static_cast<unsigned long long>(done),
                  static_cast<unsigned long long>(blocks));
      std::fflush(stdout);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int threads = argc > 1 ? std::atoi(argv[1]) : 4;
  if (threads < 1) {
    std::fprintf(stderr, "usage: %s [threads]\n", argv[0]);
    return 2;
  }
  Totals totals;
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(worker, std::ref(totals));
  for (std::thread& th : pool) th.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("patterns checked: %llu of %llu with %d threads\n",
              static_cast<unsigned long long>(totals.checked.load()),
              static_cast<unsigned long long>(kPatterns), threads);
  std::printf("score texts not read back to the same bits: %llu\n",
              static_cast<unsigned long long>(totals.failures.load()));
  std::printf("time: %.1f s\n", seconds);
  return totals.failures == 0 && totals.checked == kPatterns ? 0 : 1;
}
