// The mixed-radix family: its factor lists, the constant and delta
// sequences, round trips, the axes list, views with strides, ranks up to 7
// against a direct sum, and the paths of a work array that cannot be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "library/fft/fourier_transforms.h"
#include "platform/runtime/stop.h"
#include "tests/library/fft/fft_test_data.h"

namespace ft = klvr_fourier_transforms;
using cf = std::complex<float>;

namespace {

using fft_test::random_data;

// The view refers to the vector's own storage, so the vector must outlive it and must not be
// resized meanwhile.
rt::View1<const cf> cview(const std::vector<cf>& v) {
  return rt::View1<const cf>(v.data(), static_cast<int>(v.size()));
}

TEST(FftMixedFactors, SquaresMirroredAroundASquareFreeMiddle) {
  struct Case {
    int n;
    std::vector<int> factors;
    int kt;
  };
  // The factors repeat in mirror order around the middle, and kt counts those on each side: 1000
  // gives 5, 2, then the middle 2, 5, then 2, 5, so kt is 2. A factor 4 is kept whole, which is
  // why 4 yields one factor and kt 0, while 16 yields 4, 4 and kt 1.
  const Case cases[] = {{8, {2, 2, 2}, 1},
                        {12, {2, 3, 2}, 1},
                        {32, {4, 2, 4}, 1},
                        {60, {2, 3, 5, 2}, 1},
                        {64, {4, 4, 4}, 1},
                        {1000, {5, 2, 2, 5, 2, 5}, 2},
                        {97, {97}, 0},
                        {2, {2}, 0},
                        {4, {4}, 0},
                        {30030, {2, 3, 5, 7, 11, 13}, 0},
                        {3999, {3, 31, 43}, 0},
                        {16, {4, 4}, 1}};
  for (const Case& c : cases) {
    int kt = -1;
    EXPECT_EQ(ft::fft_mixed_factors(c.n, &kt), c.factors) << c.n;
    EXPECT_EQ(kt, c.kt) << c.n;
  }
}

TEST(FftMixed, ConstantAndDeltaSequences) {
  for (int n : {1, 2, 7, 12, 60, 97, 1000}) {
    // The transform is scaled by 1/sqrt(n) in both directions, so a constant c gathers into n c /
    // sqrt(n) = c sqrt(n) at the first element. The tolerance grows with that peak; for n = 60 the
    // real part is about 0.5 x 7.746 = 3.873.
    const float tol = 2e-6f * std::sqrt(static_cast<float>(n));
    const std::vector<cf> c(static_cast<std::size_t>(n), cf(0.5f, -1.5f));
    const rt::Array1<cf> y = ft::fft_mixed_1d(cview(c));
    const float root = std::sqrt(static_cast<float>(n));
    EXPECT_NEAR(y(1).real(), 0.5f * root, tol) << n;
    EXPECT_NEAR(y(1).imag(), -1.5f * root, tol) << n;
    for (int k = 2; k <= n; ++k) EXPECT_LT(std::abs(y(k)), tol) << n << " " << k;

    std::vector<cf> delta(static_cast<std::size_t>(n));
    delta[0] = 1.0f;
    // The delta goes through the inverse direction, so the two halves of this test cover both
    // signs. Every output element should be 1/sqrt(n).
    const rt::Array1<cf> z = ft::fft_mixed_1d(cview(delta), std::nullopt, true);
    for (int k = 1; k <= n; ++k) {
      EXPECT_NEAR(z(k).real(), 1.0f / root, 1e-6f) << n << " " << k;
      EXPECT_NEAR(z(k).imag(), 0.0f, 1e-6f) << n << " " << k;
    }
  }
}

TEST(FftMixed, ForwardThenInverseRestoresAndOneElementIsUnchanged) {
  for (int n : {1, 7, 12, 60, 97, 1000, 3999}) {
    const std::vector<cf> x = random_data(static_cast<std::size_t>(n), 11u + static_cast<unsigned>(n));
    const rt::Array1<cf> y = ft::fft_mixed_1d(cview(x));
    const rt::Array1<cf> back = ft::fft_mixed_1d(y.view(), std::nullopt, true);
    // Twice the single-precision error of one transform of unit-sized data.
    const float tol = 4e-6f * std::max(1.0f, std::log2(static_cast<float>(n))) * 4.0f;
    for (int k = 1; k <= n; ++k) EXPECT_LT(std::abs(back(k) - x[k - 1]), tol) << n << " " << k;
  }
  // For one element the scale is 1, so exact equality is required in both directions.
  const std::vector<cf> one{cf(3.25f, -0.75f)};
  EXPECT_EQ(ft::fft_mixed_1d(cview(one))(1), one[0]);
  EXPECT_EQ(ft::fft_mixed_1d(cview(one), std::nullopt, true)(1), one[0]);
}

TEST(FftMixed, TwoDimensionsAreTheAxesInTurnAndViewsMayHaveStrides) {
  const int p = 6, q = 35;
  const std::vector<cf> x = random_data(p * q, 5u);
  const ft::View_N<const cf, 2> a(x.data(), {p, q});
  const int ax1[1] = {1}, ax2[1] = {2};
  // Without an axes list both axes are transformed. The two calls after it take axis 1 and then
  // axis 2 of the intermediate result; their separate scalings must combine to the scaling of the
  // whole call, and rounding may differ, hence the tolerance.
  const auto whole = ft::fft_mixed_2d(a);
  const auto first = ft::fft_mixed_2d(a, rt::View1<const int>(ax1, 1));
  const auto both = ft::fft_mixed_2d(first.view(), rt::View1<const int>(ax2, 1));
  for (std::size_t k = 0; k < x.size(); ++k) EXPECT_LT(std::abs(whole.vec()[k] - both.vec()[k]), 1e-5f) << k;

  // The transpose seen through a matrix view with exchanged strides equals
  // the transform of the transposed copy, transposed.
  std::vector<cf> t(x.size());
  // Element (i, j) of x stands at i + 6 j and its copy in t at j + 35 i; for (1, 2) that is 13 and
  // 37.
  for (int i = 0; i < p; ++i)
    for (int j = 0; j < q; ++j) t[j + q * i] = x[i + p * j];
  const rt::View2<const cf> transposed = rt::View2<const cf>(x.data(), p, q).transposed();
  const auto yt = ft::fft_mixed_2d(transposed);
  const auto yc = ft::fft_mixed_2d(ft::View_N<const cf, 2>(t.data(), {q, p}));
  // Both calls see the same values in the same logical order, so the results must agree exactly
  // and not only within a tolerance.
  EXPECT_EQ(yt.vec(), yc.vec());

  // A strided one-dimensional view: every second element.
  std::vector<cf> interleaved(2 * x.size());
  for (std::size_t k = 0; k < x.size(); ++k) interleaved[2 * k] = x[k];
  const auto ys = ft::fft_mixed_1d(rt::View1<const cf>(interleaved.data(), static_cast<int>(x.size()), 2));
  const auto y1 = ft::fft_mixed_1d(cview(x));
  EXPECT_EQ(ys.vec(), y1.vec());
  // fft_mixed_nd in place on the strided view leaves the other elements.
  rt::View1<cf> sv(interleaved.data(), static_cast<int>(x.size()), 2);
  // The data are passed as a flat view of 210 elements, and this shape list alone tells the
  // transform that they form a 6 x 35 array.
  const int shape[2] = {p, q};
  int32_t status = -1;
  ft::fft_mixed_nd(sv, rt::View1<const int>(shape, 2), std::nullopt, std::nullopt, &status);
  EXPECT_EQ(status, 0);
  for (std::size_t k = 0; k < x.size(); ++k) {
    EXPECT_EQ(interleaved[2 * k], whole.vec()[k]) << k;
    EXPECT_EQ(interleaved[2 * k + 1], cf(0.0f)) << k;
  }
}

// The transform of rank R by the direct sum in double precision.
template <int R>
std::vector<std::complex<double>> direct(const std::vector<cf>& x, const std::array<int, R>& n, double sign) {
  std::size_t total = x.size();
  std::vector<std::complex<double>> y(total);
  // Splits a flat index into one index per axis, first axis fastest. With extents 3, 2, 1, 5 the
  // index 10 gives 1, 1, 0, 1, since 1 + 3 x 1 + 6 x 0 + 6 x 1 = 10.
  auto digits = [&](std::size_t k) {
    std::array<int, R> d{};
    for (int i = 0; i < R; ++i) {
      d[i] = static_cast<int>(k % static_cast<std::size_t>(n[i]));
      k /= static_cast<std::size_t>(n[i]);
    }
    return d;
  };
  // The work grows with the square of the element count, which is why the shapes used with this
  // sum stay small, at 48 elements or fewer.
  for (std::size_t k = 0; k < total; ++k) {
    const auto dk = digits(k);
    std::complex<double> s = 0;
    for (std::size_t j = 0; j < total; ++j) {
      const auto dj = digits(j);
      double phase = 0;
      for (int i = 0; i < R; ++i) phase += static_cast<double>(dj[i]) * dk[i] / n[i];
      s += std::complex<double>(x[j]) * std::polar(1.0, sign * 2.0 * M_PI * phase);
    }
    // Same 1/sqrt(total) scale as the transform under test, for either sign.
    y[k] = s / std::sqrt(static_cast<double>(total));
  }
  return y;
}

// R has to be written out at each call, because it cannot be deduced from a braced list of
// extents. The transform is passed in as a callable so that one body serves the separately named
// functions of each rank.
template <int R, class F>
void expect_rank(const std::array<int, R>& n, F transform) {
  std::size_t total = 1;
  for (int e : n) total *= static_cast<std::size_t>(e);
  const std::vector<cf> x = random_data(total, 77u + R);
  for (bool inverse : {false, true}) {
    const auto y = transform(ft::View_N<const cf, R>(x.data(), n), inverse);
    // Forward uses the negative exponent and inverse the positive one.
    const auto ref = direct<R>(x, n, inverse ? 1.0 : -1.0);
    for (std::size_t k = 0; k < total; ++k)
      EXPECT_LT(std::abs(std::complex<double>(y.vec()[k]) - ref[k]), 1e-5) << "rank " << R << " element " << k;
  }
}

TEST(FftMixed, RanksFourToSevenEqualTheDirectSum) {
  // Each shape contains at least one axis of length 1, so an axis with nothing to transform is met
  // between or beside real ones.
  expect_rank<4>({3, 2, 1, 5}, [](auto a, bool inv) { return ft::fft_mixed_4d(a, std::nullopt, inv); });
  expect_rank<5>({2, 3, 2, 1, 2}, [](auto a, bool inv) { return ft::fft_mixed_5d(a, std::nullopt, inv); });
  expect_rank<6>({2, 1, 3, 2, 1, 2}, [](auto a, bool inv) { return ft::fft_mixed_6d(a, std::nullopt, inv); });
  expect_rank<7>({2, 3, 1, 2, 1, 2, 2}, [](auto a, bool inv) { return ft::fft_mixed_7d(a, std::nullopt, inv); });
}

// A work array that cannot be had: the hook makes allocation `which` fail.
class FftMixedAllocation : public ::testing::Test {
 protected:
  // The hook receives the ordinal of the allocation and returns true to make it fail. The ordinal
  // is captured by value, since the hook is called after this function has returned.
  void fail_at(int which) {
    ft::fft_allocation_hook = [which](int k) { return k == which; };
  }
  // Hook and status are globals. Clearing them here also works when an assertion has ended the
  // test early, so a forced failure does not leak into later tests.
  void TearDown() override {
    ft::fft_allocation_hook = nullptr;
    ft::fft_status = 0;
  }
};

TEST_F(FftMixedAllocation, BeforeThePassesTheDataAreScaledAndUntransformed) {
  const std::vector<cf> x = random_data(60, 3u);
  // Ordinals 1 to 3 are requested before the first pass, so in each case the output is the input
  // times sqrt(1/60) and nothing else. Ordinal 4 belongs to the final permutation and has its own
  // test.
  for (int which : {1, 2, 3}) {
    fail_at(which);
    ft::fft_status = 0;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const rt::Array1<cf> y = ft::fft_mixed_1d(cview(x));
    // The failure is reported through the status alone; nothing may be printed on either stream.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(ft::fft_status, 0) << which;
    const float s = std::sqrt(1.0f / 60.0f);
    for (int k = 1; k <= 60; ++k) EXPECT_EQ(y(k), x[k - 1] * s) << which << " " << k;
  }
  // The next call that obtains its arrays clears the status.
  ft::fft_allocation_hook = nullptr;
  ft::fft_mixed_1d(cview(x));
  EXPECT_EQ(ft::fft_status, 0);
}

TEST_F(FftMixedAllocation, AtThePermutationTheResultsStayDigitReversed) {
  // 12 = 2 x 3 x 2: frequency k = d1 + 2 d2 + 6 d3 stands at position
  // 6 d1 + 2 d2 + d3.
  const std::vector<cf> x = random_data(12, 4u);
  // The reference has to be computed before the hook is set, or it would come out in the permuted
  // order too.
  const rt::Array1<cf> natural = ft::fft_mixed_1d(cview(x));
  fail_at(4);
  const rt::Array1<cf> y = ft::fft_mixed_1d(cview(x));
  EXPECT_NE(ft::fft_status, 0);
  // For d1 = 1, d2 = 2, d3 = 0 the frequency is 1 + 4 = 5 and the position 6 + 4 = 10, so y(11)
  // must equal natural(6). Equality is exact because the passes are the same and only the
  // reordering is left out.
  for (int d1 = 0; d1 < 2; ++d1)
    for (int d2 = 0; d2 < 3; ++d2)
      for (int d3 = 0; d3 < 2; ++d3)
        EXPECT_EQ(y(1 + 6 * d1 + 2 * d2 + d3), natural(1 + d1 + 2 * d2 + 6 * d3)) << d1 << d2 << d3;
}

TEST_F(FftMixedAllocation, TheRemainingAxesAreSkippedAndWithoutAStatusTheProgramStops) {
  const std::vector<cf> x = random_data(12, 6u);
  std::vector<cf> a = x;
  const int shape[2] = {3, 4};
  int32_t status = 0;
  fail_at(1);
  ft::fft_mixed_nd(rt::View1<cf>(a.data(), 12), rt::View1<const int>(shape, 2), std::nullopt, std::nullopt, &status);
  EXPECT_NE(status, 0);
  // The factor is that of all 12 elements, not of the first axis of 3: scaling for the whole shape
  // comes before the axes are worked through, and neither axis is transformed after the failure.
  for (int k = 0; k < 12; ++k) EXPECT_EQ(a[k], x[k] * std::sqrt(1.0f / 12.0f)) << k;

  // Without a status argument the failure ends in a program stop, which is turned into an
  // exception here so that the test can observe it. The hook set above is still active.
  rt::throw_on_stop();
  // The previous call scaled the array in place, so it is loaded again.
  a = x;
  EXPECT_THROW(ft::fft_mixed_nd(rt::View1<cf>(a.data(), 12), rt::View1<const int>(shape, 2)), rt::ProgramStopped);
  rt::set_stop_handler(nullptr);
}

}  // namespace
