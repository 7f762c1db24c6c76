// Extinction of integrated-intensity reflections: the derivatives of
// FF CORR by every extinction parameter of every model against central
// differences, the limits at zero mosaic parameters, the impossible angle
// and the reflections that keep their starting factor.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/refinement/reflections/reflections_test_support.h"

using namespace tessaro;

namespace {

class ReflectionsExtinction : public ::testing::Test {
 protected:
  void SetUp() override {
    reflections_test::start_run(1, 10, 10);
    ff(1, 1) = 400.0f;
    refs_at(1, 1, 1) = 1.3f;  // path term
    refs_at(1, 2, 1) = 0.4f;  // A
    refs_at(1, 3, 1) = 0.1f;  // B
  }
  // The corrected intensity, DERIV cleared first as the cycles clear it
  // for each reflection (the routine adds to it).
  float value() {
    deriv.fill(0.0f);
    extinction_correction(1, 1, 1, hkl, s2, lambda);
    return ff(1, 1) * corr(1, 1);
  }
  void check(int model, int jtyp, std::initializer_list<std::pair<int, float>> params) {
    phase_pattern_state.ext_model(1) = model;
    phase_control.job_phase(1)(1) = jtyp;
    run_control.nref_par = static_cast<int>(params.size());
    int n = 0;
    for (const auto& [slot, v] : params) {
      phase_pattern_parameters.value(1, slot, 1) = v;
      phase_pattern_parameters.number(1, slot, 1) = ++n;
      phase_pattern_parameters.code(1, slot, 1) = 1.0f;
    }
    deriv.fill(0.0f);
    value();
    std::vector<float> got(deriv.vec().begin(), deriv.vec().begin() + n);
    // A quantity coded with the multiplier -2 moves by -2 per step of its
    // parameter: its derivative is -2 times the one by the quantity.
    for (const auto& [slot, v] : params) phase_pattern_parameters.code(1, slot, 1) = -2.0f;
    deriv.fill(0.0f);
    value();
    for (int j = 0; j < n; ++j)
      EXPECT_FLOAT_EQ(deriv(j + 1), -2.0f * got[static_cast<std::size_t>(j)]) << "model " << model << " row " << j + 1;
    for (const auto& [slot, v] : params) phase_pattern_parameters.code(1, slot, 1) = 0.0f;
    n = 0;
    for (const auto& [slot, v] : params) {
      float& p = phase_pattern_parameters.value(1, slot, 1);
      const float h = std::max(1e-2f * std::fabs(v), 1e-3f);
      p = v + h;
      const double up = value();
      p = v - h;
      const double dn = value();
      p = v;
      const double fd = (up - dn) / (2.0 * h);
      EXPECT_NEAR(got[static_cast<std::size_t>(n)], fd, 2e-3 * std::fabs(fd) + 1e-4)
          << "model " << model << " slot " << slot;
      phase_pattern_parameters.number(1, slot, 1) = 0;
      ++n;
    }
  }
  rt::Vec3<float> hkl{1.0f, 2.0f, 3.0f};
  float s2 = 0.09f, lambda = 1.2f;
};

TEST_F(ReflectionsExtinction, DerivativesMatchDifferencesForEveryModel) {
  check(1, 0, {{13, 0.8f}});
  check(4, 0, {{13, 20.0f}, {14, 30.0f}, {15, 10.0f}, {16, 5.0f}, {17, -4.0f}, {18, 3.0f}});
  check(4, 1, {{13, 0.02f}, {14, 0.03f}, {15, 0.01f}, {16, 0.005f}, {17, -0.004f}, {18, 0.003f}});
  for (int jtyp : {0, -1}) {
    check(2, jtyp, {{13, 0.6f}, {14, 0.3f}});
    check(3, jtyp, {{13, 0.6f}, {14, 0.3f}});
  }
}

// The factor's dependence on the intensity that drives it, left for the
// normal equations: (FF / y) dy/dFF against central differences in FF, for
// every model, weak and strong.
TEST_F(ReflectionsExtinction, SlopeByTheIntensityMatchesDifferencesForEveryModel) {
  struct Case {
    int model, jtyp;
    std::vector<std::pair<int, float>> params;
  };
  const std::vector<Case> cases = {{1, 0, {{13, 0.8f}}},
                                   {1, 0, {{13, 40.0f}}},
                                   {4, 1, {{13, 0.02f}, {14, 0.03f}, {15, 0.01f}, {16, 0.005f}}},
                                   {2, 0, {{13, 0.6f}, {14, 0.3f}}},
                                   {3, 0, {{13, 0.6f}, {14, 0.3f}}},
                                   {2, -1, {{13, 6.0f}, {14, 3.0f}}},
                                   {3, -1, {{13, 6.0f}, {14, 3.0f}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("model " + std::to_string(c.model) + ", Ext1 " + std::to_string(c.params.front().second));
    SetUp();
    phase_pattern_state.ext_model(1) = c.model;
    phase_control.job_phase(1)(1) = c.jtyp;
    for (const auto& [slot, v] : c.params) phase_pattern_parameters.value(1, slot, 1) = v;
    const float f = ff(1, 1);
    value();
    const double y = corr(1, 1), slope = extinction_intensity_slope;
    ff(1, 1) = 1.01f * f;
    value();
    const double up = corr(1, 1);
    ff(1, 1) = 0.99f * f;
    value();
    const double dn = corr(1, 1);
    ff(1, 1) = f;
    const double fd = (up - dn) / (0.02 * y);
    EXPECT_LT(y, 0.999);
    EXPECT_NEAR(slope, fd, 2e-3 * std::fabs(fd) + 1e-5);
  }
  // No extinction, no slope.
  phase_pattern_state.ext_model(1) = 0;
  value();
  EXPECT_EQ(extinction_intensity_slope, 0.0f);
}

TEST_F(ReflectionsExtinction, ZeroMosaicParametersGiveTheirLimits) {
  for (int model : {2, 3}) {
    phase_pattern_state.ext_model(1) = model;
    run_control.nref_par = 2;
    phase_pattern_parameters.value(1, 13, 1) = 0.0f;
    phase_pattern_parameters.value(1, 14, 1) = 0.3f;
    phase_pattern_parameters.number(1, 13, 1) = 1;
    phase_pattern_parameters.number(1, 14, 1) = 2;
    phase_pattern_parameters.code(1, 13, 1) = 1.0f;
    phase_pattern_parameters.code(1, 14, 1) = 1.0f;
    deriv.fill(0.0f);
    EXPECT_FLOAT_EQ(value(), ff(1, 1));  // y = 1
    const float d0 = deriv(1);
    EXPECT_TRUE(std::isfinite(d0));
    EXPECT_EQ(deriv(2), 0.0f);
    // The one-sided difference from r = 0 tends to it.
    phase_pattern_parameters.value(1, 13, 1) = 1e-6f;
    const double fd = (value() - ff(1, 1)) / 1e-6;
    EXPECT_NEAR(d0, fd, 5e-3 * std::fabs(fd)) << model;
    // g = 0: no extinction, a finite derivative by g.
    phase_pattern_parameters.value(1, 13, 1) = 0.6f;
    phase_pattern_parameters.value(1, 14, 1) = 0.0f;
    EXPECT_FLOAT_EQ(value(), ff(1, 1));
    EXPECT_TRUE(std::isfinite(deriv(2)));
    phase_pattern_parameters.value(1, 14, 1) = 1e-7f;
    const double fdg = (value() - ff(1, 1)) / 1e-7;
    phase_pattern_parameters.value(1, 14, 1) = 0.0f;
    value();
    EXPECT_NEAR(deriv(2), fdg, 5e-3 * std::fabs(fdg)) << model;
  }
}

TEST_F(ReflectionsExtinction, StartingFactorsAndSpecialCases) {
  phase_pattern_state.ext_model(1) = 2;
  phase_pattern_parameters.value(1, 13, 1) = 0.6f;
  phase_pattern_parameters.value(1, 14, 1) = 0.3f;
  // (0,0,0): the starting factor, Nvk with EFF_MOMENT and -k.
  phase_control.pm_k(1) = 'Y';
  phase_control.nvk(1) = 4;
  phase_state.eff_moment(1) = true;
  ihkl(1, 1) = 2;
  hkl = rt::Vec3<float>(0.0f, 0.0f, 0.0f);
  value();
  EXPECT_FLOAT_EQ(corr(1, 1), 4.0f);
  // Time of flight multiplies by the absorption factor of row 6.
  phase_control.job_phase(1)(1) = -1;
  refs_at(1, 6, 1) = 0.5f;
  value();
  EXPECT_FLOAT_EQ(corr(1, 1), 2.0f);
  // Clusters: the factor of row 1.
  hkl = rt::Vec3<float>(1.0f, 0.0f, 0.0f);
  reflection_phases.ipow(1)(1) = 2;
  value();
  EXPECT_FLOAT_EQ(corr(1, 1), 1.3f);
  // Shelx isotropic with a negative parameter: set to 1e-5.
  SetUp();
  phase_pattern_state.ext_model(1) = 1;
  phase_pattern_parameters.value(1, 13, 1) = -0.2f;
  value();
  EXPECT_FLOAT_EQ(phase_pattern_parameters.value(1, 13, 1), 1e-5f);
  const float sin2t = 2.0f * 0.36f * std::sqrt(1.0f - 0.36f * 0.36f);
  EXPECT_FLOAT_EQ(corr(1, 1), 1.0f / std::sqrt(1.0f + 1e-5f * 0.001f * 1.728f * 400.0f / sin2t));
  // An impossible angle: 1 and the deferred warning.
  hkl = rt::Vec3<float>(1.0f, 2.0f, 3.0f);
  s2 = 1.0f;
  reflection_warning_pending = false;
  value();
  EXPECT_EQ(corr(1, 1), 1.0f);
  EXPECT_TRUE(reflection_warning_pending);
  EXPECT_EQ(std::string(rt::trim(reflection_warning_line)),
            " ----> WARNING!: Extinction correction fixed to 1.0 for reflection:     1.00    2.00    3.00  Check cell "
            "parameters !!!");
  // Model 0 and unknown models.
  for (int m : {0, 7}) {
    phase_pattern_state.ext_model(1) = m;
    s2 = 0.09f;
    value();
    EXPECT_EQ(corr(1, 1), 1.0f);
  }
}

TEST(ReflectionsIntensityCoefficients, BeckerCoppensAnglesAndClusterFactor) {
  EXPECT_FLOAT_EQ(bc_a_gaussian(0.5f), 0.58f + 0.24f + 0.06f);
  EXPECT_FLOAT_EQ(bc_b_gaussian(0.5f), 0.02f - 0.0125f);
  EXPECT_FLOAT_EQ(bc_a_lorentzian(-0.2f), 0.025f - 0.057f);
  EXPECT_FLOAT_EQ(bc_b_lorentzian(0.5f), 0.15f - 0.2f * 0.0625f);
  EXPECT_FLOAT_EQ(bc_b_lorentzian(-0.2f), 0.09f);
  const float s2 = 0.3f, ct = std::sqrt(0.7f), mur = 0.4f;
  const double t = std::exp(((0.375 * 0.3 + 0.0927) * 0.4 - (1.7133 - 0.0368 * 0.3)) * 0.4);
  const double c = (1 - 0.6) * (1 - 0.6);
  float l = 0.0f;
  cluster_lp_absorption(1, 0.5f, 0.7f, mur, s2, ct, l);  // neutrons: no polarisation
  EXPECT_NEAR(l, t / (2 * 0.3 * std::sqrt(0.7)), 1e-6);
  cluster_lp_absorption(0, 0.5f, 0.7f, mur, s2, ct, l);
  EXPECT_NEAR(l, t / (2 * 0.3 * std::sqrt(0.7)) * (1 - 0.5 + 0.5 * c), 1e-6);
  cluster_lp_absorption(2, 0.0f, 0.7f, mur, s2, ct, l);
  EXPECT_NEAR(l, t / (2 * 0.3 * std::sqrt(0.7)) * (1 + 0.7 * c), 1e-6);
}

}  // namespace
