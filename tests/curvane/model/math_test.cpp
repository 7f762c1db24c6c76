// The numerical helpers against independent libraries: the spline against
// scipy's cubic spline with the same end slopes (the end secants), the
// filter against a numpy convolution of its weights, the sort against
// numpy's stable argsort; and the tables too short for a routine.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/shell/curvane_math.h"
#include "tests/support/oracle.h"

namespace {

using namespace curvane;

// Checks the spline, smoothing and sort routines on small tables worked out by hand and on random
// ones against Python references. The random tables come from fixed seeds, so a run can be
// repeated. line_of writes a table for the script's input and numbers_of reads the printed answer
// into a vector; that vector starts at 0 while Array1 starts at 1, hence the shifts by one. Status
// and size are asserted before the answer is indexed. For splines, derivee_seconde must run first,
// since splint and derivee_premiere take its result.
std::vector<double> numbers_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> v;
  double d = 0;
  while (in >> d) v.push_back(d);
  return v;
}

// Nine significant digits are enough to restore a float exactly. The newline after the last value
// lets a script split several tables by line; an empty table gives an empty text without one.
std::string line_of(const rt::Array1<float>& a) {
  std::ostringstream s;
  s.precision(9);
  for (int i = 1; i <= a.size(); ++i) s << a(i) << (i < a.size() ? " " : "\n");
  return s.str();
}

TEST(CurvaneMath, SplineMatchesScipyWithTheEndSecantSlopes) {
  std::mt19937 gen(118);
  // The smallest gap of 0.05 keeps x strictly rising and its intervals far wider than the 1e-6
  // that splint refuses.
  std::uniform_real_distribution<float> gap(0.05f, 1.5f), value(-50.0f, 200.0f);
  for (int trial = 0; trial < 5; ++trial) {
    const int n = 6 + 7 * trial;
    rt::Array1<float> x(n), y(n), y2(n), u(60);
    float at = 10.0f;
    for (int i = 1; i <= n; ++i) {
      at += gap(gen);
      x(i) = at;
      y(i) = value(gen);
    }
    // Drawn between the first and last knot, so that only interpolation is compared, not
    // extrapolation.
    std::uniform_real_distribution<float> inside(x(1), x(n));
    for (int k = 1; k <= u.size(); ++k) u(k) = inside(gen);
    ASSERT_TRUE(derivee_seconde(x, y, n, y2));
    // The pairs in bc_type fix the first derivative at both ends to the end secants. The script
    // prints the 60 values at u first and then one slope for each knot, so n = 6 gives 66 numbers.
    const auto r = klvr_test::run_python_code(
        "import sys, numpy as np\n"
        "from scipy.interpolate import CubicSpline\n"
        "x, y, u = (np.array(l.split(), float) for l in sys.stdin.read().splitlines())\n"
        "s1 = (y[1]-y[0])/(x[1]-x[0]); sn = (y[-1]-y[-2])/(x[-1]-x[-2])\n"
        "cs = CubicSpline(x, y, bc_type=((1, s1), (1, sn)))\n"
        "print(' '.join(repr(v) for v in cs(u)))\n"
        "print(' '.join(repr(v) for v in cs(x, 1)))\n",
        {}, line_of(x) + line_of(y) + line_of(u));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<double> all = numbers_of(r.out);
    ASSERT_EQ(all.size(), static_cast<std::size_t>(u.size() + n));
    float scale = 0.0f;
    // The ordinates change sign, so a tolerance relative to the single value would vanish near 0.
    // The largest ordinate sets it instead: 200 gives 2e-3.
    for (int i = 1; i <= n; ++i) scale = std::max(scale, std::fabs(y(i)));
    for (int k = 1; k <= u.size(); ++k) {
      const auto s = splint(x, y, n, y2, u(k));
      ASSERT_TRUE(s.has_value());
      EXPECT_NEAR(*s, all[static_cast<std::size_t>(k - 1)], 1e-5 * scale) << "n " << n << " u " << u(k);
    }
  }
}

TEST(CurvaneMath, SplineThroughItsKnotsAndOnAStraightLine) {
  // The points lie on y = 2x + 1 with uneven spacing, so the second derivatives must be 0 and the
  // slopes 2.
  rt::Array1<float> x{1.0f, 2.0f, 4.0f}, y{3.0f, 5.0f, 9.0f}, y2(3);
  ASSERT_TRUE(derivee_seconde(x, y, 3, y2));
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(y2(i), 0.0f, 1e-6f) << "a straight line bends nowhere";
  rt::Array1<float> dy(3);
  ASSERT_TRUE(derivee_premiere(x, y, 3, y2, dy));
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(dy(i), 2.0f, 1e-5f);
  rt::Array1<float> cx{0.0f, 1.0f, 2.5f, 3.0f}, cy{1.0f, -2.0f, 7.0f, 4.0f}, c2(4);
  derivee_seconde(cx, cy, 4, c2);
  for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(*splint(cx, cy, 4, c2, cx(k)), cy(k));
  // This call takes the plain table, with no second derivatives from the caller.
  EXPECT_FLOAT_EQ(*interpolation_cubic_spline(cx, cy, 4, 2.5f), 7.0f);
}

TEST(CurvaneMath, TablesTooShortOrIntervalsTooNarrowGiveNoValue) {
  // The 9 in y2 is a marker that shows whether a refused call still wrote its output.
  rt::Array1<float> x{1.0f}, y{2.0f}, y2{9.0f}, dy{9.0f};
  EXPECT_FALSE(derivee_seconde(x, y, 1, y2));
  EXPECT_EQ(y2(1), 9.0f) << "left as it was";
  EXPECT_FALSE(splint(x, y, 1, y2, 1.0f).has_value());
  EXPECT_FALSE(derivee_premiere(x, y, 1, y2, dy));
  // Five points are refused and stay unchanged; the runs below start at six, which is accepted.
  rt::Array1<float> five{1, 2, 3, 4, 5};
  EXPECT_FALSE(smoothing_proc(five, 5, 1));
  EXPECT_EQ(five(3), 3.0f);
  // The second value is the next float above 1, about 1.2e-7 away: the interval is not zero, yet
  // it is below the limit.
  rt::Array1<float> ex{1.0f, 1.0000001f}, ey{0.0f, 1.0f}, e2(2);
  derivee_seconde(ex, ey, 2, e2);
  EXPECT_FALSE(splint(ex, ey, 2, e2, 1.0f).has_value()) << "an interval not wider than 1e-6";
}

TEST(CurvaneMath, SmoothingMatchesTheConvolutionOfItsWeights) {
  rt::Array1<float> spike(15);
  // The weights 1, 5, 10, 0, 10, 5, 1 add up to 32, so a spike of 32 leaves the weights
  // themselves. The middle one is 0: a point does not count in its own average.
  spike(8) = 32.0f;
  ASSERT_TRUE(smoothing_proc(spike, 15, 1));
  const float expected[] = {0, 0, 0, 0, 1, 5, 10, 0, 10, 5, 1, 0, 0, 0, 0};
  for (int i = 1; i <= 15; ++i) EXPECT_FLOAT_EQ(spike(i), expected[i - 1]) << i;
  rt::Array1<float> flat(8, 7.5f);
  // A constant table stays constant up to its ends only if the cut weights are divided by their
  // own sum.
  smoothing_proc(flat, 8, 3);
  for (int i = 1; i <= 8; ++i) EXPECT_FLOAT_EQ(flat(i), 7.5f);

  std::mt19937 gen(27);
  std::uniform_real_distribution<float> counts(0.0f, 5000.0f);
  for (const int n : {6, 7, 40}) {
    rt::Array1<float> y(n);
    for (int i = 1; i <= n; ++i) y(i) = counts(gen);
    // Taken before the call, because smoothing_proc overwrites y.
    const std::string input = line_of(y);
    ASSERT_TRUE(smoothing_proc(y, n, 2));
    // The weights as a kernel; near the ends the kernel is cut to the
    // points that exist and divided by the sum of what is left.
    const auto r = klvr_test::run_python_code(
        "import sys, numpy as np\n"
        "y = np.array(sys.stdin.read().split(), float)\n"
        "w = np.array([1, 5, 10, 0, 10, 5, 1], float)\n"
        "for _ in range(2):\n"
        "    num = np.convolve(y, w)[3:3 + len(y)]\n"
        "    den = np.convolve(np.ones_like(y), w)[3:3 + len(y)]\n"
        "    y = num / den\n"
        "print(' '.join(repr(v) for v in y))\n",
        {}, input);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<double> ref = numbers_of(r.out);
    ASSERT_EQ(ref.size(), static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) EXPECT_NEAR(y(i), ref[static_cast<std::size_t>(i - 1)], 2e-6 * 5000) << n << " " << i;
  }
}

TEST(CurvaneMath, SortCarriesItsCompanionsAsAStableArgsort) {
  rt::Array1<float> a{3.0f, 1.0f, 2.0f}, b{30.0f, 10.0f, 20.0f};
  classement_par_ordre_croissant(a, b, 3);
  EXPECT_EQ(a(1), 1.0f);
  EXPECT_EQ(a(3), 3.0f);
  EXPECT_EQ(b(1), 10.0f);
  EXPECT_EQ(b(2), 20.0f);

  std::mt19937 gen(160);
  std::uniform_int_distribution<int> key(0, 25);  // many equal keys
  const int n = 300;
  rt::Array1<float> k(n), idx(n);
  rt::Array1<std::string> names(n);
  rt::Array1<int> c(n), d(n);
  for (int i = 1; i <= n; ++i) {
    k(i) = static_cast<float>(key(gen)) * 0.5f;
    // Holds the position counted from 0, as argsort does, so after the sort idx can be compared
    // with its answer directly.
    idx(i) = static_cast<float>(i - 1);
    names(i) = "peak " + std::to_string(i);
    c(i) = i;
    d(i) = -i;
  }
  const auto r = klvr_test::run_python_code(
      "import sys, numpy as np\n"
      "k = np.array(sys.stdin.read().split(), float)\n"
      "print(' '.join(str(i) for i in np.argsort(k, kind='stable')))\n",
      {}, line_of(k));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<double> order = numbers_of(r.out);
  ASSERT_EQ(order.size(), static_cast<std::size_t>(n));
  // All five arrays must move together. With 26 possible keys for 300 entries there must be ties,
  // and their order shows whether the sort is stable.
  classement_par_ordre_croissant(k, idx, n, rt::View1<std::string>(names), rt::View1<int>(c), rt::View1<int>(d));
  for (int i = 1; i <= n; ++i) {
    // Turns the position from numpy into a row counted from 1: 0 means the first row, which held
    // "peak 1".
    const int from = static_cast<int>(order[static_cast<std::size_t>(i - 1)]) + 1;
    EXPECT_EQ(idx(i), static_cast<float>(from - 1)) << i;
    EXPECT_EQ(names(i), "peak " + std::to_string(from));
    EXPECT_EQ(c(i), from);
    EXPECT_EQ(d(i), -from);
  }
}

}  // namespace
