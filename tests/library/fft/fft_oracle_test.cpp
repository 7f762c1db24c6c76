// The transforms of the FFT module against numpy.fft on random single-
// precision data of fixed seeds (tests/library/fft/oracles/fft_oracle.py):
// the mixed-radix family in one to three dimensions and along one axis, the
// power-of-two transform in both forms, the three-dimensional transform in
// both directions, and the convolutions against a direct circular sum.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/fft/fourier_transforms.h"
#include "tests/library/fft/fft_oracle.h"

namespace ft = klvr_fourier_transforms;
using fft_test::cf;
using fft_test::errors;
using fft_test::expect_close;

namespace {

// Refers to the vector without copying, so the oracle case must stay alive while the view is in
// use.
rt::View1<const cf> view_of(const std::vector<cf>& v) {
  return rt::View1<const cf>(v.data(), static_cast<int>(v.size()));
}

TEST(FftOracle, MixedRadixOneDimensionBothDirections) {
  // Mixes powers of two, products of distinct primes such as 210 and 30030, and large primes such
  // as 1009, 4093 and 8191, which cannot be split into smaller passes. Length 1 checks the case
  // without any pass.
  const std::vector<int> lengths{1,  2,   3,    4,    5,    7,    8,     12,    16,   60,  64,
                                 97, 210, 1000, 1009, 3999, 4096, 30030, 65536, 4093, 8191};
  std::vector<std::vector<int>> shapes;
  for (int n : lengths) shapes.push_back({n});
  const auto cases = fft_test::run_oracle("mixed", shapes);
  // The oracle helper returns an empty list when it cannot run or a file has the wrong size.
  // Stopping here keeps the test from passing with nothing compared; the tests below that index
  // fixed cases also need it to stay within bounds.
  ASSERT_EQ(cases.size(), shapes.size());
  for (const auto& c : cases) {
    const int n = c.shape[0];
    // Seeded with -1 to tell "not written" from "cleared". A length of 1 returns without touching
    // the status, so -1 remains; longer ones must set it to 0.
    ft::fft_status = -1;
    const rt::Array1<cf> fwd = ft::fft_mixed_1d(view_of(c.input));
    EXPECT_EQ(ft::fft_status, n < 2 ? -1 : 0) << n;
    const rt::Array1<cf> inv = ft::fft_mixed_1d(view_of(c.input), std::nullopt, true);
    // n sets the error bound, 2e-6 times log2(n) but at least 2e-6. Length 65536 therefore allows
    // a relative RMS error of 3.2e-5.
    expect_close(errors(fwd.data(), c.first), n, "forward, n = " + std::to_string(n));
    expect_close(errors(inv.data(), c.second), n, "inverse, n = " + std::to_string(n));
  }
}

TEST(FftOracle, MixedRadixTwoAndThreeDimensions) {
  const auto cases = fft_test::run_oracle("mixed", {{12, 10}, {7, 9, 11}, {16, 15, 14}});
  ASSERT_EQ(cases.size(), 3u);
  {
    const auto& c = cases[0];
    const ft::View_N<const cf, 2> a(c.input.data(), {12, 10});
    expect_close(errors(ft::fft_mixed_2d(a).data(), c.first), 120, "2-D forward");
    expect_close(errors(ft::fft_mixed_2d(a, std::nullopt, true).data(), c.second), 120, "2-D inverse");
  }
  for (std::size_t k = 1; k < 3; ++k) {
    const auto& c = cases[k];
    const ft::View_N<const cf, 3> a(c.input.data(), {c.shape[0], c.shape[1], c.shape[2]});
    // The bound follows the total number of elements, 693 for 7 x 9 x 11 and 3360 for 16 x 15 x
    // 14.
    const double n = static_cast<double>(a.count());
    const std::string what = fft_test::shape_text(c.shape);
    expect_close(errors(ft::fft_mixed_3d(a).data(), c.first), n, what + " forward");
    expect_close(errors(ft::fft_mixed_3d(a, std::nullopt, true).data(), c.second), n, what + " inverse");
  }
}

TEST(FftOracle, MixedRadixSecondAxisOnly) {
  const auto cases = fft_test::run_oracle("axis2", {{12, 10}});
  ASSERT_EQ(cases.size(), 1u);
  const auto& c = cases[0];
  const ft::View_N<const cf, 2> a(c.input.data(), {12, 10});
  const int axes[1] = {2};
  const rt::View1<const int> axis2(axes, 1);
  // Only the axis of length 10 is transformed, so the bound is taken from 10 and not from all 120
  // elements, which gives about 6.6e-6.
  expect_close(errors(ft::fft_mixed_2d(a, axis2).data(), c.first), 10, "axis 2 forward");
  expect_close(errors(ft::fft_mixed_2d(a, axis2, true).data(), c.second), 10, "axis 2 inverse");
}

TEST(FftOracle, PowerOfTwoBothFormsBothDirections) {
  std::vector<std::vector<int>> shapes;
  // Lengths run from 2 to 65536, one case for each exponent.
  for (int l = 1; l <= 16; ++l) shapes.push_back({1 << l});
  const auto cases = fft_test::run_oracle("pow2", shapes);
  ASSERT_EQ(cases.size(), shapes.size());
  for (const auto& c : cases) {
    const int n = c.shape[0];
    std::vector<cf> a = c.input;
    int32_t flag = -1;
    ft::fft_1d(rt::View1<cf>(a.data(), n), std::nullopt, &flag);
    EXPECT_EQ(flag, 0);
    expect_close(errors(a.data(), c.first), n, "fft_1d forward, n = " + std::to_string(n));
    // fft_1d works in place, so the input is loaded again before the inverse; otherwise the
    // inverse would act on the forward result.
    a = c.input;
    ft::fft_1d(rt::View1<cf>(a.data(), n), "INV", &flag);
    expect_close(errors(a.data(), c.second), n, "fft_1d inverse, n = " + std::to_string(n));
    expect_close(errors(ft::fft_1d_function(view_of(c.input)).data(), c.first), n,
                 "fft_1d_function forward, n = " + std::to_string(n));
    // The trailing blanks are deliberate: the option must still select the inverse.
    expect_close(errors(ft::fft_1d_function(view_of(c.input), "INV  ").data(), c.second), n,
                 "fft_1d_function inverse, n = " + std::to_string(n));
  }
}

TEST(FftOracle, ThreeDimensionalBothSigns) {
  const auto cases = fft_test::run_oracle("grid", {{8, 8, 8}, {16, 32, 8}, {64, 64, 64}, {8, 8, 1024}});
  ASSERT_EQ(cases.size(), 4u);
  for (const auto& c : cases) {
    const std::array<int, 3> ext{c.shape[0], c.shape[1], c.shape[2]};
    // The first extent is converted before multiplying, so the product is formed in double
    // precision.
    const double n = static_cast<double>(ext[0]) * ext[1] * ext[2];
    const std::string what = fft_test::shape_text(c.shape);
    for (int isign : {+1, -1}) {
      std::vector<cf> a = c.input;
      int32_t flag = -1;
      ft::fft_3d(ft::View_N<cf, 3>(a.data(), ext), isign, flag);
      EXPECT_EQ(flag, 0) << what;
      // For this kind the oracle stores the result of sign +1 first and that of sign -1 second.
      expect_close(errors(a.data(), isign > 0 ? c.first : c.second), n, what + " isign " + std::to_string(isign));
    }
  }
}

// Unit-area peaks of the oracle: a Gaussian of FWHM 0.3, a Lorentzian of
// FWHM 0.2.
float gaussian(float x, rt::View1<const float> p) {
  // p(1) is the full width at half maximum. At x = h/2 the exponential is exp(-ln 2) = 1/2, and
  // for h = 0.3 the height at the centre is about 3.13.
  const float h = p(1);
  return std::exp(-4.0f * std::log(2.0f) * x * x / (h * h)) * (2.0f / h) * std::sqrt(std::log(2.0f) / 3.1415927f);
}
float lorentzian(float x, rt::View1<const float> p) {
  // At x = h/2 the denominator 1 + 4 x x / (h h) is 2, which halves the central height, about 3.18
  // for h = 0.2.
  const float h = p(1);
  return (2.0f / (3.1415927f * h)) / (1.0f + 4.0f * x * x / (h * h));
}

// Nine significant digits are enough to recover a float exactly, so the oracle works from the same
// numbers as the C++ side and no error enters through the text.
std::string nine(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.9g", static_cast<double>(v));
  return b;
}

void expect_profile(const rt::Array1<float>& y, const std::vector<double>& ref, const std::string& what) {
  // An empty or short result ends this helper before any element is read. The assertion returns
  // from the helper only, so the calling test goes on with its next comparison.
  ASSERT_EQ(y.size(), static_cast<int>(ref.size())) << what;
  // The tolerance is relative to the highest reference point, since the tails of the peaks are too
  // small for a relative bound of their own.
  double peak = 0;
  for (double v : ref) peak = std::max(peak, std::abs(v));
  for (int i = 1; i <= y.size(); ++i) EXPECT_NEAR(y(i), ref[i - 1], 2e-5 * peak) << what << ", point " << i;
}

TEST(FftOracle, ConvolutionsEqualTheDirectCircularSum) {
  const float hf = 0.3f, hg = 0.2f;
  const rt::Array1<float> pf{hf}, pg{hg};
  {
    const ft::sampling_interval s{64, -2.0f, 2.0f};
    // Both ends of the interval are samples, so 64 points span 63 steps: 4 / 63, about 0.0635.
    const float step = (s.high - s.low) / 63.0f;
    const auto rows = fft_test::run_convolution_oracle({"64", nine(s.low), nine(step), nine(hf), nine(hg)});
    ASSERT_EQ(rows.size(), 1u);
    expect_profile(ft::fft_convolution(gaussian, pf, lorentzian, pg, s), rows[0], "fft_convolution, 64 points");
  }
  // The window of the peaks is +-pf(1) wdt.
  const float wdt = 10.0f, half = hf * wdt;
  // The half-width is 0.3 x 10 = 3, so 128 points with both ends included have a step of 6 / 127,
  // about 0.0472.
  const float step = 2.0f * half / 127.0f;
  // The extra argument "100" asks for a second row of 100 values, the reference for the call with
  // np 100.
  const auto rows = fft_test::run_convolution_oracle({"128", nine(-half), nine(step), nine(hf), nine(hg), "100"});
  ASSERT_EQ(rows.size(), 2u);
  expect_profile(ft::fft_convolution_peaks(gaussian, pf, lorentzian, pg, wdt, 128), rows[0], "peaks, np 128");
  expect_profile(ft::fft_convolution_peaks(gaussian, pf, lorentzian, pg, wdt, 100), rows[1], "peaks, np 100");
}

}  // namespace
