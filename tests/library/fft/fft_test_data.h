// Random complex single-precision data of a fixed seed for the FFT tests.
#pragma once

#include <complex>
#include <random>
#include <vector>

namespace fft_test {

inline std::vector<std::complex<float>> random_data(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<float> d;
  std::vector<std::complex<float>> v(n);
  for (auto& z : v) z = std::complex<float>(d(gen), d(gen));
  return v;
}

}  // namespace fft_test
