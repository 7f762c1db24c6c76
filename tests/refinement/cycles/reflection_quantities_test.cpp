// Quantities of one reflection of a constant-wavelength pattern: decoding
// of the packed reflection (phases 9 to 16 stored negative), the early
// returns, the second wavelength's widths, the negative-width replacements
// and the derivative row in its ring slot.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "refinement/cycles/profile_sums.h"
#include "refinement/state/phase_state.h"
#include "tests/refinement/reflections/reflections_test_support.h"
#include "tests/refinement/unit_multipliers.h"

using namespace tessaro;

namespace {

// Phase and wavelength number share the top byte as 8 * q + w, and each index takes one byte
// offset by 128, so h, k and l must lie in -128..127. For (16, 1, 1, -2, 3), q is 8 and the bytes
// are 65, 129, 126, 131 before the whole word is negated.
std::int32_t packed(int phase, int w, int h, int k, int l) {
  const int q = phase > 8 ? phase - 8 : phase;
  const std::int32_t word = ((8 * q + w) << 24) | ((h + 128) << 16) | ((k + 128) << 8) | (l + 128);
  return phase > 8 ? -word : word;
}

class CyclesReflectionQuantities : public ::testing::Test {
 protected:
  void SetUp() override {
    reflections_test::start_run(1, 20, 100);
    reset_profile_state();
    // Derivative rows go to slot irefl % 4 + 1, so reflections 1 and 5 both land in slot 2.
    run_dimensions.maxoverl = 4;
    pattern_control.uni(1) = 0;
    pattern_control.lambda1(1) = 1.5406f;
    pattern_control.lambda2(1) = 1.5444f;
    pattern_control.asylim(1) = 0.0f;
    run_control.nph = 16;
    // The phases are all alike, so a position or width cannot tell which phase was decoded; a test
    // that depends on the phase has to change one of them.
    for (int f = 1; f <= 16; ++f) {
      phase_control.jbt(f) = 2;
      phase_control.ph_contr(f)(1) = 1;
      phase_state.npr(f)(1) = 5;
      for (int s = 6; s <= 8; ++s) phase_pattern_parameters.value(f, s, 1) = 1.0f / 25.0f;  // a = 5
      phase_pattern_parameters.value(f, 1, 1) = 1.0f;
      phase_pattern_parameters.value(f, 5, 1) = 0.01f;  // W
    }
    ff(1, 1) = 42.0f;
  }
  // Expected position from Bragg's law in double for the cubic cell of edge 5: s is 1/d, and s *
  // lambda / 2 must not exceed 1.
  static float two_theta(int h, int k, int l, float lambda) {
    const double s = std::sqrt(static_cast<double>(h * h + k * k + l * l)) / 5.0;
    return static_cast<float>(2.0 * std::asin(s * lambda / 2.0) * 180.0 / 3.14159265358979);
  }
  bool gn = false, ln = false;
};

TEST_F(CyclesReflectionQuantities, PhaseSixteenDecodes) {
  irefs(1, 1) = packed(16, 1, 1, -2, 3);
  phase_control.ph_contr(1)(1) = 0;  // phase 1 would not contribute
  reflection_quantities_cw(1, 1, gn, ln);
  EXPECT_NEAR(refs_at(1, 2, 1), two_theta(1, -2, 3, 1.5406f), 2e-4f);
  // d = a / sqrt(h^2 + k^2 + l^2), with 1 + 4 + 9 = 14.
  EXPECT_NEAR(refs_at(1, 4, 1), 5.0f / std::sqrt(14.0f), 1e-5f);
  EXPECT_FLOAT_EQ(ff(1, 1), 42.0f);  // profile matching keeps its intensity
  EXPECT_FLOAT_EQ(refs_at(1, 1, 1), std::sqrt(0.01f));
}

TEST_F(CyclesReflectionQuantities, EarlyReturnsWriteNothing) {
  // A sentinel no computed position can equal, so it survives only if both calls return before
  // storing.
  refs_at(1, 2, 1) = -7.0f;
  // Here 1/d is sqrt(243) / 5 = 3.118, which makes sin theta about 2.40.
  irefs(1, 1) = packed(2, 1, 9, 9, 9);  // sin^2 theta > 1
  reflection_quantities_cw(1, 1, gn, ln);
  EXPECT_EQ(refs_at(1, 2, 1), -7.0f);
  phase_control.ph_contr(3)(1) = 0;
  // 1 0 0 is well within reach (sin theta about 0.154), so only the contribution flag can stop
  // this one.
  irefs(1, 1) = packed(3, 1, 1, 0, 0);
  reflection_quantities_cw(1, 1, gn, ln);
  EXPECT_EQ(refs_at(1, 2, 1), -7.0f);
}

TEST_F(CyclesReflectionQuantities, SecondWavelengthWidthsAndRow) {
  control_file_head.ratio_negative(1) = 1;
  pattern_control.ratio_pair(1)[1] = 0.5f;           // intensity ratio of the second wavelength
  phase_pattern_parameters.value(1, 45, 1) = 0.04f;  // W of the second wavelength
  phase_pattern_parameters.number(1, 5, 1) = 1;
  phase_pattern_parameters.number(1, 45, 1) = 2;
  klvr_test::unit_multipliers_where_numbered();
  run_control.nref_par = 2;
  // With w = 2 the width comes from slot 45, sqrt(0.04) = 0.2, where slot 5 would give 0.1. The 2
  // 0 0 position also moves by about 0.09 degrees between the wavelengths, far more than the
  // tolerance.
  irefs(5, 1) = packed(1, 2, 2, 0, 0);
  ff(5, 1) = 42.0f;
  reflection_quantities_cw(5, 1, gn, ln);
  EXPECT_FLOAT_EQ(halfg(5, 1), 0.2f);
  EXPECT_NEAR(refs_at(5, 2, 1), two_theta(2, 0, 0, 1.5444f), 2e-4f);
  const int slot = 5 % 4 + 1;
  // Parameter 1 is the first wavelength's W, on which this reflection does not depend.
  EXPECT_EQ(dersto(1, slot), 0.0f);
  EXPECT_GT(dersto(2, slot), 0.0f);
}

TEST_F(CyclesReflectionQuantities, NegativeWidthsAreReplacedAndFlagged) {
  // Code 7 uses a Gaussian and a Lorentzian width, so one call can raise both flags.
  phase_state.npr(1)(1) = 7;
  phase_pattern_parameters.value(1, 5, 1) = -0.5f;
  phase_pattern_parameters.value(1, 16, 1) = -0.3f;  // Y
  irefs(1, 1) = packed(1, 1, 1, 1, 1);
  reflection_quantities_cw(1, 1, gn, ln);
  EXPECT_TRUE(gn);
  EXPECT_TRUE(ln);
  EXPECT_FLOAT_EQ(halfg(1, 1), 1.0e-10f);
  EXPECT_FLOAT_EQ(halfl(1, 1), 1.0e-10f);
}

TEST_F(CyclesReflectionQuantities, WithoutRefinedParametersNoRowIsStored) {
  irefs(1, 1) = packed(1, 1, 1, 1, 1);
  // Marks slot 1 % 4 + 1 = 2; the tangent in that same slot is still stored.
  dersto(1, 2) = 9.0f;
  reflection_quantities_cw(1, 1, gn, ln);
  EXPECT_EQ(dersto(1, 2), 9.0f);
  EXPECT_GT(tann(2), 0.0f);
}

TEST_F(CyclesReflectionQuantities, AsymmetryFromTheLimitDown) {
  irefs(1, 1) = packed(1, 1, 1, 1, 1);
  ff(1, 1) = 42.0f;
  phase_pattern_parameters.number(1, 14, 1) = 1;  // Asym1
  klvr_test::unit_multipliers_where_numbered();
  run_control.nref_par = 1;
  reflection_quantities_cw(1, 1, gn, ln);
  // The position found with asymmetry off serves as the limit, so the comparison is met with exact
  // equality.
  const float at = refs_at(1, 2, 1);
  pattern_control.asylim(1) = at;  // exactly at the limit: on
  reflection_quantities_cw(1, 1, gn, ln);
  EXPECT_LT(dersto(1, 2), 0.0f);
  // The next float below the position is enough to switch the asymmetry off, which shows as a zero
  // Asym1 derivative.
  pattern_control.asylim(1) = std::nextafter(at, 0.0f);
  reflection_quantities_cw(1, 1, gn, ln);
  EXPECT_EQ(dersto(1, 2), 0.0f);
}

}  // namespace
