// The smoothing filters against independent oracles: scipy's
// Savitzky-Golay filter, numpy's discrete Fourier transform and a numpy
// model of the low-pass smoothing (tests/curvix/screens/calc/oracles/smoothing.py),
// on noisy pseudo-Voigt patterns; and the small cases worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "library/profile_fit/smoothing_filters.h"
#include "platform/runtime/array.h"
#include "tests/support/oracle.h"

namespace {

// The view does not own the values: a filter called through it changes v in place, so v must
// outlive the view and must not be resized meanwhile.
rt::View1<float> view_of(std::vector<float>& v) { return rt::View1<float>(v.data(), static_cast<int>(v.size())); }

// A pattern of n points: three pseudo-Voigt peaks on a sloping background
// with Gaussian noise, the same for a given seed.
std::vector<float> noisy_pattern(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> noise(0.0, 4.0);
  std::vector<float> y(static_cast<std::size_t>(n));
  const double centres[] = {0.23, 0.5, 0.81}, heights[] = {400.0, 1000.0, 250.0};
  for (int i = 0; i < n; ++i) {
    // The lower limit of 1 on the divisor keeps a single point from dividing by zero; it gets t =
    // 0. With n = 9 the step in t is 0.125, so only i = 4 falls on a peak centre.
    const double t = static_cast<double>(i) / std::max(1, n - 1);
    double v = 50.0 + 20.0 * t;
    for (int p = 0; p < 3; ++p) {
      // h is the full width at half maximum of both shapes: at d = 0.5 the Gaussian is exp(-ln 2)
      // = 0.5 and the Lorentzian 1 / (1 + 1) = 0.5.
      const double h = 0.02, d = (t - centres[p]) / h;
      const double gauss = std::exp(-4.0 * std::log(2.0) * d * d), lorentz = 1.0 / (1.0 + 4.0 * d * d);
      v += heights[p] * (0.6 * gauss + 0.4 * lorentz);
    }
    // The generator fixes the noise only within one standard library, since normal_distribution
    // may be implemented differently elsewhere. The comparisons don't depend on that: the oracle
    // is fed the very values made here.
    y[static_cast<std::size_t>(i)] = static_cast<float>(v + noise(gen));
  }
  return y;
}

// Sends head as the first line and one value per line to the script, then reads back all the
// numbers it prints. What they mean depends on the command in head, so each caller knows its own
// layout.
std::vector<double> oracle(const std::string& head, const std::vector<float>& values) {
  std::ostringstream in;
  // Nine significant digits are enough for a float to survive the trip through text, so the script
  // works on the same input as the filter.
  in.precision(9);
  in << head << '\n';
  for (float v : values) in << v << '\n';
  const klvr_test::ProcessResult r = klvr_test::run_python("tests/curvix/screens/calc/oracles/smoothing.py", {}, in.str());
  // An ASSERT cannot be used in a function that returns a value, so a failed script is noted here
  // and the run goes on. Callers must check the size of the result before indexing it.
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  std::vector<double> got;
  for (double v; out >> v;) got.push_back(v);
  return got;
}

double max_abs(const std::vector<float>& v) {
  double m = 0.0;
  for (float x : v) m = std::max(m, static_cast<double>(std::fabs(x)));
  return m;
}

TEST(CurvixSmoothing, SavitzkyGolayAgainstScipy) {
  for (int n : {9, 10, 57, 1000, 10000}) {
    std::vector<float> y = noisy_pattern(n, 11u + static_cast<unsigned>(n));
    // The filter overwrites its input, so the copy is what goes to the oracle and what the end
    // points are compared with.
    const std::vector<float> raw = y;
    const std::vector<double> want = oracle("savgol " + std::to_string(n), raw);
    ASSERT_EQ(static_cast<int>(want.size()), n);
    klvr_profile_fit::SavGol5_Smooth(view_of(y));
    const double tol = 1e-6 * max_abs(raw);
    for (int i = 3; i <= n - 2; ++i)
      ASSERT_NEAR(y[static_cast<std::size_t>(i - 1)], want[static_cast<std::size_t>(i - 1)], tol)
          << "n " << n << " point " << i;
    // The window reaches two points to each side, so the first two and last two points cannot be
    // smoothed. They must stay bit for bit as they were, whatever the oracle gives there.
    for (int i : {1, 2, n - 1, n}) EXPECT_EQ(y[static_cast<std::size_t>(i - 1)], raw[static_cast<std::size_t>(i - 1)]);
  }
}

TEST(CurvixSmoothing, SavitzkyGolaySmallCases) {
  std::vector<float> spike{0, 0, 0, 0, 35, 0, 0, 0, 0};
  klvr_profile_fit::SavGol5_Smooth(view_of(spike));
  // The weights are (-3, 12, 17, 12, -3) / 35, so a spike of 35 shows them directly as whole
  // numbers, and exact comparison is possible.
  EXPECT_EQ(spike, (std::vector<float>{0, 0, -3, 12, 17, 12, -3, 0, 0}));
  // These weights reproduce any cubic. At the third point: (-3 + 96 + 459 + 768 - 375) / 35 = 945
  // / 35 = 27.
  std::vector<float> cubic{1, 8, 27, 64, 125, 216, 343};
  klvr_profile_fit::SavGol5_Smooth(view_of(cubic));
  EXPECT_EQ(cubic, (std::vector<float>{1, 8, 27, 64, 125, 216, 343}));
  // Below five points no point has two neighbours on each side, so nothing may change.
  for (int n = 1; n <= 4; ++n) {
    std::vector<float> few(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) few[static_cast<std::size_t>(i)] = static_cast<float>(7 * i * i - 3);
    const std::vector<float> before = few;
    klvr_profile_fit::SavGol5_Smooth(view_of(few));
    EXPECT_EQ(few, before) << n << " points";
  }
  // Five points: only the middle one moves.
  std::vector<float> five{0, 0, 35, 0, 0};
  klvr_profile_fit::SavGol5_Smooth(view_of(five));
  EXPECT_EQ(five, (std::vector<float>{0, 0, 17, 0, 0}));
  std::vector<float> zeros(40, 0.0f);
  klvr_profile_fit::SavGol5_Smooth(view_of(zeros));
  EXPECT_EQ(zeros, std::vector<float>(40, 0.0f));
}

// A field of a larger record array: every third value, the others kept.
TEST(CurvixSmoothing, FiltersWorkThroughStridedViews) {
  std::vector<float> rec(27, -1.0f);
  for (int i = 0; i < 9; ++i) rec[static_cast<std::size_t>(3 * i)] = i == 4 ? 35.0f : 0.0f;
  // Nine values at a stride of 3 are the elements 0, 3, ... 24, with the spike at element 12. A
  // filter that ignored the stride would mix in the -1 markers.
  klvr_profile_fit::SavGol5_Smooth(rt::View1<float>(rec.data(), 9, 3));
  const float want[] = {0, 0, -3, 12, 17, 12, -3, 0, 0};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(rec[static_cast<std::size_t>(3 * i)], want[i]);
    EXPECT_EQ(rec[static_cast<std::size_t>(3 * i + 1)], -1.0f);
  }
  std::vector<float> y = noisy_pattern(50, 3u), wide(150, -1.0f);
  for (int i = 0; i < 50; ++i) wide[static_cast<std::size_t>(3 * i)] = y[static_cast<std::size_t>(i)];
  klvr_profile_fit::Fourier_Smooth(view_of(y), 50, 5.0f);
  klvr_profile_fit::Fourier_Smooth(rt::View1<float>(wide.data(), 50, 3), 50, 5.0f);
  for (int i = 0; i < 50; ++i) {
    // Exact equality is meant: the stride changes where values are stored, not the arithmetic done
    // on them.
    EXPECT_EQ(wide[static_cast<std::size_t>(3 * i)], y[static_cast<std::size_t>(i)]);
    EXPECT_EQ(wide[static_cast<std::size_t>(3 * i + 2)], -1.0f);
  }
}

TEST(CurvixSmoothing, RealTransformAgainstNumpy) {
  for (int n : {2, 4, 8, 32, 1024}) {
    std::vector<float> x = noisy_pattern(n, 5u + static_cast<unsigned>(n));
    const std::vector<float> raw = x;
    const std::vector<double> f = oracle("fft " + std::to_string(n), raw);
    // The oracle prints all n complex terms as pairs of real and imaginary part, whereas the
    // packed real transform fits into n floats.
    ASSERT_EQ(static_cast<int>(f.size()), 2 * n);
    klvr_profile_fit::Real_FFT(view_of(x), n, 1);
    double scale = 0.0;
    for (double v : f) scale = std::max(scale, std::fabs(v));
    const double tol = 1e-6 * scale;
    auto re = [&](int k) { return f[static_cast<std::size_t>(2 * k)]; };
    auto im = [&](int k) { return f[static_cast<std::size_t>(2 * k + 1)]; };
    EXPECT_NEAR(x[0], re(0), tol) << n;
    // Terms 0 and n/2 of a real input have no imaginary part, so the second slot holds term n/2.
    // For n = 8 the slots 2 to 7 hold terms 1 to 3; for n = 2 there are no further terms.
    EXPECT_NEAR(x[1], re(n / 2), tol) << n;
    // The sign of the exponent is +: the conjugate of numpy's terms.
    for (int k = 1; k < n / 2; ++k) {
      ASSERT_NEAR(x[static_cast<std::size_t>(2 * k)], re(k), tol) << n << " term " << k;
      ASSERT_NEAR(x[static_cast<std::size_t>(2 * k + 1)], -im(k), tol) << n << " term " << k;
    }
    // Neither direction divides by the length, so going there and back multiplies the values by
    // n/2, 512 for n = 1024. A caller has to take that factor out.
    klvr_profile_fit::Real_FFT(view_of(x), n, -1);
    for (int i = 0; i < n; ++i)
      ASSERT_NEAR(x[static_cast<std::size_t>(i)], 0.5 * n * raw[static_cast<std::size_t>(i)], 1e-6 * 0.5 * n * max_abs(raw))
          << n << " value " << i;
  }
}

TEST(CurvixSmoothing, ComplexTransformSignsAndNoScaling) {
  // One complex value at index 1 of 4: the transform is exp(isign 2 pi i k / 4).
  for (int isign : {1, -1}) {
    std::vector<float> d{0, 0, 1, 0, 0, 0, 0, 0};
    klvr_profile_fit::Complex_FFT(view_of(d), 4, isign);
    // Real and imaginary parts alternate. For isign = 1 the four terms are 1, i, -1, -i; for isign
    // = -1 the second and fourth change sign.
    const float want[] = {1, 0, 0, static_cast<float>(isign), -1, 0, 0, static_cast<float>(-isign)};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(d[static_cast<std::size_t>(i)], want[i], 1e-6) << isign << " " << i;
  }
}

TEST(CurvixSmoothing, FourierAgainstNumpyModel) {
  struct Case {
    int n;
    float pts;
  };
  for (const Case c : {Case{3, 1}, Case{9, 2}, Case{20, 5}, Case{101, 1}, Case{1000, 5}, Case{1000, 37}, Case{10000, 250}}) {
    std::vector<float> y = noisy_pattern(c.n, 21u + static_cast<unsigned>(c.n));
    const std::vector<float> raw = y;
    std::ostringstream head;
    head << "lowpass " << c.n << ' ' << c.pts;
    const std::vector<double> want = oracle(head.str(), raw);
    ASSERT_EQ(static_cast<int>(want.size()), c.n + 1);
    // The first number from the oracle is the padded length and the smoothed values follow, which
    // is why point i is compared with want[i] and not want[i - 1].
    EXPECT_EQ(klvr_profile_fit::fourier_padded_size(c.n, c.pts), static_cast<int>(want[0]));
    klvr_profile_fit::Fourier_Smooth(view_of(y), c.n, c.pts);
    const double tol = 1e-5 * max_abs(raw);
    for (int i = 1; i <= c.n; ++i)
      ASSERT_NEAR(y[static_cast<std::size_t>(i - 1)], want[static_cast<std::size_t>(i)], tol)
          << "n " << c.n << " pts " << c.pts << " point " << i;
    // Each end point takes the value of its neighbour exactly. With n = 3 all three values
    // therefore end up equal to the middle one.
    EXPECT_EQ(y[0], y[1]);
    EXPECT_EQ(y[static_cast<std::size_t>(c.n - 1)], y[static_cast<std::size_t>(c.n - 2)]);
  }
}

TEST(CurvixSmoothing, FourierSizesZerosAndShortProfiles) {
  EXPECT_EQ(klvr_profile_fit::fourier_padded_size(20, 5.0f), 64);
  EXPECT_EQ(klvr_profile_fit::fourier_padded_size(1000, 5.0f), 2048);
  EXPECT_EQ(klvr_profile_fit::fourier_padded_size(0, 0.0f), 2);
  std::vector<float> zeros(20, 0.0f);
  klvr_profile_fit::Fourier_Smooth(view_of(zeros), 20, 5.0f);
  EXPECT_EQ(zeros, std::vector<float>(20, 0.0f));
  // One and two points have no neighbour on both sides: unchanged, and
  // nothing past them is read or written.
  for (int n : {1, 2}) {
    // The view covers n values of a store of three, so a write past the end would show in the 9 or
    // the -77.
    std::vector<float> store{5.0f, 9.0f, -77.0f};
    klvr_profile_fit::Fourier_Smooth(rt::View1<float>(store.data(), n), n, 5.0f);
    EXPECT_EQ(store, (std::vector<float>{5.0f, 9.0f, -77.0f})) << n;
  }
  // Only the first n values are treated.
  std::vector<float> longer = noisy_pattern(30, 9u);
  const std::vector<float> before = longer;
  // The view spans 30 values but the count is 20: the count decides, not the length of the view.
  klvr_profile_fit::Fourier_Smooth(view_of(longer), 20, 5.0f);
  for (int i = 20; i < 30; ++i) EXPECT_EQ(longer[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)]);
}

}  // namespace
