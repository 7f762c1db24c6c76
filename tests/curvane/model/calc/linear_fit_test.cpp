// The linear fit: slope, intercept, their esds and chi2 against scipy's
// linregress and numpy's weighted least squares, the three-point line and
// its curve, unticked points, the Halder-Wagner lines against numpy's
// formulas, the listing and the refusals.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/calc/linear_fit.h"
#include "curvane/model/calc/peak_search.h"
#include "curvane/model/plot/plot_state.h"
#include "tests/curvane/model/calc/calc_fixture.h"

namespace {

using namespace curvane;

// Fits straight lines to points placed directly in pattern 1 and checks the sums, the curve added
// as pattern 2 and the listing. line_fit is tested on its own arrays, while linear_fit goes
// through the hooks, which answer whether all points are used, untick some and catch the listing.
// The fit_point flags are shared by both routes: a point with flag 0 stays out of the sums.
class LinearFit : public CalcTest {
 protected:
  // Stays empty when the fit is refused before its window opens.
  std::vector<std::string> listing;
  // False makes the fit ask for the points to use, which is where unticked takes effect.
  bool all = true;
  // Point numbers count from 1, as in fit_point.
  std::vector<int> unticked;

  void SetUp() override {
    CalcTest::SetUp();
    peak_search_hooks = {};
    peak_search_hooks.fit_all_points = [this] { return all; };
    peak_search_hooks.fit_points = [this] {
      for (int i : unticked) fit_point(i) = 0;
      return true;
    };
    peak_search_hooks.linear_fit_window = [this](const std::vector<std::string>& l) { listing = l; };
    // Selects the plain listing; the Halder-Wagner test switches it on for the longer one.
    ASS_plot = false;
    current_file_name = "ni_ass.mic";
  }
  void TearDown() override {
    // The hooks capture this fixture and must not outlive it.
    peak_search_hooks = {};
    CalcTest::TearDown();
  }
  // Makes x and y the sole pattern and resets sup, so that a fitted curve lands at number 2. y
  // needs at least as many values as x, and the vectors' index 0 becomes point 1.
  static void points(const std::vector<float>& x, const std::vector<float>& y) {
    Npat = num_file_on_screen = 1;
    sup = 0;
    nombre_de_points(1) = static_cast<int>(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) X(static_cast<int>(i + 1), 1) = x[i], Y(static_cast<int>(i + 1), 1) = y[i];
  }
  // Needed before calling line_fit directly, since no hook then sets the flags.
  static void all_used(int n) {
    for (int i = 1; i <= n; ++i) fit_point(i) = 1;
  }
};

TEST_F(LinearFit, AgainstScipyAndNumpy) {
  // A fixed seed gives the same noise on every run.
  std::mt19937 gen(7);
  std::normal_distribution<float> noise(0.0f, 1.0f);
  const int n = 40;
  rt::Array1<float> x(n), y(n), s(n);
  std::ostringstream in;
  // Nine significant digits are enough to restore a float exactly, so Python fits the same
  // numbers.
  in.precision(9);
  for (int i = 1; i <= n; ++i) {
    x(i) = 0.05f * static_cast<float>(i) + 0.3f;
    // The esds cycle between 0.5 and 0.8, uneven enough for the weighted and unweighted lines to
    // differ.
    s(i) = 0.5f + 0.05f * static_cast<float>(i % 7);
    y(i) = 2.5f + 1.75f * x(i) + s(i) * noise(gen);
  }
  for (const rt::Array1<float>* a : {&x, &y, &s}) {
    for (int i = 1; i <= n; ++i) in << (*a)(i) << ' ';
    in << '\n';
  }
  // The first output row is the unweighted fit, whose esds come from the scatter of the residuals.
  // The second is weighted by 1/s^2, with esds straight from the inverse normal matrix. The
  // weighting flag 0 or 1 below picks the row.
  const auto r = klvr_test::run_python_code(
      "import sys, numpy as np\n"
      "from scipy.stats import linregress\n"
      "x, y, s = (np.array(l.split(), float) for l in sys.stdin.read().splitlines())\n"
      "f = linregress(x, y)\n"
      "chi2 = ((y - f.intercept - f.slope * x) ** 2).sum()\n"
      "A = np.vstack([np.ones_like(x), x]).T; W = 1 / s ** 2\n"
      "C = np.linalg.inv(A.T @ (A * W[:, None])); p = C @ (A.T @ (W * y))\n"
      "wchi2 = (((y - A @ p) / s) ** 2).sum()\n"
      "print(f.intercept, f.slope, f.intercept_stderr, f.stderr, chi2)\n"
      "print(p[0], p[1], np.sqrt(C[0, 0]), np.sqrt(C[1, 1]), wchi2)\n",
      {}, in.str());
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = rows_of(r.out);
  fit_point = rt::Array1<char>(100);
  all_used(n);
  for (int mwt : {0, 1}) {
    const std::optional<Line_Fit> f = line_fit(x, y, s, n, mwt);
    ASSERT_TRUE(f);
    const std::vector<double>& o = rows.at(static_cast<std::size_t>(mwt));
    // Here a is the intercept and b the slope, the reverse of the listing's "y = a.x + b". Keep
    // the two apart when changing either.
    const float got[5] = {f->a, f->b, f->siga, f->sigb, f->chi2};
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(got[k], o[k], 1e-5 * std::fabs(o[k])) << "weighting " << mwt << " value " << k;
  }
}

TEST_F(LinearFit, ThreePointsTheirCurveAndTheListing) {
  points({1.0f, 2.0f, 3.0f}, {3.0f, 5.0f, 7.0f});
  // These settings are unlike each other so that their destinations can be told apart: the type
  // and pen width reappear in the new curve, and MIC_pattern(1) becomes the style of pattern 1.
  set_pattern(4).type = 6;
  pattern(1).pen_width = 3;
  MIC_pattern(1) = {11, 2, 1.5f, 3, 2};
  linear_fit();
  ASSERT_EQ(sup, 1);
  // The curve has one point more than the data: it starts at x = 0 with the intercept, 1, and goes
  // on through the data's abscissas.
  ASSERT_EQ(nombre_de_points(2), 4);
  const float cx[4] = {0, 1, 2, 3}, cy[4] = {1, 3, 5, 7};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_FLOAT_EQ(X(i, 2), cx[i - 1]);
    EXPECT_NEAR(Y(i, 2), cy[i - 1], 1e-5f);
  }
  EXPECT_EQ(data_file(2).title, "linear fit");
  EXPECT_EQ(pattern(2), (feature_t{255, 6, 0.0f, 1, 3}));
  EXPECT_EQ(pattern(1), MIC_pattern(1));
  EXPECT_TRUE(plot_linear_fit);
  EXPECT_EQ(last_file, 2);
  EXPECT_EQ(listing, (std::vector<std::string>{" ",
                                               " Microstructural data: linear fit",
                                               " --------------------------------",
                                               " ",
                                               "    Data file: ni_ass.mic",
                                               " ",
                                               "      y = a.x + b",
                                               " ",
                                               "      a =    2.00000",
                                               "      b =    1.00000",
                                               " ",
                                               "   Chi2 =   0.000000",
                                               " "}));
}

TEST_F(LinearFit, UntickedPointsLeaveTheSumsButNotTheCurve) {
  // The outlier at x = 2 is left out: the line of the three others.
  points({1.0f, 2.0f, 3.0f, 4.0f}, {3.0f, 50.0f, 7.0f, 9.0f});
  all = false;
  unticked = {2};
  linear_fit();
  // Four data points plus the one at x = 0. The unticked point keeps its place on the curve, which
  // is why x = 2 is point 3.
  ASSERT_EQ(nombre_de_points(2), 5);
  EXPECT_NEAR(Y(3, 2), 5.0f, 1e-4f);  // x = 2 on the line
  EXPECT_EQ(listing[8], "      a =    2.00000");
  EXPECT_EQ(listing[9], "      b =    1.00000");
}

TEST_F(LinearFit, HalderWagnerLines) {
  ASS_plot = true;
  struct Case {
    float slope, intercept;
  };
  // The cases cover both values given, slope too small, intercept negative, and both zero. Below
  // 1e-6 the quantity is reported as not calculated, which avoids dividing by zero or taking the
  // root of a negative number. A slope of 2.5 gives a size of 1000 / 2.5 = 400.
  const std::vector<Case> cases{{2.5f, 0.0004f}, {5.0e-7f, 0.0009f}, {3.0f, -0.001f}, {0.0f, 0.0f}};
  std::ostringstream in;
  in.precision(9);
  for (const Case& c : cases) in << c.slope << ' ' << c.intercept << '\n';
  const auto r = klvr_test::run_python_code(
      "import sys, numpy as np\n"
      "for l in sys.stdin.read().splitlines():\n"
      "    a, b = map(float, l.split())\n"
      "    print(' ===> Apparent size (A) = 1000./a   : %8.2f' % (1000 / a) if a >= 1e-6 else"
      " ' ===> Apparent size is not calculated: no size broadening')\n"
      "    print(' ===> Apparent strain   = 2.sqrt(b) : %8.2f E-04' % (2 * np.sqrt(b)) if b >= 1e-6 else"
      " ' ===> Apparent strain   = 2.sqrt(b) : not calculated !')\n",
      {}, in.str());
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  for (const Case& c : cases) {
    // The intercept is passed before the slope, while the input lines for Python have the slope
    // first.
    const std::vector<std::string> l = affichage_info_linear_fit(c.intercept, c.slope, 0.0f);
    ASSERT_EQ(l.size(), 19u);
    EXPECT_EQ(l[13], "    Apparent size and apparent strains are calculated from the Halder-Wagner approximation:");
    std::string size, strain;
    std::getline(out, size);
    // The script prints two lines per case, size then strain, so they must be read in that order
    // to stay in step with the loop.
    std::getline(out, strain);
    EXPECT_EQ(l[16], size);
    EXPECT_EQ(l[17], strain);
  }
}

TEST_F(LinearFit, FewerThanThreePointsOrOneAbscissaAreRefused) {
  // Two points are too few, and three at x = 2 have no spread in x, so their slope is undefined.
  // Both get the same message and leave neither a curve nor a listing.
  for (const auto& [x, y] : {std::pair<std::vector<float>, std::vector<float>>{{1.0f, 2.0f}, {3.0f, 5.0f}},
                             {{2.0f, 2.0f, 2.0f}, {1.0f, 4.0f, 6.0f}}}) {
    points(x, y);
    boxes.clear();
    listing.clear();
    linear_fit();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, linear_fit_refusal);
    EXPECT_EQ(sup, 0);
    EXPECT_TRUE(listing.empty());
  }
}

}  // namespace
