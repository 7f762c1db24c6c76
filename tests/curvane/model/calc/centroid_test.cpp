// The centroid of the peak in the plot window: its values against numpy
// sums of the same definitions (background through the means of the end
// triples, net intensities, interpolated intensity at the centroid, raw
// intensities above the background, width from the second moment), the
// order of d spacings, the zones without a centroid, and the twelve lines.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "curvane/model/calc/centroid.h"
#include "tests/curvane/model/calc/calc_fixture.h"

namespace {

using namespace curvane;

// Compares calcul_centroide with the same sums done in numpy, then with a peak small enough to
// work out by hand, and last with zones it must refuse. Each test loads pattern 1, sets the window
// through the globals first_X and last_X, and reads the returned result. The oracle reads the same
// globals and the same pattern, so it has to run before either changes. Where the log is checked,
// take_log empties it first, so that only the lines of the call under test remain.
class Centroid : public CalcTest {
 protected:
  // numpy's xc, Ic, integrated intensity and W of the zone first_X ..
  // last_X, X rising or (d spacing) falling.
  std::vector<double> oracle() {
    // Abscissae and limits are rounded to 32-bit floats before the comparison, so numpy picks the
    // window's points as a float comparison would. argmax returns the first point at or past the
    // centroid, and the intensity is interpolated between it and the point before. np.interp needs
    // rising abscissae, so that pair is reversed when X falls.
    const auto r = klvr_test::run_python_code(
        "import sys, numpy as np\n"
        "lo, hi, falling = float(sys.argv[1]), float(sys.argv[2]), sys.argv[3] == '1'\n"
        "x, y = (np.array(l.split(), np.float32).astype(float) for l in sys.stdin.read().splitlines())\n"
        "z = (x >= np.float32(lo)) & (x <= np.float32(hi)); x, y = x[z], y[z]\n"
        "yl, yr = y[:3].mean(), y[-3:].mean()\n"
        "a = (yl - yr) / (x[0] - x[-1]); b = yl - a * x[0]\n"
        "w = y - (b + a * x)\n"
        "xc = (w * x).sum() / w.sum()\n"
        "i = np.argmax(x <= xc) if falling else np.argmax(x >= xc)\n"
        "ic = np.interp(xc, *((x[i-1:i+1], w[i-1:i+1]) if x[i] > x[i-1] else (x[i:i-2:-1], w[i:i-2:-1])))\n"
        "integ = y[y > b + a * x].sum()\n"
        "W = 2 * np.sqrt(2 * np.log(2)) * np.sqrt(abs((w * (x - xc) ** 2).sum() / w.sum()))\n"
        "print(repr(xc), repr(ic), repr(integ), repr(W))\n",
        {std::to_string(first_X), std::to_string(last_X), X_space == 3 ? "1" : "0"},
        column_line(1, false) + column_line(1, true));
    EXPECT_EQ(r.status, 0) << r.err;
    return numbers_of(r.out);
  }
};

TEST_F(Centroid, ValuesMatchNumpySumsInBothOrders) {
  for (const bool d_spacing : {false, true}) {
    // The first peak lies 0.3 of the span in: near 20 + 0.3 * 39.99 = 32.0 on the rising grid and
    // near 4 - 0.3 * 1.9995 = 3.40 on the falling one. Both windows are centred there.
    const std::vector<float> x = d_spacing ? CalcTest::grid(4.0f, -0.0005f, 4000) : CalcTest::grid(20.0f, 0.01f, 4000);
    load_patterns(1, x);
    X_space = d_spacing ? 3 : 1;
    // The window around the first peak (a third of the span in).
    first_X = d_spacing ? 3.5f : 28.0f;
    last_X = d_spacing ? 3.3f : 36.0f;
    // The limits go in as lower then upper, 3.3 and 3.5, even though the abscissae fall; the
    // oracle's selection would be empty the other way round.
    if (d_spacing) std::swap(first_X, last_X);
    const Centroid_Result r = calcul_centroide();
    ASSERT_TRUE(r.ok) << r.failure;
    const std::vector<double> want = oracle();
    ASSERT_EQ(want.size(), 4u);
    EXPECT_NEAR(r.xc, want[0], 1e-5 * std::fabs(want[0])) << "d spacing " << d_spacing;
    EXPECT_NEAR(r.Ic, want[1], 2e-4 * std::fabs(want[1])) << "d spacing " << d_spacing;
    EXPECT_NEAR(r.integrated, want[2], 1e-5 * want[2]) << "d spacing " << d_spacing;
    EXPECT_NEAR(r.W, want[3], 2e-4 * want[3]) << "d spacing " << d_spacing;
  }
}

TEST_F(Centroid, TwelveLinesInTheWindowAndTheLog) {
  load_patterns(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  const float y[] = {10, 10, 10, 20, 40, 20, 10, 10, 10, 99};
  // Replaces the generated counts. Both end triples average 10, so the background is flat and the
  // net intensities are 10, 30, 10 at x = 4, 5, 6. The centroid is (40 + 150 + 60) / 50 = 5, the
  // integrated intensity 20 + 40 + 20 = 80, and the width 2.3548 * sqrt(20 / 50) = 1.4893.
  for (int i = 1; i <= 10; ++i) Y(i, 1) = y[i - 1];
  // The last point lies outside the window.
  first_X = 0.5f;
  last_X = 9.5f;
  X_space = 1;
  take_log();
  const Centroid_Result r = calcul_centroide();
  ASSERT_TRUE(r.ok);
  const std::array<std::string, 12> golden{"",
                                           "=> CENTROID:",
                                           "   . position             =     5.0000",
                                           "   . intensity            =        30.",
                                           "   . integrated intensity =        80.",
                                           "   . estimated FWHM       =     1.4893",
                                           "",
                                           "=> MAX. INTENSITY:",
                                           "   . position   =     5.0000",
                                           "   . intensity  =        40.",
                                           "   . background =        10.",
                                           "   . Int. - BG  =        30."};
  EXPECT_EQ(centroid_lines(r), golden);
  const std::vector<std::string> log = take_log();
  ASSERT_EQ(log.size(), 12u);
  // Blank lines count among the twelve, but their text in the log is not compared.
  for (std::size_t k = 0; k < 12; ++k)
    if (!golden[k].empty()) EXPECT_EQ(log[k], golden[k]);
}

TEST_F(Centroid, ZonesWithoutACentroidSayWhy) {
  struct Case {
    const char* what;
    std::vector<float> x, y;
    const char* failure;
  };
  // The order of the checks matters: all-zero intensities would also give a net sum of zero, yet
  // the message expected is the one about intensity.
  const std::vector<Case> cases{
      {"four points", {1, 2, 3, 4}, {1, 5, 5, 1}, " ! Fewer than 5 points in the window: no centroid !"},
      {"no intensity", {1, 2, 3, 4, 5}, {0, 0, 0, 0, 0}, " ! No intensity above 1e-9 in the window: no centroid !"},
      {"equal ends", {3, 3, 3, 3, 3}, {1, 2, 9, 2, 1},
       " ! The window's first and last abscissae are equal: no centroid !"},
      {"flat", {1, 2, 3, 4, 5}, {5, 5, 5, 5, 5}, " ! The net intensities of the window sum to zero: no centroid !"},
  };
  // The window holds the points of all the cases, so none is refused because points were cut off.
  first_X = 0.0f;
  last_X = 10.0f;
  for (const Case& c : cases) {
    load_patterns(1, c.x);
    for (std::size_t i = 0; i < c.y.size(); ++i) Y(static_cast<int>(i) + 1, 1) = c.y[i];
    take_log();
    const Centroid_Result r = calcul_centroide();
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.failure, c.failure) << c.what;
    EXPECT_EQ(r.xc, 0.0f) << c.what << ": no value of an earlier call";
    EXPECT_EQ(take_log().front(), " => WARNING:" + std::string(c.failure)) << c.what;
  }
}

}  // namespace
