// The crystallinity rate: against 1 - sum(numpy.interp background) / sum(y)
// over the pattern points between the first and the last background
// abscissa, a flat background, a point on a background abscissa, clicks
// out of order, the refusals and the printed fraction.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/calc/crystallinity.h"
#include "curvane/model/calc/peak_search.h"
#include "curvane/model/plot/plot_state.h"
#include "tests/curvane/model/calc/calc_fixture.h"

namespace {

using namespace curvane;

// Checks the crystallinity rate, one minus the background sum over the intensity sum, against
// numpy and against patterns that can be added up by hand. The clicked helper stores background
// points as pattern 2, and pattern 1 holds the data, so it must be loaded first because
// load_patterns sets Npat back to 1. crystallinity_value returns the number alone, while
// crystallinity_rate also reports it in a box and in the points window, whose lines collect in
// listed. A last test covers the procedure that switches the selection mode on.
class Crystallinity : public CalcTest {
 protected:
  std::vector<std::string> listed;
  void SetUp() override {
    CalcTest::SetUp();
    peak_search_hooks = {};
    peak_search_hooks.background_points_window = [this](const std::vector<std::string>& l) {
      listed.insert(listed.end(), l.begin(), l.end());
    };
  }
  void TearDown() override {
    // Empties the global hooks while the fixture that their lambda points to still exists.
    peak_search_hooks = {};
    CalcTest::TearDown();
  }
  static void clicked(const std::vector<float>& bx, const std::vector<float>& by) {
    Npat = 2;
    for (std::size_t j = 0; j < bx.size(); ++j) {
      X(static_cast<int>(j + 1), 2) = bx[j];
      Y(static_cast<int>(j + 1), 2) = by[j];
    }
    nombre_de_points(2) = static_cast<int>(bx.size());
  }
};

TEST_F(Crystallinity, AgainstNumpyInterp) {
  load_patterns(1, grid(5.0f, 0.02f, 4000));
  const std::vector<float> bx{62.0f, 12.5f, 40.0f, 80.0f}, by{70.0f, 55.0f, 64.0f, 75.0f};
  clicked(bx, by);
  std::ostringstream in;
  in.precision(9);
  for (float v : bx) in << v << ' ';
  in << '\n';
  for (float v : by) in << v << ' ';
  in << '\n' << column_line(1, false) << column_line(1, true);
  const auto r = klvr_test::run_python_code(
      "import sys, numpy as np\n"
      "bx, by, x, y = (np.array(l.split(), float) for l in sys.stdin.read().splitlines())\n"
      "o = np.argsort(bx); bx, by = bx[o], by[o]\n"
      "z = (x >= bx[0]) & (x <= bx[-1])\n"
      "print(repr(1.0 - np.interp(x[z], bx, by).sum() / y[z].sum()))\n",
      {}, in.str());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::optional<float> rate = crystallinity_value();
  ASSERT_TRUE(rate);
  EXPECT_NEAR(*rate, numbers_of(r.out).at(0), 1e-5);
  // The clicks in reverse order.
  clicked({80.0f, 40.0f, 12.5f, 62.0f}, {75.0f, 64.0f, 55.0f, 70.0f});
  // Exact equality: the order of the clicks must not change even the rounding.
  EXPECT_EQ(crystallinity_value(), rate);
}

TEST_F(Crystallinity, FlatBackgroundAndAPointOnABackgroundAbscissa) {
  // Pattern points 1 .. 9 at x = 1 .. 9 with y = 10 x; background h = 4
  // from x = 2.5 to 7: the points 3 .. 7 count.
  Npat = num_file_on_screen = 1;
  nombre_de_points(1) = 9;
  for (int i = 1; i <= 9; ++i) X(i, 1) = static_cast<float>(i), Y(i, 1) = 10.0f * static_cast<float>(i);
  clicked({2.5f, 5.0f, 7.0f}, {4.0f, 4.0f, 4.0f});
  // The intensities 30 to 70 sum to 250 and the background to 5 * 4 = 20, so the rate is 0.92.
  EXPECT_FLOAT_EQ(*crystallinity_value(), 1.0f - 5.0f * 4.0f / 250.0f);
  // x = 5 and 7 lie on background points: their ordinates, 9 and 1.
  clicked({2.5f, 5.0f, 7.0f}, {4.0f, 9.0f, 1.0f});
  // The background is 5, 7, 9, 5 and 1 at x = 3 to 7, so the rate is 1 - 27 / 250 = 0.892. The
  // point at x = 5 ends one segment and starts the next, but must be counted once.
  const float at3 = 4.0f + 5.0f * 0.5f / 2.5f, at4 = 4.0f + 5.0f * 1.5f / 2.5f, at6 = 9.0f - 8.0f * 0.5f;
  EXPECT_FLOAT_EQ(*crystallinity_value(), 1.0f - (at3 + at4 + 9.0f + at6 + 1.0f) / 250.0f);
}

TEST_F(Crystallinity, RefusalsAndThePrintedFraction) {
  Npat = num_file_on_screen = 1;
  nombre_de_points(1) = 9;
  for (int i = 1; i <= 9; ++i) X(i, 1) = static_cast<float>(i), Y(i, 1) = 100.0f;
  struct Case {
    std::vector<float> bx, by;
  };
  // One background point spans no range, and 4.2 to 4.8 falls between the pattern points at 4 and
  // 5, so there is nothing to sum.
  for (const Case& c : {Case{{4.0f}, {10.0f}}, Case{{4.2f, 4.8f}, {10.0f, 10.0f}}}) {
    clicked(c.bx, c.by);
    boxes.clear();
    // Set before each call to show that a refusal also switches the mode off.
    calcul_crystallinity_rate = true;
    crystallinity_rate();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, crystallinity_refusal);
    EXPECT_FALSE(calcul_crystallinity_rate);
  }
  // 58 % of background: the rate 0.42, as a fraction.
  clicked({1.0f, 9.0f}, {58.0f, 58.0f});
  boxes.clear();
  crystallinity_rate();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, " > Estimated crystallinity rate of polymer:   0.42");
  EXPECT_EQ(boxes[0].caption, "Curvane message: ");
  // listed is not cleared after the refusals, so this also shows that they wrote nothing to the
  // window.
  EXPECT_EQ(listed, (std::vector<std::string>{" ", " > Estimated crystallinity rate of polymer:   0.42"}));
}

TEST_F(Crystallinity, TheProcedureArmsTheBackgroundMode) {
  // Turns the other modes on first, so that the checks below prove the procedure clears them.
  select_points = integration = pekra_calcul = true;
  selected_points_number = 4;
  crystallinity_procedure();
  EXPECT_TRUE(calcul_crystallinity_rate && create_Background && background_search);
  EXPECT_FALSE(select_points || integration || pekra_calcul || auto_background_search || peak_search);
  EXPECT_EQ(selected_points_number, 0);
  EXPECT_EQ(take_log().back(), "   . background points selection");
}

}  // namespace
