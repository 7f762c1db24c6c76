// The fast profile path of single-kind patterns: derivatives of the
// calculated profile against central differences per profile code and
// parameter kind (one reflection of a profile-matched cubic phase, NaCl
// 200 with Cu K-alpha1), agreement with the general constant-wavelength
// path on the same reflection, and the edge paths of the preparation and
// the point sum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/runtime/stop.h"
#include "refinement/cycles/lsq_cycles.h"
#include "refinement/cycles/profile_paths.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/run/run_wiring.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "tests/refinement/cycles/cycle_fixture.h"
#include "tests/refinement/unit_multipliers.h"

using namespace tessaro;

namespace {

constexpr int npts = 201;
constexpr float x0 = 31.2f, step = 0.005f;

enum Param { cell_a = 1, scale, u_width, zero, y_width, eta0, x_mix, lambda_p, sy_cos, asym1 };

std::string stop_text;

class CyclesProfileFast : public ::testing::Test {
 protected:
  void SetUp() override {
    cycle_fixture::one_reflection_pattern(0, npts, x0, step, 100.0f);
    install_sink_bodies({.stop_warning = [](std::string_view t, std::int32_t) { stop_text = std::string(t); }});
    stop_text.clear();
    cycle_fixture::cw_profile();
    pp(15) = 0.002f;                         // X
    pattern_parameters.value(1, 1) = 0.01f;  // zero
    pattern_parameters.value(2, 1) = 0.02f;  // displacement
    corr(1, 1) = 1.0f;
  }
  void TearDown() override { reset_sink_bodies(); }

  static float& pp(int slot) { return cycle_fixture::pp(slot); }
  static float& parameter(Param k) {
    switch (k) {
      case cell_a: return pp(6);
      case scale: return pp(1);
      case u_width: return pp(3);
      case zero: return pattern_parameters.value(1, 1);
      case y_width: return pp(16);
      case eta0: return pp(17);
      case x_mix: return pp(15);
      case lambda_p: return pattern_control.lambda1(1);
      case sy_cos: return pattern_parameters.value(2, 1);
      case asym1: return pp(14);
    }
    return pp(1);
  }
  static void number_parameters() {
    run_control.nref_par = 10;
    phase_pattern_parameters.number(1, 6, 1) = cell_a;
    phase_pattern_parameters.number(1, 1, 1) = scale;
    phase_pattern_parameters.number(1, 3, 1) = u_width;
    pattern_parameters.number(1, 1) = zero;
    phase_pattern_parameters.number(1, 16, 1) = y_width;
    phase_pattern_parameters.number(1, 17, 1) = eta0;
    phase_pattern_parameters.number(1, 15, 1) = x_mix;
    pattern_parameters.number(9, 1) = lambda_p;
    pattern_parameters.number(2, 1) = sy_cos;
    phase_pattern_parameters.number(1, 14, 1) = asym1;
    klvr_test::unit_multipliers_where_numbered();
  }
  // The profile at every point through the fast path (or the general one);
  // with derivatives, those of every parameter at each point.
  static std::vector<double> profile(bool fast, std::vector<std::vector<double>>* derivatives = nullptr) {
    bool gn = false, ln = false;
    if (fast) reflection_setup_simple(1, 1, gn, ln);
    else
      reflection_quantities_cw(1, 1, gn, ln);
    std::vector<double> out;
    for (int i = 1; i <= npts; ++i) {
      int ii = i;
      if (fast) point_profile_simple(ii, 1, txv(i, 1));
      else
        profile_sum_cw(ii, 1, txv(i, 1));
      out.push_back(yc(i, 1));
      if (derivatives) {
        std::vector<double> row;
        for (int j = 1; j <= run_control.nref_par; ++j) row.push_back(deriv(j));
        derivatives->push_back(row);
      }
    }
    return out;
  }
};

struct Rule_Case {
  int code;
  bool asym;
  Param k;
  double step;
};

// The library's position derivative of the axial-divergence shape leaves
// out how the divergence weighting moves with the peak (about 2 %); a
// factor 2, or a derivative of zero, still shows.
double tolerance(const Rule_Case& c) { return c.asym ? 6e-2 : 2e-2; }

TEST_F(CyclesProfileFast, DerivativesMatchCentralDifferences) {
  const std::vector<Rule_Case> cases = {
      {5, false, cell_a, 2e-6},
      {5, false, scale, 1e-2},
      {5, false, u_width, 2e-3},
      {5, false, zero, 2e-3},
      {5, false, eta0, 1e-2},
      {5, false, x_mix, 2e-4},
      {5, false, lambda_p, 1e-4},
      {5, false, sy_cos, 2e-3},
      {5, true, asym1, 1e-2},
      {5, true, cell_a, 2e-6},
      {5, true, zero, 2e-3},
      // Code 7: the zero, displacement, wavelength and cell rows need the
      // position derivative of the shape itself.
      {7, false, cell_a, 2e-6},
      {7, true, cell_a, 1e-5},
      {7, false, zero, 2e-3},
      {7, true, zero, 2e-3},
      {7, false, lambda_p, 1e-4},
      {7, false, sy_cos, 2e-3},
      {7, false, u_width, 2e-3},
      {7, false, y_width, 2e-3},
      {7, false, x_mix, 2e-4},
      {7, false, scale, 1e-2},
      {7, true, asym1, 1e-2},
      {12, false, cell_a, 2e-6},
      {12, true, cell_a, 1e-5},
      {12, true, zero, 2e-3},
      {12, false, u_width, 2e-3},
      {12, false, eta0, 1e-2},
  };
  for (const Rule_Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + (c.asym ? " asym" : "") + " parameter " + std::to_string(c.k));
    phase_state.npr(1)(1) = c.code;
    pattern_control.asylim(1) = c.asym ? 180.0f : 0.0f;
    // The position rows take the asymmetry factor's own slope in its
    // approximate form (as the general path does), so they are checked
    // with the asymmetry switched on but Asy1 = 0.
    pp(14) = c.k == asym1 ? 0.05f : 0.0f;
    number_parameters();
    std::vector<std::vector<double>> analytic;
    profile(true, &analytic);
    run_control.nref_par = 0;
    std::vector<double> column;
    for (const auto& row : analytic) column.push_back(row[c.k - 1]);
    const cycle_fixture::Difference d =
        cycle_fixture::central_difference(parameter(c.k), c.step, column, [] { return profile(true); });
    ASSERT_GT(d.largest, 0.0);
    EXPECT_LT(d.worst / d.largest, tolerance(c)) << "worst " << d.worst << " of " << d.largest;
  }
}

// The same reflection through the general path gives the same profile and
// the same derivatives.
TEST_F(CyclesProfileFast, AgreesWithGeneralPath) {
  for (int code : {5, 7, 12}) {
    for (bool asym : {false, true}) {
      SCOPED_TRACE("code " + std::to_string(code) + (asym ? " asym" : ""));
      phase_state.npr(1)(1) = code;
      pattern_control.asylim(1) = asym ? 180.0f : 0.0f;
      pp(14) = asym ? 0.05f : 0.0f;
      number_parameters();
      std::vector<std::vector<double>> df, dg;
      const std::vector<double> yf = profile(true, &df);
      const std::vector<double> yg = profile(false, &dg);
      double ymax = 0.0;
      for (double v : yg) ymax = std::max(ymax, std::fabs(v));
      for (int i = 0; i < npts; ++i) ASSERT_NEAR(yf[i], yg[i], 1e-5 * ymax) << "point " << i + 1;
      for (int j = 0; j < run_control.nref_par; ++j) {
        double dmax = 0.0, worst = 0.0;
        for (int i = 0; i < npts; ++i) {
          dmax = std::max(dmax, std::fabs(dg[i][j]));
          worst = std::max(worst, std::fabs(df[i][j] - dg[i][j]));
        }
        EXPECT_LE(worst, 1e-4 * dmax + 1e-12) << "parameter " << j + 1;
      }
    }
  }
}

TEST_F(CyclesProfileFast, UnobservableReflectionWritesNothing) {
  phase_state.npr(1)(1) = 5;
  pattern_control.lambda1(1) = 5.7f;  // sin^2 theta just above 1 for 200 of a = 5.64
  refs_at(1, 1, 1) = -7.0f;
  refs_at(1, 2, 1) = -8.0f;
  halfg(1, 1) = -9.0f;
  bool gn = false, ln = false;
  reflection_setup_simple(1, 1, gn, ln);
  EXPECT_EQ(refs_at(1, 1, 1), -7.0f);
  EXPECT_EQ(refs_at(1, 2, 1), -8.0f);
  EXPECT_EQ(halfg(1, 1), -9.0f);
  EXPECT_FALSE(gn || ln);
}

TEST_F(CyclesProfileFast, NegativeWidthsAreFixedAndFlagged) {
  struct Case {
    int code;
    int slot;
    float value;
    bool gauss, lorentz;
  };
  for (const Case& c :
       {Case{5, 5, -1.0f, true, false}, Case{7, 5, -1.0f, true, false}, Case{7, 16, -1.0f, false, true}}) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " slot " + std::to_string(c.slot));
    SetUp();
    phase_state.npr(1)(1) = c.code;
    pp(c.slot) = c.value;
    bool gn = false, ln = false;
    reflection_setup_simple(1, 1, gn, ln);
    EXPECT_EQ(gn, c.gauss);
    EXPECT_EQ(ln, c.lorentz);
    if (c.gauss) {
      EXPECT_FLOAT_EQ(halfg(1, 1), 1.0e-10f);
    }
    if (c.lorentz) {
      EXPECT_FLOAT_EQ(halfl(1, 1), 1.0e-10f);
    }
    if (c.code == 5) {
      EXPECT_FLOAT_EQ(refs_at(1, 1, 1), 1.0e-10f);
    }
  }
}

// With Wdt = 0 a reflection reaches only a point exactly at its shifted
// position.
TEST_F(CyclesProfileFast, ZeroWindowReachesOnlyThePeakPoint) {
  phase_state.npr(1)(1) = 5;
  pattern_control.wdt(1) = 0.0f;
  pattern_parameters.value(1, 1) = 0.0f;
  pattern_parameters.value(2, 1) = 0.0f;
  bool gn = false, ln = false;
  reflection_setup_simple(1, 1, gn, ln);
  const float peak = refs_at(1, 2, 1);
  int i = 1;
  point_profile_simple(i, 1, peak);
  EXPECT_GT(yc(1, 1), 0.0f);
  point_profile_simple(i, 1, peak + 0.001f);
  EXPECT_EQ(yc(1, 1), 0.0f);
}

// A simulated pattern (|Job| 2) gets its profile but no derivatives or
// normal equations.
TEST_F(CyclesProfileFast, SimulationTouchesNoDerivatives) {
  phase_state.npr(1)(1) = 7;
  pattern_control.job(1) = 2;
  number_parameters();
  for (int a = 1; a <= 10; ++a) vx(a) = 0.0f;
  const std::vector<double> y = profile(true);
  EXPECT_GT(*std::max_element(y.begin(), y.end()), 0.0);
  for (int a = 1; a <= 10; ++a) {
    EXPECT_EQ(deriv(a), 0.0f);
    EXPECT_EQ(vx(a), 0.0f);
  }
}

// An AsyLim below the reflection switches the asymmetry off: the
// asymmetry and axial-divergence parameters get no derivative.
TEST_F(CyclesProfileFast, AsymmetryLimitBelowReflectionLeavesAsymmetryRowsEmpty) {
  for (int code : {5, 7, 12}) {
    SCOPED_TRACE("code " + std::to_string(code));
    phase_state.npr(1)(1) = code;
    pattern_control.asylim(1) = 10.0f;
    pp(14) = 0.05f;
    number_parameters();
    phase_pattern_parameters.number(1, 41, 1) = 1;  // S/L in place of the cell
    phase_pattern_parameters.number(1, 42, 1) = 2;  // D/L in place of the scale
    phase_pattern_parameters.number(1, 6, 1) = 0;
    phase_pattern_parameters.number(1, 1, 1) = 0;
    std::vector<std::vector<double>> d;
    profile(true, &d);
    for (const auto& row : d) {
      ASSERT_EQ(row[0], 0.0);
      ASSERT_EQ(row[1], 0.0);
      ASSERT_EQ(row[asym1 - 1], 0.0);
    }
  }
}

TEST_F(CyclesProfileFast, IllegalProfileCodeStops) {
  phase_state.npr(1)(1) = 6;
  bool gn = false, ln = false;
  reflection_setup_simple(1, 1, gn, ln);
  int i = 100;
  EXPECT_THROW(point_profile_simple(i, 1, txv(100, 1)), rt::ProgramStopped);
  EXPECT_EQ(stop_text, " Illegal profile function request");
  stop_text.clear();
  EXPECT_THROW(point_profile_value(1, 3, 0.1f), rt::ProgramStopped);
  EXPECT_EQ(stop_text, " Illegal profile function request");
}

TEST_F(CyclesProfileFast, InstalledInTheCycleHooks) {
  cycle_hooks = default_cycle_hooks();
  install_fast_pv_profiles();
  EXPECT_EQ(cycle_hooks.reflection_quantities_optimised, &reflection_setup_simple);
  EXPECT_EQ(cycle_hooks.profile_sum_optimised, &point_profile_simple);
  EXPECT_EQ(cycle_hooks.reflection_quantities_pv, &reflection_setup_pv);
  EXPECT_EQ(cycle_hooks.profile_sum_pv, &point_profile_pv);
  cycle_hooks = default_cycle_hooks();
}

}  // namespace
