// The power-of-two transform (both forms, the option, the refused lengths)
// and the unit area, sampling and refusals of the two convolutions.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "library/fft/fourier_transforms.h"
#include "tests/library/fft/fft_test_data.h"

namespace ft = klvr_fourier_transforms;
using cf = std::complex<float>;

namespace {

using fft_test::random_data;

// Writable view of the vector's own elements; the in-place transform changes the vector through
// it.
rt::View1<cf> view(std::vector<cf>& v) { return rt::View1<cf>(v.data(), static_cast<int>(v.size())); }

TEST(FftPow2, TwoElements) {
  const cf a(1.5f, -2.0f), b(0.25f, 4.0f);
  std::vector<cf> x{a, b};
  int32_t flag = -1;
  ft::fft_1d(view(x), std::nullopt, &flag);
  EXPECT_EQ(flag, 0);
  // For two elements the transform is one sum and one difference. These inputs add without
  // rounding, to (1.75, 2) and (1.25, -6), so equality is exact. The forward direction has no
  // scale and the inverse divides by 2.
  EXPECT_EQ(x[0], a + b);
  EXPECT_EQ(x[1], a - b);
  x = {a, b};
  ft::fft_1d(view(x), "INV");
  EXPECT_EQ(x[0], (a + b) / 2.0f);
  EXPECT_EQ(x[1], (a - b) / 2.0f);
}

TEST(FftPow2, RefusedLengthsLeaveTheDataAndGiveEmptyResults) {
  // Lengths 0 and 1 are refused as well as those that are not powers of two, and 2^21 is refused
  // although it is one.
  for (int n : {0, 1, 3, 6, 1000, 1 << 21}) {
    std::vector<cf> x = random_data(static_cast<std::size_t>(n), 9u);
    const std::vector<cf> before = x;
    // Starts at 0, so the expected 1 must come from the call.
    int32_t flag = 0;
    ft::fft_1d(view(x), std::nullopt, &flag);
    EXPECT_EQ(flag, 1) << n;
    EXPECT_EQ(x, before) << n;
    ft::fft_1d(view(x), "INV", &flag);
    EXPECT_EQ(flag, 1) << n;
    EXPECT_EQ(x, before) << n;
    // The function form has no flag; an empty result is its sign of refusal.
    EXPECT_EQ(ft::fft_1d_function(view(x)).size(), 0) << n;
  }
  const rt::Array1<float> p{1.0f};
  const auto one = [](float, rt::View1<const float>) { return 1.0f; };
  for (int n : {0, 1, 3, 100})
    EXPECT_EQ(ft::fft_convolution(one, p, one, p, ft::sampling_interval{n, -1.0f, 1.0f}).size(), 0) << n;
}

TEST(FftPow2, TheOptionIsInvWithTrailingBlanksOnly) {
  const int n = 256;
  const std::vector<cf> x = random_data(n, 21u);
  std::vector<cf> fwd = x;
  ft::fft_1d(view(fwd));
  struct Case {
    std::string option;
    bool inverse;
  };
  // The comparison is case-sensitive, and only blanks after INV are ignored. Any other text, even
  // with a leading blank, gives the forward transform and not an error.
  const Case cases[] = {{"INV", true},      {"INV   ", true}, {"inv", false},
                        {"INVERSE", false}, {" INV", false},  {"", false}};
  for (const Case& c : cases) {
    std::vector<cf> y = fwd;
    ft::fft_1d(view(y), c.option);
    for (int j = 0; j < n; ++j) {
      // A second forward transform gives n x(-j).
      const cf expect = c.inverse ? x[j] : static_cast<float>(n) * x[(n - j) % n];
      EXPECT_LT(std::abs(y[j] - expect), 2e-5f * (c.inverse ? 1.0f : static_cast<float>(n)))
          << "\"" << c.option << "\" " << j;
    }
  }
}

TEST(FftPow2, TheFunctionFormEqualsTheSubroutineAndLeavesItsArgument) {
  for (int n : {2, 64, 4096}) {
    std::vector<cf> x = random_data(static_cast<std::size_t>(n), 31u);
    const std::vector<cf> before = x;
    // The empty option selects the forward direction, so both directions are compared. The two
    // forms must agree exactly.
    for (const char* option : {"", "INV"}) {
      const rt::Array1<cf> y = ft::fft_1d_function(view(x), std::string_view(option));
      EXPECT_EQ(x, before);
      std::vector<cf> z = x;
      ft::fft_1d(view(z), std::string_view(option));
      EXPECT_EQ(y.vec(), z) << n << " " << option;
    }
  }
}

// These peaks have height 1 and not area 1: with p(1) = 0.2 the area is about 0.50, and the
// Lorentzian with 0.1 has about 0.31 over the whole axis. The unit area checked below must
// therefore come from the convolution itself.
float gaussian(float x, rt::View1<const float> p) { return std::exp(-x * x / (2.0f * p(1) * p(1))); }
float lorentzian(float x, rt::View1<const float> p) { return 1.0f / (1.0f + x * x / (p(1) * p(1))); }

TEST(FftPow2, ConvolutionsHaveUnitAreaAndPeaksEndAtTheLastSample) {
  const rt::Array1<float> pf{0.2f}, pg{0.1f};
  // The interval is not centred on the peak, so the area must come out as 1 without relying on
  // symmetry.
  const ft::sampling_interval s{64, -1.5f, 2.5f};
  const rt::Array1<float> c = ft::fft_convolution(gaussian, pf, lorentzian, pg, s);
  ASSERT_EQ(c.size(), 64);
  float sum = 0.0f;
  for (int i = 1; i <= 64; ++i) sum += c(i);
  // The area is the plain sum of the samples times the step, 4 / 63, with the end points at full
  // weight.
  EXPECT_NEAR(sum * (s.high - s.low) / 63.0f, 1.0f, 1e-5f);

  const float wdt = 8.0f;
  const rt::Array1<float> p128 = ft::fft_convolution_peaks(gaussian, pf, lorentzian, pg, wdt, 128);
  ASSERT_EQ(p128.size(), 128);
  // The window reaches 0.2 x 8 = 1.6 to each side, so the step is 3.2 / 127, about 0.0252.
  const float step = 2.0f * pf(1) * wdt / 127.0f;
  sum = 0.0f;
  for (int i = 1; i <= 128; ++i) sum += p128(i);
  EXPECT_NEAR(sum * step, 1.0f, 1e-5f);

  // np = 100 samples the same 128 points and interpolates 100 values.
  const rt::Array1<float> p100 = ft::fft_convolution_peaks(gaussian, pf, lorentzian, pg, wdt, 100);
  ASSERT_EQ(p100.size(), 100);
  // The last of the 100 values must be the last sample itself, hence exact equality, while the
  // first is allowed a small interpolation error.
  EXPECT_EQ(p100(100), p128(128));
  EXPECT_NEAR(p100(1), p128(1), 1e-6f);
  EXPECT_EQ(ft::fft_convolution_peaks(gaussian, pf, lorentzian, pg, wdt, 0).size(), 0);
}

}  // namespace
