// The noise of the run tests' data: normal deviates of a fixed stream
// (Box-Muller on a 64-bit LCG), the same on every machine.
#pragma once

#include <cmath>
#include <cstdint>

namespace run_noise {

struct Noise {
  std::uint64_t state;
  explicit Noise(std::uint64_t seed) : state(seed) {}
  double uniform() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (static_cast<double>(state >> 11) + 0.5) / 9007199254740992.0;
  }
  double normal() { return std::sqrt(-2.0 * std::log(uniform())) * std::cos(6.283185307179586 * uniform()); }
};

}  // namespace run_noise
