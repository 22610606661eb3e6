// Runs a check over all 2^32 float bit patterns, on as many threads as the
// command line asks, with a progress line now and then.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tolvane::testing {

/// Serialises the lines that checks and progress print.
inline std::mutex& printLock() {
  static std::mutex lock;
  return lock;
}

/// What a sweep covered.
struct Sweep {
  std::uint64_t checked = 0;
  double seconds = 0.0;
};

constexpr std::uint64_t kAllPatterns = std::uint64_t{1} << 32;

/// Calls check(bits) once for every bit pattern, in blocks that `threads`
/// threads take in turn; check must be safe to call from several threads.
template <class Check>
Sweep sweepAllFloatPatterns(int threads, Check check) {
  constexpr std::uint64_t kBlock = std::uint64_t{1} << 22;
  constexpr std::uint64_t kBlocks = kAllPatterns / kBlock;
  std::atomic<std::uint64_t> nextBlock{0};
  std::atomic<std::uint64_t> checked{0};
  const auto start = std::chrono::steady_clock::now();
  const auto worker = [&] {
    for (std::uint64_t block = nextBlock++; block < kBlocks; block = nextBlock++) {
      for (std::uint64_t i = block * kBlock; i < (block + 1) * kBlock; ++i) check(static_cast<std::uint32_t>(i));
      const std::uint64_t done = (checked += kBlock) / kBlock;
      if (done % 64 == 0) {
        std::lock_guard<std::mutex> lock(printLock());
        std::printf("%llu of %llu blocks done\n", static_cast<unsigned long long>(done),
                    static_cast<unsigned long long>(kBlocks));
        std::fflush(stdout);
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (std::thread& th : pool) th.join();
  return {checked.load(), std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

/// Runs sweepAllFloatPatterns on the thread count given as the only
/// argument (defaultThreads without one) and prints how many patterns it
/// checked; returns nullopt after a usage line when the count is not positive.
template <class Check>
std::optional<Sweep> sweepFromCommandLine(int argc, char** argv, int defaultThreads, Check check) {
  const int threads = argc > 1 ? std::atoi(argv[1]) : defaultThreads;
  if (threads < 1) {
    std::fprintf(stderr, "usage: %s [threads]\n", argv[0]);
    return std::nullopt;
  }
  const Sweep sweep = sweepAllFloatPatterns(threads, check);
  std::printf("patterns checked: %llu of %llu with %d threads\n", static_cast<unsigned long long>(sweep.checked),
              static_cast<unsigned long long>(kAllPatterns), threads);
  return sweep;
}

}  // namespace tolvane::testing
