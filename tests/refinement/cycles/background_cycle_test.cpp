// The background of each cycle: the analytic models against numpy, the
// interpolated points (with the point at Thmax), the clipping of a
// refinement, a background read from a file and transformed, and the
// background derivatives of the point tail against central differences of
// the background itself.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "platform/runtime/format.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/state/pattern_input_state.h"
#include "tests/refinement/reflections/reflections_test_support.h"
#include "tests/support/oracle.h"
#include "tests/refinement/unit_multipliers.h"

using namespace tessaro;

namespace {

constexpr int npts = 11;

class CyclesBackground : public ::testing::Test {
 protected:
  void SetUp() override {
    reflections_test::start_run(1, 20, 100);
    reset_profile_state();
    pattern_control.uni(1) = 0;
    pattern_control.thmin(1) = 10.0f;
    pattern_control.step(1) = 1.0f;
    pattern_control.thmax(1) = 20.0f;
    pattern_control.bkpos(1) = 15.0f;
    pattern_control.lambda1(1) = 1.5406f;
    pattern_control.job(1) = 0;
    pattern_input.npts(1) = npts;
    pattern_input.const_step(1) = 1;
    pattern_input.ymax(1) = 1.0e6f;
    for (int i = 1; i <= npts; ++i) {
      txv(i, 1) = 10.0f + static_cast<float>(i - 1);
      bk(i, 1) = -1.0f;  // what the set-up left
    }
  }
  static void model(int n) {
    pattern_control.nba(1) = std::abs(n);
    control_file_head.nba_sign(1) = n < 0 ? -1 : 1;
    set_background_flags(1);
  }
  static float& b(int k) { return pattern_parameters.value(14 + k, 1); }
  // d BK(i)/d v by the cycle's background at v + e and v - e.
  static double central_difference(float& v, float e, int i) {
    const float base = v;
    v = base + e;
    background_cycle(1);
    const double up = bk(i, 1);
    v = base - e;
    background_cycle(1);
    const double dn = bk(i, 1);
    v = base;
    return (up - dn) / (2.0 * e);
  }
  static void points(const std::vector<float>& pos, const std::vector<float>& h) {
    model(static_cast<int>(pos.size()));
    control_file_head.background_refined(1) = true;
    set_background_flags(1);
    for (std::size_t j = 0; j < pos.size(); ++j) {
      control_file_head.bkg_pos(static_cast<int>(j) + 1, 1) = pos[j];
      pattern_parameters.value(14 + static_cast<int>(j), 1) = h[j];
    }
  }
  std::vector<double> numpy_values(int n) {
    std::ostringstream in;
    in << n << " 10 20 15 " << pattern_control.uni(1) << " 1.5406\ncoefficients";
    for (int k = 0; k <= 23; ++k) in << ' ' << rt::fmt("(es16.9)", b(k));
    in << "\nx";
    for (int i = 1; i <= npts; ++i) in << ' ' << rt::fmt("(es16.9)", txv(i, 1));
    in << '\n';
    const auto r = klvr_test::run_python("tests/refinement/cycles/oracles/profile_background.py", {}, in.str());
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<double> v;
    std::istringstream out(r.out);
    for (double x; out >> x;) v.push_back(x);
    return v;
  }
};

TEST_F(CyclesBackground, AnalyticModelsAgreeWithNumpy) {
  struct Case {
    int n, uni;
    float x_first;  // abscissa of the first point (below Thmin to test the clamp)
  };
  for (const Case& c :
       std::vector<Case>{{-5, 0, 8.5f}, {-4, 0, 10.0f}, {-4, 1, 10.0f}, {-3, 0, 0.05f}, {-1, 0, 10.0f}}) {
    SCOPED_TRACE("model " + std::to_string(c.n) + " uni " + std::to_string(c.uni));
    pattern_control.uni(1) = c.uni;
    pattern_control.job(1) = 2;  // a calculation: no clipping
    txv(1, 1) = c.x_first;
    for (int k = 0; k <= 23; ++k) b(k) = 0.0f;
    const int used = c.n == -5 ? 24 : c.n == -4 ? 18 : c.n == -3 ? 12 : 6;
    for (int k = 0; k < used; ++k) b(k) = 50.0f / static_cast<float>(k + 1) * (k % 2 ? -1.0f : 1.0f);
    b(0) = 500.0f;
    if (c.n == -1)
      for (int k = 1; k <= 6; ++k) {
        b(11 + k) = 20.0f * static_cast<float>(k);
        b(17 + k) = 1.5f * static_cast<float>(k);
      }
    model(c.n);
    background_cycle(1);
    const std::vector<double> ref = numpy_values(c.n);
    ASSERT_EQ(ref.size(), static_cast<std::size_t>(npts));
    for (int i = 1; i <= npts; ++i) EXPECT_NEAR(bk(i, 1), ref[i - 1], 2e-5 * std::fabs(ref[i - 1]) + 1e-3) << i;
  }
}

TEST_F(CyclesBackground, InterpolatedPointsUpToThmax) {
  points({10.0f, 15.0f, 20.0f}, {100.0f, 200.0f, 300.0f});
  background_cycle(1);
  EXPECT_FLOAT_EQ(bk(1, 1), 100.0f);
  EXPECT_FLOAT_EQ(bk(3, 1), 140.0f);
  EXPECT_FLOAT_EQ(bk(9, 1), 260.0f);
  // The last abscissa (Thmax) has no point strictly above it: it takes the
  // last height, and follows the heights from cycle to cycle.
  EXPECT_FLOAT_EQ(bk(11, 1), 300.0f);
  for (int j = 0; j < 3; ++j) pattern_parameters.value(14 + j, 1) += 100.0f;
  background_cycle(1);
  EXPECT_FLOAT_EQ(bk(6, 1), 300.0f);
  EXPECT_FLOAT_EQ(bk(11, 1), 400.0f);
}

TEST_F(CyclesBackground, ClosePointsGiveAFlatInterval) {
  points({10.0f, 14.0f, 14.00005f, 20.0f}, {100.0f, 200.0f, 500.0f, 500.0f});
  background_cycle(1);
  EXPECT_FLOAT_EQ(bk(5, 1), 200.0f);  // x = 14: interval 14 .. 14.00005 is flat
  EXPECT_FLOAT_EQ(bk(3, 1), 150.0f);
}

TEST_F(CyclesBackground, ClippingOnlyInARefinement) {
  model(-3);
  b(0) = -50.0f;
  b(1) = 2000.0f;  // from -50 - 1000/3 .. -50 + 666: negative at the start
  background_cycle(1);
  EXPECT_EQ(bk(1, 1), 0.0f);
  pattern_input.ymax(1) = 500.0f;
  background_cycle(1);
  EXPECT_EQ(bk(11, 1), 0.0f);  // above the largest observation: 0, not ymax
  pattern_control.job(1) = 2;
  background_cycle(1);
  EXPECT_LT(bk(1, 1), 0.0f);
  EXPECT_GT(bk(11, 1), 500.0f);
}

TEST_F(CyclesBackground, FileBackgroundIsShiftedAndScaled) {
  model(1);
  EXPECT_TRUE(background_flags.bg_file_transformed(1));
  EXPECT_FALSE(background_flags.bg_recompute(1));
  for (int i = 1; i <= npts; ++i) bk(i, 1) = 10.0f * static_cast<float>(i);
  b(0) = 2.0f;
  b(1) = 5.0f;
  b(2) = 0.0f;
  b(3) = 0.5f;  // half a step
  EXPECT_FLOAT_EQ(background_at_point(3, 1), 2.0f * 35.0f + 5.0f);
  // Beyond the last point the last interval is extended.
  EXPECT_FLOAT_EQ(background_at_point(11, 1), 2.0f * 115.0f + 5.0f);
}

// Derivatives of the background at each point against central differences
// of the recomputed background, for every refined coefficient.
TEST_F(CyclesBackground, DerivativesMatchDifferences) {
  struct Case {
    int n;
    std::vector<int> slots;  // pattern slots refined, numbered 1, 2, ...
  };
  const std::vector<Case> cases = {{-5, {14, 15, 19, 37}},     {-4, {14, 16, 31}}, {-3, {14, 15, 22, 23, 25}},
                                   {-1, {14, 26, 28, 32, 34}}, {3, {14, 15, 16}},  {-3, {14, 15, 16}}};
  Background_Cursor cursor;
  for (const Case& c : cases) {
    SCOPED_TRACE("model " + std::to_string(c.n));
    SetUp();
    for (int k = 0; k <= 23; ++k) b(k) = 3.0f + static_cast<float>(k % 5);
    if (c.n == 3) {
      points({10.0f, 13.5f, 18.0f}, {100.0f, 200.0f, 150.0f});
    } else if (c.n == -3 && c.slots.size() == 3) {
      // Points whose first lies above Thmin: flat below it.
      points({12.5f, 15.0f, 16.5f}, {100.0f, 200.0f, 150.0f});
    } else {
      model(c.n);
    }
    run_control.nref_par = static_cast<int>(c.slots.size());
    for (std::size_t m = 0; m < c.slots.size(); ++m) pattern_parameters.number(c.slots[m], 1) = static_cast<int>(m) + 1;
    klvr_test::unit_multipliers_where_numbered();
    pattern_control.job(1) = 2;  // no clipping, no normal equations
    cursor = Background_Cursor{};
    for (int i = 1; i <= npts; ++i) {
      for (int j = 1; j <= run_control.nref_par; ++j) deriv(j) = 0.0f;
      point_tail(i, 1, txv(i, 1), 0.0f, cursor);
      for (std::size_t m = 0; m < c.slots.size(); ++m) {
        float& v = pattern_parameters.value(c.slots[m], 1);
        const double numeric = central_difference(v, 1e-2f * std::max(1.0f, std::fabs(v)), i);
        EXPECT_NEAR(deriv(static_cast<int>(m) + 1), numeric, 2e-3 * std::fabs(numeric) + 2e-3)
            << "point " << i << " slot " << c.slots[m];
      }
    }
  }
}

// A cubic-spline background (Nba -6) whose heights are refined: the cycle's
// background is the natural spline through the heights (the set-up's), not
// straight lines, and the point tail's derivatives by every height are
// those of the spline, central differences of the cycle's background; with
// the last point at Thmax and below it (the point appended there with the
// last height).
TEST_F(CyclesBackground, SplineHeightsGiveTheSplineAndItsDerivatives) {
  const std::vector<float> h = {100.0f, 180.0f, 120.0f, 160.0f, 90.0f, 140.0f};
  for (const std::vector<float>& pos : {std::vector<float>{10.0f, 11.5f, 13.0f, 15.5f, 17.0f, 20.0f},
                                        std::vector<float>{10.5f, 11.5f, 13.0f, 15.5f, 17.0f, 18.5f}}) {
    SCOPED_TRACE(pos.back());
    SetUp();
    points(pos, h);
    control_file_head.nba_sign(1) = -1;
    set_background_flags(1);
    // the natural spline through the knots by the library's own routine
    std::vector<float> kx = pos, ky = h;
    if (pos.back() < 20.0f) {
      kx.push_back(20.0f);
      ky.push_back(h.back());
    }
    const int m = static_cast<int>(kx.size());
    std::vector<float> y2(kx.size());
    klvr_math_general::spline(rt::View1<const float>(kx.data(), m), rt::View1<const float>(ky.data(), m), m, 9.9e32f,
                              9.9e32f, rt::View1<float>(y2.data(), m));
    background_cycle(1);
    bool curved = false;
    for (int i = 1; i <= npts; ++i) {
      const float x = txv(i, 1);
      float want = h[0];
      if (x > pos[0])
        klvr_math_general::splint(rt::View1<const float>(kx.data(), m), rt::View1<const float>(ky.data(), m),
                                  rt::View1<const float>(y2.data(), m), m, x, want);
      EXPECT_NEAR(bk(i, 1), want, 1e-3f) << "point " << i;
      // off the straight line between its neighbours
      std::size_t j = 1;
      while (j + 1 < kx.size() && kx[j] < x) ++j;
      if (x > kx[0]) {
        const float line = ky[j - 1] + (x - kx[j - 1]) * (ky[j] - ky[j - 1]) / (kx[j] - kx[j - 1]);
        curved = curved || std::fabs(line - bk(i, 1)) > 1.0f;
      }
    }
    EXPECT_TRUE(curved);
    run_control.nref_par = 6;
    for (int j = 0; j < 6; ++j) pattern_parameters.number(14 + j, 1) = j + 1;
    klvr_test::unit_multipliers_where_numbered();
    pattern_control.job(1) = 2;
    Background_Cursor cursor;
    for (int i = 1; i <= npts; ++i) {
      background_cycle(1);
      for (int j = 1; j <= 6; ++j) deriv(j) = 0.0f;
      point_tail(i, 1, txv(i, 1), 0.0f, cursor);
      for (int j = 0; j < 6; ++j) {
        EXPECT_NEAR(deriv(j + 1), central_difference(pattern_parameters.value(14 + j, 1), 1.0f, i), 2e-4)
            << "point " << i << " height " << j + 1;
      }
    }
  }
}

// The point's terms of the normal equations: upper triangle only, the
// residual left in peak_state; scheme 1 replaces the variance; a
// calculation only stores the intensity.
TEST_F(CyclesBackground, PointTermsOfTheNormalEquations) {
  model(-3);  // a fixed analytic background: no background derivatives
  background_flags.bg_recompute(1) = false;
  bk(4, 1) = 10.0f;
  y(4, 1) = 50.0f;
  var(4, 1) = 2.0f;
  control_file_head.w_pat(1) = 1.0f;
  run_control.nref_par = 2;
  Background_Cursor cursor;
  auto point = [&] {
    deriv(1) = 2.0f;
    deriv(2) = 3.0f;
    point_tail(4, 1, txv(4, 1), 30.0f, cursor);
  };
  point();
  EXPECT_FLOAT_EQ(yc(4, 1), 30.0f);
  EXPECT_FLOAT_EQ(peak_state.delta, 10.0f);
  EXPECT_FLOAT_EQ(vx(1), 10.0f * 2.0f * 0.5f);
  EXPECT_FLOAT_EQ(vx(2), 10.0f * 3.0f * 0.5f);
  EXPECT_FLOAT_EQ(rjac(1, 1), 2.0f);
  EXPECT_FLOAT_EQ(rjac(1, 2), 3.0f);
  EXPECT_FLOAT_EQ(rjac(2, 2), 4.5f);
  EXPECT_EQ(rjac(2, 1), 0.0f);

  pattern_control.iwg(1) = 1;
  iww(4, 1) = 4;
  profile_inputs.count_factor(1) = 2.0f;
  point();
  EXPECT_FLOAT_EQ(var(4, 1), 40.0f / 4.0f * 2.0f);

  pattern_control.job(1) = 2;
  var(4, 1) = 7.0f;
  const float v1 = vx(1);
  point_tail(4, 1, txv(4, 1), 12.0f, cursor);
  EXPECT_FLOAT_EQ(yc(4, 1), 12.0f);
  EXPECT_EQ(var(4, 1), 7.0f);
  EXPECT_EQ(vx(1), v1);
}

}  // namespace
