// The background subtraction: the linear kind against numpy.interp, the
// spline kind against scipy's cubic spline with the end chords' slopes,
// two points, points clicked out of order, the automatic search when no
// point is selected, and the difference curve.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/calc/background_points.h"
#include "curvane/model/calc/peak_search.h"
#include "curvane/model/plot/plot_state.h"
#include "tests/curvane/model/calc/calc_fixture.h"

namespace {

using namespace curvane;

// Runs the background subtraction on generated patterns: picked fills pattern 1 with noisy data
// and pattern 2 with the background points, remove_background_contribution replaces those points
// with a curve, and the tests compare that curve with a Python oracle, with known ordinates or
// with an earlier run. The interpolation box is answered from kind at the moment of the call, so
// kind must be set before each subtraction. A subtraction uses up the points, so picked has to run
// again before the next one. Settings and patterns are globals, reset in SetUp.
class BackgroundPoints : public CalcTest {
 protected:
  int kind = 1, threshold_boxes = 0;

  void SetUp() override {
    CalcTest::SetUp();
    peak_search_hooks = {};
    peak_search_hooks.interpolation_type_box = [this] { return std::optional<int>(kind); };
    peak_search_hooks.background_threshold_box = [this] {
      ++threshold_boxes;
      return true;
    };
    peak_critere = 0.02f, shoulder_critere = 2.0f, background_critere = 0.05f, nb_iter = 3;
    X_space = 1;
    BG_num = 0;
  }
  void TearDown() override {
    // The hooks are global and their lambdas hold a pointer to this fixture, so they must be
    // emptied before it is destroyed.
    peak_search_hooks = {};
    CalcTest::TearDown();
  }
  // Pattern 1 of n points and, as pattern 2, the points picked with the
  // mouse in the order given.
  void picked(const std::vector<float>& bx, const std::vector<float>& by, int n = 2000) {
    // load_patterns sets Npat to 1, so the count can be raised to 2 only afterwards. The noise is
    // seeded by the pattern number, so each call with the same n gives the same pattern 1 and
    // curves from two runs can be compared.
    load_patterns(1, grid(10.0f, 0.05f, n));
    Npat = 2;
    for (std::size_t j = 0; j < bx.size(); ++j) {
      X(static_cast<int>(j + 1), 2) = bx[j];
      Y(static_cast<int>(j + 1), 2) = by[j];
    }
    nombre_de_points(2) = BG_num = static_cast<int>(bx.size());
    auto_background_search = false;
    create_Background = true;
  }
  std::vector<float> curve(int k) const {
    // Reads the column through the address of its first point, which needs the ordinates of a
    // curve to be contiguous. The result is a copy, so it survives the next call of picked.
    return {&Y(1, k), &Y(1, k) + nombre_de_points(k)};
  }
  // The oracle's background at the abscissae of pattern 1.
  std::vector<double> oracle(const std::string& how, const std::vector<float>& bx, const std::vector<float>& by) {
    std::ostringstream in;
    // Nine significant digits bring a float back unchanged, so the oracle starts from the same
    // numbers.
    in.precision(9);
    for (float v : bx) in << v << ' ';
    in << '\n';
    for (float v : by) in << v << ' ';
    in << '\n' << column_line(1, false);
    // The spline takes its end slopes from the outer chords of the sorted points. For clicked_x
    // and clicked_y these are (61 - 52) / (21 - 14) = 1.286 and (80 - 101) / (88 - 71) = -1.235.
    const auto r = klvr_test::run_python_code(
        "import sys, numpy as np\n"
        "from scipy.interpolate import CubicSpline\n"
        "bx, by, x = (np.array(l.split(), float) for l in sys.stdin.read().splitlines())\n"
        "o = np.argsort(bx, kind='stable'); bx, by = bx[o], by[o]\n"
        "if sys.argv[1] == 'linear':\n"
        "    b = np.interp(x, bx, by)\n"
        "else:\n"
        "    s0 = (by[1] - by[0]) / (bx[1] - bx[0]); s1 = (by[-1] - by[-2]) / (bx[-1] - bx[-2])\n"
        "    b = CubicSpline(bx, by, bc_type=((1, s0), (1, s1)))(x)\n"
        "print(' '.join(repr(float(v)) for v in b))\n",
        {how}, in.str());
    EXPECT_EQ(r.status, 0) << r.err;
    return numbers_of(r.out);
  }
};

const std::vector<float> clicked_x{60.0f, 14.0f, 33.5f, 88.0f, 47.25f, 71.0f, 21.0f};
const std::vector<float> clicked_y{95.0f, 52.0f, 70.0f, 80.0f, 83.0f, 101.0f, 61.0f};

TEST_F(BackgroundPoints, BothKindsAgainstTheirOracles) {
  for (const auto& [k, how] : {std::pair{1, "linear"}, std::pair{2, "spline"}}) {
    SCOPED_TRACE(how);
    picked(clicked_x, clicked_y);
    kind = k;
    remove_background_contribution();
    ASSERT_EQ(Npat, 2);
    // The seven points have given way to a curve with one ordinate for each abscissa of pattern 1.
    ASSERT_EQ(nombre_de_points(2), 2000);
    const std::vector<double> b = oracle(how, clicked_x, clicked_y);
    ASSERT_EQ(b.size(), 2000u);
    const std::vector<float> got = curve(2);
    for (std::size_t i = 0; i < b.size(); ++i)
      ASSERT_NEAR(got[i], b[i], 1e-4 * std::fabs(b[i]) + 1e-4) << "at x = " << X(static_cast<int>(i + 1), 1);
    EXPECT_EQ(data_file(2).title, k == 1 ? "background (linear interpol.)" : "background (spline interpol.)");
    EXPECT_EQ(pattern(2), (feature_t{256 * 128, 5, 0.0f, 1, pattern(2).pen_width}));
    // The difference, to the float.
    EXPECT_EQ(sup, 1);
    EXPECT_EQ(data_file(3).title, "data - background");
    EXPECT_EQ(sup_comment, "! data - background");
    EXPECT_EQ(pattern(3), (feature_t{65536 * 128, 5, 0.0f, 1, pattern(3).pen_width}));
    for (int i = 1; i <= 2000; ++i) ASSERT_EQ(Y(i, 3), Y(i, 1) - Y(i, 2));
    EXPECT_EQ(BG_num, 0);
    EXPECT_FALSE(create_Background);
  }
}

TEST_F(BackgroundPoints, LinearEndsAndTwoPoints) {
  // At the first abscissa the first ordinate, flat beyond the ends.
  picked({30.0f, 80.0f}, {40.0f, 90.0f});
  kind = 1;
  remove_background_contribution();
  const std::vector<float> linear = curve(2);
  EXPECT_EQ(Y(1, 2), 40.0f);
  EXPECT_EQ(Y(401, 2), 40.0f);  // x = 30
  EXPECT_EQ(Y(2000, 2), 90.0f);
  // The spline through the same two points: the same line between them,
  // carried on beyond them.
  picked({30.0f, 80.0f}, {40.0f, 90.0f});
  kind = 2;
  remove_background_contribution();
  const std::vector<float> spline = curve(2);
  for (int i = 401; i <= 1401; ++i) EXPECT_NEAR(spline[i - 1], linear[i - 1], 1e-3f) << i;
  // The chord's slope is (90 - 40) / (80 - 30) = 1, so at x = 10, 20 before the first point, the
  // line is down to 40 - 20 = 20, where the linear kind stays at 40.
  EXPECT_NEAR(Y(1, 2), 20.0f, 1e-3f);
}

TEST_F(BackgroundPoints, ClickOrderDoesNotChangeTheCurve) {
  for (int k : {1, 2}) {
    kind = k;
    picked(clicked_x, clicked_y);
    remove_background_contribution();
    const std::vector<float> clicked = curve(2);
    // These indices put clicked_x in rising order: 14, 21, 33.5, 47.25, 60, 71, 88.
    std::vector<std::size_t> o{1, 6, 2, 4, 0, 5, 3};
    std::vector<float> sx, sy;
    for (std::size_t j : o) sx.push_back(clicked_x[j]), sy.push_back(clicked_y[j]);
    picked(sx, sy);
    remove_background_contribution();
    // No tolerance: the same points must give the same floats whatever the order of the clicks.
    EXPECT_EQ(curve(2), clicked) << "kind " << k;
  }
}

TEST_F(BackgroundPoints, WithoutPointsTheAutomaticSearchRunsFirst) {
  load_patterns(1, grid(10.0f, 0.05f, 2000));
  borne_inf_x = 10.0f, borne_sup_x = 110.0f;
  kind = 1;
  remove_background_contribution();
  // The search started from here must not open the threshold box.
  EXPECT_EQ(threshold_boxes, 0);
  EXPECT_TRUE(auto_background_search);
  EXPECT_EQ(Npat, 2);
  EXPECT_EQ(data_file(2).title, "background (linear interpol.)");
  EXPECT_EQ(data_file(3).title, "data - background");
  EXPECT_EQ(BG_num, 0);

  // A range too small for the search: the refusal, then the request.
  boxes.clear();
  // Drops the curves of the first run, so that the last two checks can tell whether the refused
  // call added any.
  Npat = 1;
  sup = 0;
  borne_inf_x = 10.0f, borne_sup_x = 10.2f;
  remove_background_contribution();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, " You have to select background points before !");
  EXPECT_EQ(boxes.back().caption, "Curvane message:");
  EXPECT_EQ(Npat, 1);
  EXPECT_EQ(sup, 0);
}

TEST_F(BackgroundPoints, CancelKeepsThePoints) {
  picked(clicked_x, clicked_y);
  // An empty optional stands for Cancel in the interpolation box.
  peak_search_hooks.interpolation_type_box = [] { return std::optional<int>(); };
  remove_background_contribution();
  EXPECT_EQ(BG_num, 7);
  EXPECT_EQ(sup, 0);
  EXPECT_EQ(data_file(2).title.find("background ("), std::string::npos);
}

}  // namespace
