// The peak functions: values against shapes built from their definitions
// (normalised numerically by the oracle), the logarithmic derivatives and
// the three-component derivatives against central differences, the
// pseudo-Voigt against the library's, the Pearson VII constants and the
// stops.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "library/tables/powder_profiles_finger.h"
#include "platform/runtime/format.h"
#include "platform/runtime/stop.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/sinks.h"
#include "tests/support/oracle.h"

using namespace tessaro;

namespace {

class CyclesPeakShapes : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::throw_on_stop();
    reset_profile_state();
    peak_state.iph = 1;
  }
  void TearDown() override { reset_sink_bodies(); }
  float& shape1() { return profile_shapes.shape1(1)(1); }
  float& shape2() { return profile_shapes.shape2(1)(1); }
  // Value of the code at distance d from the peak of FWHM h.
  float value(int code, float h, float d) {
    peak_state.fwhm = h;
    peak_state.delta = d;
    if (code == 6) pearson_vii_profile(1);
    return profile_function_value(1, code, (d / h) * (d / h), 0.0f);
  }
};

TEST_F(CyclesPeakShapes, ValuesMatchNormalisedDefinitions) {
  struct Case {
    int code;
    float h, shape;
  };
  const std::vector<Case> cases = {{0, 0.12f, 0.0f}, {1, 0.2f, 0.0f}, {2, 0.3f, 0.0f}, {3, 0.25f, 0.0f},
                                   {5, 0.15f, 0.3f}, {5, 0.4f, 0.9f}, {6, 0.2f, 0.6f}, {6, 0.2f, 1.0f},
                                   {6, 0.3f, 2.1f},  {6, 0.1f, 7.35f}};
  std::ostringstream in;
  for (const Case& c : cases) {
    shape1() = c.shape;
    in << c.code << ' ' << rt::fmt("(es16.9)", c.h) << ' ' << rt::fmt("(es16.9)", c.shape);
    for (float t : {0.0f, 0.1f, -0.37f, 0.5f, 1.2f, -2.5f, 4.0f}) {
      const float d = t * c.h;
      in << ' ' << rt::fmt("(es16.9)", d) << ' ' << rt::fmt("(es16.9)", value(c.code, c.h, d));
    }
    in << '\n';
  }
  const auto r = klvr_test::run_python("tests/refinement/cycles/oracles/peak_shapes_reference.py", {}, in.str());
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  for (const Case& c : cases) {
    int code = -1;
    double worst = 1.0, area = 0.0;
    out >> code >> worst >> area;
    ASSERT_EQ(code, c.code);
    EXPECT_NEAR(area, 1.0, 1e-8);
    // The Pearson VII constants come from tables at steps of 0.02 in m.
    EXPECT_LT(worst, c.code == 6 ? 3e-4 : 2e-6) << "code " << c.code << " shape " << c.shape;
  }
}

// On the table's nodes (u = m - n at 0.60, 0.62, ... 1.62) the constants
// are the gamma and digamma values up to rounding; between nodes they carry
// the error of the linear interpolation.
TEST_F(CyclesPeakShapes, PearsonConstantsMatchGammaAndDigamma) {
  struct Case {
    float m;
    double tol_b, tol_a;
  };
  const std::vector<Case> cases = {{0.6f, 2e-6, 1e-5}, {1.0f, 2e-6, 1e-5},  {1.62f, 2e-6, 1e-5}, {2.1f, 5e-6, 5e-5},
                                   {5.6f, 2e-5, 2e-4}, {0.73f, 1e-3, 1e-2}, {1.61f, 2e-3, 3e-2}, {12.3f, 1e-3, 1e-2}};
  std::ostringstream in;
  for (const Case& c : cases) {
    shape1() = c.m;
    pearson_vii_profile(1);
    in << "pearson " << rt::fmt("(es16.9)", c.m) << ' ' << rt::fmt("(es16.9)", profile_shapes.pv7_norm(1)(1)) << ' '
       << rt::fmt("(es16.9)", profile_shapes.pv7_dlnc(1)(1)) << '\n';
  }
  const auto r = klvr_test::run_python("tests/refinement/cycles/oracles/peak_shapes_reference.py", {}, in.str());
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  for (const Case& c : cases) {
    std::string tag;
    double mm = 0, rel_b = 1, rel_a = 1;
    out >> tag >> mm >> rel_b >> rel_a;
    EXPECT_LT(rel_b, c.tol_b) << "m " << c.m;
    EXPECT_LT(rel_a, c.tol_a) << "m " << c.m;
  }
  // m = 1: B = Gamma(1)/Gamma(1/2) = 1/sqrt(pi).
  shape1() = 1.0f;
  pearson_vii_profile(1);
  const float w = profile_shapes.pv7_w(1)(1);
  EXPECT_NEAR(profile_shapes.pv7_norm(1)(1) * 1.7724538f / (2.0f * w), 0.5641896f, 2e-6f);
}

// An exponent outside the table and its recursion (0.6 .. 1000) stops the
// run naming it; beyond 2^24 the table's index once left the table (an
// abort).
TEST_F(CyclesPeakShapes, PearsonExponentOutsideTheTableStops) {
  std::string shown;
  Sink_Bodies bodies;
  bodies.stop_warning = [&](std::string_view t, std::int32_t) { shown = std::string(t); };
  install_sink_bodies(bodies);
  for (const float m : {0.59f, 1000.5f, 3.0e7f, INFINITY, NAN}) {
    SCOPED_TRACE(m);
    shown.clear();
    shape1() = m;
    EXPECT_THROW(pearson_vii_profile(1), rt::ProgramStopped);
    EXPECT_EQ(shown, " Pearson VII M-value unacceptable!");
  }
  for (const float m : {0.6f, 1000.0f}) {
    shape1() = m;
    EXPECT_NO_THROW(pearson_vii_profile(1));
    EXPECT_TRUE(std::isfinite(profile_shapes.pv7_norm(1)(1)));
  }
}

TEST_F(CyclesPeakShapes, IllegalCodeStops) {
  std::string shown;
  Sink_Bodies bodies;
  bodies.stop_warning = [&](std::string_view t, std::int32_t) { shown = std::string(t); };
  install_sink_bodies(bodies);
  peak_state.fwhm = 0.1f;
  EXPECT_THROW(profile_function_value(1, 14, 0.1f, 0.0f), rt::ProgramStopped);
  EXPECT_EQ(shown, " Illegal profile function request");
}

TEST_F(CyclesPeakShapes, PseudoVoigtEqualsLibrary) {
  for (float eta : {0.0f, 0.35f, 1.0f})
    for (float d : {0.0f, 0.03125f, -0.078125f, 0.1875f, 0.5f}) {
      shape1() = eta;
      const float h = 0.11f;
      float dp = 0, dg = 0, de = 0, pv = 0;
      klvr_powderprofiles_finger::psvoigtian(30.0f + d, 30.0f, eta, h, dp, dg, de, pv);
      const float v = value(5, h, d);
      EXPECT_NEAR(v, pv, 4e-6f * std::fabs(pv) + 1e-7f) << "eta " << eta << " d " << d;
    }
}

// dlog_dx = -(1/Omega) dOmega/dX against a central difference in the
// distance from the peak (the satellites of the three-component shape
// follow the distance, not X).
TEST_F(CyclesPeakShapes, LogDerivativeMatchesDifferences) {
  struct Case {
    int code;
    float shape, shape_right, d;
  };
  const std::vector<Case> cases = {{0, 0, 0, 0.05f},         {1, 0, 0, 0.07f},        {2, 0, 0, -0.03f},
                                   {3, 0, 0, 0.09f},         {5, 0.4f, 0, 0.06f},     {6, 1.7f, 0, 0.05f},
                                   {11, 0.3f, 0.7f, -0.04f}, {11, 0.3f, 0.7f, 0.05f}, {4, 0.5f, 0, 0.03f}};
  const float h = 0.1f, hr = 0.14f;
  for (const Case& c : cases) {
    shape1() = c.shape;
    shape2() = c.shape_right;
    peak_state.fwhm = h;
    peak_state.fwhm_right = hr;
    peak_state.wt_a = 0.2f;
    peak_state.wt_m = 0.1f;
    peak_state.split = 0.0f;
    if (c.code == 6) pearson_vii_profile(1);
    const float hs = c.code == 11 && c.d > 0 ? hr : h;
    auto log_value = [&](double d) {
      peak_state.delta = static_cast<float>(d);
      return std::log(
          static_cast<double>(profile_function_value(1, c.code, static_cast<float>((d / hs) * (d / hs)), 0.0f)));
    };
    const double e = 1e-3 * std::fabs(c.d);
    const double slope = (log_value(c.d + e) - log_value(c.d - e)) / (2 * e);
    log_value(c.d);
    const double g = peak_state.dlog_dx;
    const double dx_dd = 2.0 * c.d / (hs * hs);
    EXPECT_NEAR(g, -slope / dx_dd, 2e-3 * std::fabs(g)) << "code " << c.code;
  }
}

TEST_F(CyclesPeakShapes, ThreeComponentDerivativesMatchDifferences) {
  const float h = 0.1f;
  auto omega = [&](float eta, float a, float m, float split) {
    shape1() = eta;
    peak_state.wt_a = a;
    peak_state.wt_m = m;
    peak_state.split = split;
    peak_state.fwhm = h;
    const float d = peak_state.delta;
    return static_cast<double>(profile_function_value(1, 4, (d / h) * (d / h), 0.0f)) * h;
  };
  const float eta = 0.4f, a = 0.15f, m = 0.1f, split = 0.03f;
  peak_state.delta = 0.02f;
  const double e = 1e-3;
  const double num[4] = {
      (omega(eta + e, a, m, split) - omega(eta - e, a, m, split)) / (2 * e),
      (omega(eta, a + e, m, split) - omega(eta, a - e, m, split)) / (2 * e),
      (omega(eta, a, m + e, split) - omega(eta, a, m - e, split)) / (2 * e),
      (omega(eta, a, m, split + 1e-4f) - omega(eta, a, m, split - 1e-4f)) / (2e-4),
  };
  omega(eta, a, m, split);
  for (int q = 1; q <= 4; ++q) {
    float r = 0.0f;
    three_component_derivative(1, q, r);
    EXPECT_NEAR(r, num[q - 1], 3e-3 * std::fabs(num[q - 1]) + 1e-4) << "selector " << q;
  }
  float untouched = 7.0f;
  three_component_derivative(1, 5, untouched);
  EXPECT_EQ(untouched, 7.0f);
}

TEST_F(CyclesPeakShapes, AtThePeakAndSplitSides) {
  EXPECT_FLOAT_EQ(value(0, 0.5f, 0.0f), 0.93943727f / 0.5f);
  EXPECT_FLOAT_EQ(peak_state.dlog_dx, 2.7725887f);
  EXPECT_FLOAT_EQ(value(1, 0.5f, 0.0f), 0.63661975f / 0.5f);
  EXPECT_FLOAT_EQ(peak_state.dlog_dx, 4.0f);
  // Split pseudo-Voigt at the peak: 1/N with both sides' widths and etas.
  shape1() = 0.2f;
  shape2() = 0.8f;
  peak_state.fwhm_right = 0.3f;
  const float n = 0.25f * ((1.0126586f * 0.2f + 2.128934f) * 0.1f + (1.0126586f * 0.8f + 2.128934f) * 0.3f);
  EXPECT_FLOAT_EQ(value(11, 0.1f, 0.0f), 1.0f / n);
  // Large exponents approach the Gaussian of the same width.
  shape1() = 60.0f;
  const float pv7 = value(6, 0.2f, 0.1f);
  EXPECT_NEAR(pv7, value(0, 0.2f, 0.1f), 0.02f * pv7);
}

TEST_F(CyclesPeakShapes, NumericalProfileInterpolatesAndEndsAtZero) {
  Numerical_Profile& t = numerical_profiles(1);
  t.n_t = 5;
  t.n_pos = 2;
  t.t = {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f};
  t.positions = {20.0f, 60.0f};
  t.values = {0.0f, 0.2f, 1.0f, 0.2f, 0.0f, 0.0f, 0.4f, 1.0f, 0.4f, 0.0f};
  // Halfway between the positions (40) and between t = 0 and 1: F0 = 1,
  // J = (0.3 - 1) / 1.
  peak_state.fwhm = 0.5f;
  peak_state.delta = 0.25f;
  EXPECT_NEAR(profile_function_value(1, 8, 0.25f, 40.0f) * 0.5f, 0.65f, 1e-6f);
  EXPECT_NEAR(peak_state.dlog_dx, -0.5f * -0.7f / (0.5f * 0.65f), 1e-5f);
  peak_state.delta = 1.0f;  // t = 2, the last grid value
  EXPECT_EQ(profile_function_value(1, 8, 4.0f, 40.0f), 0.0f);
  EXPECT_EQ(peak_state.dlog_dx, 0.0f);
}

// A table whose ends are not zero (a Lorentzian cut at t = -6 and 6): the
// profile is 0 outside it on both sides and at its ends, never the first or
// last interval continued.
TEST_F(CyclesPeakShapes, NumericalProfileIsZeroOutsideTheTableOnBothSides) {
  Numerical_Profile& t = numerical_profiles(1);
  t.n_t = 25;
  t.n_pos = 1;
  t.t.clear();
  t.values.clear();
  for (int i = 0; i < t.n_t; ++i) {
    const float x = -6.0f + 0.5f * float(i);
    t.t.push_back(x);
    t.values.push_back(0.63661975f / (1.0f + 4.0f * x * x));
  }
  t.positions = {40.0f};
  peak_state.fwhm = 0.1f;
  struct Probe {
    float t;
    bool inside;
  };
  for (const Probe pr : {Probe{-9.0f, false}, Probe{-6.3f, false}, Probe{-6.0f, false}, Probe{-5.9f, true},
                         Probe{0.0f, true}, Probe{5.9f, true}, Probe{6.0f, false}, Probe{6.3f, false},
                         Probe{40.0f, false}}) {
    peak_state.delta = pr.t * 0.1f;
    peak_state.dlog_dx = 7.0f;
    const float v = profile_function_value(1, 8, pr.t * pr.t, 40.0f);
    if (pr.inside) {
      EXPECT_GT(v, 0.0f) << pr.t;
    } else {
      EXPECT_EQ(v, 0.0f) << pr.t;
      EXPECT_EQ(peak_state.dlog_dx, 0.0f) << pr.t;
    }
  }
}

TEST_F(CyclesPeakShapes, AsymmetryFunctions) {
  float fa = 0, fb = 0;
  asymmetry_functions(0.7f, fa, fb);
  EXPECT_FLOAT_EQ(fa, 1.4f * std::exp(-0.49f));
  EXPECT_FLOAT_EQ(fb, fa * (4.0f * 0.49f - 3.0f));
}

}  // namespace
