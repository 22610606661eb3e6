// The one pseudo-random generator of the tests: a 64-bit linear congruential
// step whose high bits give each draw. A fixed seed repeats every random
// case exactly, so a failure found once is found again.
#pragma once

#include <cassert>
#include <cstdint>

namespace tolvane::testing {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  /// A number in [0, bound), from the top 31 bits of the next state; bound > 0.
  int below(int bound) {
    assert(bound > 0);
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state_ >> 33) % static_cast<std::uint64_t>(bound));
  }

  /// A number in [lo, hi]; lo <= hi. Draws nothing when lo == hi, so a fixed
  /// size leaves the sequence as it is.
  int between(int lo, int hi) {
    assert(lo <= hi);
    return lo == hi ? lo : lo + below(hi - lo + 1);
  }

  /// True or false, as evenly as `below(2)`.
  bool coin() { return below(2) != 0; }

 private:
  std::uint64_t state_;
};

}  // namespace tolvane::testing
