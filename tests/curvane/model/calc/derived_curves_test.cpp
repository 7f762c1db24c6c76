// The curves derived from the pattern on screen: the smoothing against a
// numpy convolution of its weights, the Fourier filtering against numpy's
// rfft / irfft with the filter's factors, the derivative against scipy's
// cubic spline with the end chords' slopes; the counts and windows the
// dialogs give, the comments, and the refusals.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "curvane/model/calc/derived_curves.h"
#include "tests/curvane/model/calc/calc_fixture.h"

namespace {

using namespace curvane;

// Runs the smoothing, Fourier filtering and derivative commands with a scripted number dialog and
// compares the curve each adds as pattern 2 with a numpy or scipy calculation. A test loads
// pattern 1, sets the number to be typed, calls the command and then reads Y(j, 2), the curve
// count sup, the title and sup_comment. The Python input is taken from pattern 1 after the command
// has run, so the comparisons also rely on the command leaving its source as it was.
class DerivedCurves : public CalcTest {
 protected:
  // The number the scripted dialog offers; set it before calling a command.
  int typed = 0;
  // False plays a cancelled dialog: click_on_ok turns false and the command's value stays
  // untouched.
  bool accept = true;
  // Prompts in the order the commands raised them, accumulated over a whole test.
  std::vector<std::string> asked;

  void SetUp() override {
    CalcTest::SetUp();
    calculation_hooks.dialog_box_enter_integer = [this](std::string_view what, int& value) {
      asked.emplace_back(what);
      click_on_ok = accept;
      // Caps only from above: a typed 200 becomes 100 iterations, while 0 and -2 pass through
      // unchanged. Other prompts share the cap of 1000.
      if (accept) value = std::min(typed, what == "iterations" ? 100 : 1000);
    };
  }
  // Largest absolute ordinate over from..to, both ends included, or 0 for an empty range. It gives
  // the scale for an absolute tolerance.
  float peak_of(int curve, int from, int to) const {
    float m = 0;
    for (int j = from; j <= to; ++j) m = std::max(m, std::fabs(Y(j, curve)));
    return m;
  }
};

// One pass replaces a point by its six neighbours weighted 1, 5, 10, 10, 5, 1 over 32; the point
// itself has weight 0. Near an end only the neighbours that exist count, and the divisor is the
// sum of their weights: 10+5+1 = 16 for the first point, 26 for the second, 31 for the third,
// mirrored at the far end.
TEST_F(DerivedCurves, SmoothingEqualsTheWeightedMeansOfNumpy) {
  load_patterns(1, CalcTest::grid(20.0f, 0.02f, 2500));
  // The pattern is loaded once for the three rounds, so a later round that smoothed the previous
  // result instead of pattern 1 would fail.
  for (const int passes : {1, 3, 20}) {
    typed = passes;
    calcul_smoothing();
    // The script rounds to float32 after every pass, so that rounding builds up over 20 passes
    // much as it does in single precision.
    const auto r = klvr_test::run_python_code(
        "import sys, numpy as np\n"
        "y = np.array(sys.stdin.read().split(), np.float32); n = len(y)\n"
        "w = np.array([1, 5, 10, 0, 10, 5, 1], np.float32)\n"
        "for _ in range(int(sys.argv[1])):\n"
        "    s = np.convolve(y, w, 'same') / np.float32(32)\n"
        "    for i, (lo, hi, tot) in enumerate(((1, 4, 16), (0, 5, 26), (0, 6, 31))):\n"
        "        ww = w[3 - i + lo:3 - i + hi]\n"
        "        s[i] = (ww * y[lo:hi]).sum() / tot\n"
        "        s[n - 1 - i] = (ww[::-1] * y[n - hi:n - lo]).sum() / tot\n"
        "    y = s.astype(np.float32)\n"
        "print(' '.join(repr(float(v)) for v in y))\n",
        {std::to_string(passes)}, column_line(1, true));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<double> want = numbers_of(r.out);
    ASSERT_EQ(nombre_de_points(2), 2500);
    ASSERT_EQ(want.size(), 2500u);
    // The bound is relative to the expected value, so this comparison needs positive intensities.
    for (int j = 1; j <= 2500; ++j)
      ASSERT_NEAR(Y(j, 2), want[static_cast<std::size_t>(j - 1)], 2e-6 * want[static_cast<std::size_t>(j - 1)])
          << passes << " passes, point " << j;
    EXPECT_EQ(X(2500, 2), X(2500, 1));
    // The count is written two characters wide: " 1" and " 3", but "20" without padding.
    EXPECT_EQ(sup_comment, "! pattern_1 smoothed_curve with " + std::string(passes < 10 ? " " : "") +
                               std::to_string(passes) + " iterations:");
  }
  EXPECT_EQ(data_file(2).title, "smoothed_curve");
  EXPECT_EQ(asked.front(), "iterations");
}

TEST_F(DerivedCurves, SmoothingCounts) {
  load_patterns(1, CalcTest::grid(20.0f, 0.02f, 50));
  for (int j = 1; j <= 50; ++j) Y(j, 1) = 7.0f;
  typed = 200;
  calcul_smoothing();
  EXPECT_EQ(nb_iter, 100);
  // 100 does not fit the two-character field, which is then filled with asterisks as a Fortran
  // integer edit descriptor does.
  EXPECT_EQ(sup_comment, "! pattern_1 smoothed_curve with ** iterations:");
  // A constant survives 100 passes only if the divisors at the ends match the weights really used
  // there; dividing by 32 throughout would pull the ends down.
  for (int j = 1; j <= 50; ++j) ASSERT_NEAR(Y(j, 2), 7.0f, 1e-5f) << "a constant stays, point " << j;

  // Varied intensities are needed again, since on a constant pattern a copy and a smoothed curve
  // look the same.
  load_pattern(1, CalcTest::grid(20.0f, 0.02f, 50));
  typed = -2;
  calcul_smoothing();
  for (int j = 1; j <= 50; ++j) ASSERT_EQ(Y(j, 2), Y(j, 1)) << "a negative count copies";

  // With sup back at 0, a curve made by either the zero count or the cancelled dialog would show.
  sup = 0;
  typed = 0;
  calcul_smoothing();
  EXPECT_EQ(sup, 0) << "a count of 0 makes nothing";
  accept = false;
  typed = 5;
  calcul_smoothing();
  EXPECT_EQ(sup, 0);
  EXPECT_FALSE(click_on_ok);
}

// The transform length L is half the first power of two reaching 2p + 2w. For 3000 points and a
// window of 40 that is 6080, giving 8192 and L = 4096. Harmonic k is scaled by 1 - (wk / 2L)^2,
// floored at 0, so with this window everything from k = 205 up vanishes. The last harmonic has its
// own factor, 1 - w^2/4.
TEST_F(DerivedCurves, FourierFilteringEqualsNumpyRfft) {
  for (const int window : {1, 10, 40}) {
    load_patterns(1, CalcTest::grid(20.0f, 0.02f, 3000));
    typed = window;
    calcul_fourier_filtering();
    const auto r = klvr_test::run_python_code(
        "import sys, numpy as np\n"
        "w = float(sys.argv[1])\n"
        "y = np.array(sys.stdin.read().split(), float); p = len(y)\n"
        "m = 2\n"
        "while m < round(2 * p + 2 * w): m *= 2\n"
        "L = m // 2\n"
        "F = np.fft.rfft(y, L)\n"
        "k = np.arange(len(F))\n"
        "H = np.maximum(0.0, 1 - (w * k / (2 * L)) ** 2)\n"
        "H[-1] = max(0.0, 1 - w * w / 4)\n"
        "print(' '.join(repr(float(v)) for v in np.fft.irfft(F * H, L)[:p]))\n",
        {std::to_string(window)}, column_line(1, true));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<double> want = numbers_of(r.out);
    ASSERT_EQ(sup, 1);
    ASSERT_EQ(nombre_de_points(2), 3000);
    // Rounding in a transform spreads over the whole curve, so the tolerance follows the highest
    // point and not the local value.
    const float top = peak_of(1, 1, 3000);
    for (int j = 1; j <= 3000; ++j)
      ASSERT_NEAR(Y(j, 2), want[static_cast<std::size_t>(j - 1)], 1e-4 * top) << "window " << window << " point " << j;
  }
  EXPECT_EQ(data_file(2).title, "Fourier_smoothed_curve");
  EXPECT_EQ(sup_comment, "! pattern_1 smoothed_curve with a window of 40 points");
}

// Guards the overall scale of the forward and inverse transforms. The peak is 1000 high with a
// sigma of 30 points, so its spectrum is narrow and a window of 4 barely changes it; 1 % of the
// height is allowed. The outer 200 points are left out.
TEST_F(DerivedCurves, FilteredGaussianKeepsItsHeight) {
  load_patterns(1, CalcTest::grid(0.0f, 1.0f, 2000));
  for (int j = 1; j <= 2000; ++j) Y(j, 1) = 1000.0f * std::exp(-0.5f * std::pow((j - 1000.0f) / 30.0f, 2.0f));
  typed = 4;
  calcul_fourier_filtering();
  ASSERT_EQ(sup, 1);
  for (int j = 200; j <= 1800; ++j) ASSERT_NEAR(Y(j, 2), Y(j, 1), 10.0f) << "point " << j;
}

TEST_F(DerivedCurves, FilteringTooLongAPaddingMakesNoCurve) {
  load_patterns(1, CalcTest::grid(0.0f, 1.0f, 1000));
  // 2 * 1000 + 2 * 25 = 2050 just passes 2048, so the length doubles to 4096, above the limit of
  // 4000. A window of 24 gives exactly 2048 and is accepted.
  typed = 25;
  calcul_fourier_filtering();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, " M is too big! ....m =   4096  Maximun:   4000");
  EXPECT_EQ(sup, 0);
  typed = 24;
  boxes.clear();
  calcul_fourier_filtering();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(sup, 1);
  EXPECT_EQ(asked.back(), "points in window");
}

TEST_F(DerivedCurves, DerivativeEqualsScipySplineDifferences) {
  // One point of the derivative per point of the pattern, each from the one
  // spline through all the points (the last over the last interval's width),
  // on a smooth pattern and on a few uneven points whose last interval the
  // spline of all the points and a spline of all but the last differ on.
  std::vector<std::pair<std::vector<float>, std::vector<float>>> cases;
  {
    std::vector<float> x, y;
    for (int j = 0; j < 3000; ++j) x.push_back(20.0f + 0.02f * static_cast<float>(j));
    // An empty ordinate list tells the loop to keep the intensities that load_patterns supplies.
    cases.emplace_back(x, y);
  }
  cases.push_back({{1.0f, 2.0f, 3.5f, 4.0f, 6.0f, 7.0f, 9.0f}, {10.0f, 40.0f, 15.0f, 300.0f, 20.0f, 500.0f, 30.0f}});
  for (auto& [xs, ys] : cases) {
    const int n = static_cast<int>(xs.size());
    if (ys.empty()) {
      load_patterns(1, CalcTest::grid(20.0f, 0.02f, n));
    } else {
      load_patterns(1, xs);
      for (int j = 1; j <= n; ++j) Y(j, 1) = ys[static_cast<std::size_t>(j - 1)];
    }
    calcul_derivative();
    // Each derivative is (S(x + h/2) - S(x - h/2)) / h, with h the interval to the next point. For
    // the uneven points, x = 2 has h = 1.5 and uses S(2.75) and S(1.25). The first and last points
    // reach half an interval outside the data, where the end pieces of the spline are extended.
    const auto r = klvr_test::run_python_code(
        "import sys, numpy as np\n"
        "from scipy.interpolate import CubicSpline\n"
        "x, y = (np.array(l.split(), float) for l in sys.stdin.read().splitlines())\n"
        "s1 = (y[1]-y[0])/(x[1]-x[0]); sn = (y[-1]-y[-2])/(x[-1]-x[-2])\n"
        "S = CubicSpline(x, y, bc_type=((1, s1), (1, sn)))\n"
        // The points of evaluation as single precision places them.
        "f = np.float32; xf = x.astype(f)\n"
        "h = np.append(xf[1:] - xf[:-1], xf[-1] - xf[-2]).astype(f)\n"
        "hi = (xf + h / f(2)).astype(f); lo = (xf - h / f(2)).astype(f)\n"
        "print(' '.join(repr(float(v)) for v in (S(hi.astype(float)) - S(lo.astype(float))) / h.astype(float)))\n",
        {}, column_line(1, false) + column_line(1, true));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<double> want = numbers_of(r.out);
    ASSERT_EQ(sup, 1);
    ASSERT_EQ(nombre_de_points(2), n);
    ASSERT_EQ(want.size(), static_cast<std::size_t>(n));
    // A derivative crosses zero, where a relative bound would shrink to nothing, so the largest
    // magnitude sets the tolerance.
    double top = 0;
    for (const double w : want) top = std::max(top, std::fabs(w));
    for (int j = 1; j <= n; ++j) {
      ASSERT_NEAR(Y(j, 2), want[static_cast<std::size_t>(j - 1)], 1e-4 * top) << n << " points, point " << j;
      EXPECT_EQ(X(j, 2), X(j, 1));
    }
    EXPECT_EQ(data_file(2).title, "derivative_curve");
    EXPECT_EQ(sup_comment, "! pattern_1 derivative_curve");
  }
}

TEST_F(DerivedCurves, FewerThanSixPointsNameTheCurve) {
  // A valid entry, so that the refusal can come only from the five points, one short of the
  // minimum.
  typed = 3;
  for (void (*run)() : {calcul_smoothing, calcul_fourier_filtering, calcul_derivative}) {
    load_patterns(1, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f});
    // Both records are cleared for each command, otherwise an earlier refusal would be counted
    // again.
    sup = 0;
    boxes.clear();
    run();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, " ! pattern_1: at least 6 points are needed !");
    EXPECT_EQ(sup, 0);
  }
}

}  // namespace
