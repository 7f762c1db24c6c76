// The energy-dispersive reflection quantities and point sum: derivatives
// of the calculated profile against central differences of the profile
// itself, per profile code and parameter kind (one reflection of a
// profile-matched cubic phase, 200 of a = 5.64 A, near 35 keV, and a
// satellite of it, and a special reflection with its own widths and shift),
// the position with the resolution file's constants, and the width and
// phase-type paths.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "refinement/cycles/profile_sums.h"
#include "refinement/cycles/profile_sums_tof_ed.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "tests/refinement/cycles/cycle_fixture.h"
#include "tests/refinement/reflections/reflections_test_support.h"
#include "tests/support/files.h"
#include "tests/refinement/unit_multipliers.h"

using namespace tessaro;

namespace {

constexpr int npts = 201;
constexpr float x0 = 33.5f, step = 0.02f;

enum Param {
  cell_a = 1,
  scale,
  u_width,
  v_width,
  w_width,
  zero,
  dtt1,
  dtt2,
  eta0,
  x_width,
  y_width,
  xi,
  n_params = xi,
  // A special reflection's D-HG^2, D-HL and Shift (refined beyond the
  // others).
  sp_g,
  sp_l,
  sp_pos,
};

constexpr int special_slot = 200;

class CyclesEdProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    reflections_test::start_run(1, 20, 400);
    reset_profile_state();
    run_dimensions.maxoverl = 8;
    pattern_control.uni(1) = 2;
    pattern_control.wdt(1) = 30.0f;
    pattern_control.job(1) = 0;
    pattern_control.iwg(1) = 0;
    control_file_head.w_pat(1) = 1.0f;
    pattern_input.npts(1) = npts;
    for (int i = 1; i <= npts; ++i) {
      txv(i, 1) = x0 + step * static_cast<float>(i - 1);
      var(i, 1) = 1.0f;
    }
    phase_control.jbt(1) = 2;
    phase_control.ph_contr(1)(1) = 1;
    phase_control.nat(1) = 0;
    const float a = 1.0f / (5.64f * 5.64f);
    for (int s = 6; s <= 8; ++s) pp(s) = a;
    pp(1) = 1.0f;
    pp(3) = 1.0e-4f;                          // U
    pp(4) = 1.0e-3f;                          // V
    pp(5) = 0.02f;                            // W
    pp(15) = 2.0e-3f;                         // X
    pp(16) = 0.05f;                           // Y
    pp(17) = 0.3f;                            // eta0
    pattern_parameters.value(1, 1) = 0.05f;   // Zero
    pattern_parameters.value(2, 1) = 100.0f;  // Dtt1: E = Dtt1 / d
    pattern_parameters.value(3, 1) = 0.5f;    // Dtt2
    pattern_blocks.dtt1_total(1) = 100.0f;    // with no resolution file's share
    pattern_blocks.dtt2_total(1) = 0.5f;
    irefs(1, 1) = (9 << 24) | (130 << 16) | (128 << 8) | 128;  // 2 0 0, phase 1
    refs_at(1, 3, 1) = 1.0f;
    ff(1, 1) = 100.0f;
    sweep_state.sweep_first(1) = 1;
    sweep_state.sweep_last(1) = 1;
  }
  void TearDown() override { reset_sink_bodies(); }

  static float& pp(int slot) { return phase_pattern_parameters.value(1, slot, 1); }
  static float& parameter(Param k) {
    switch (k) {
      case cell_a: return pp(6);
      case scale: return pp(1);
      case u_width: return pp(3);
      case v_width: return pp(4);
      case w_width: return pp(5);
      case zero: return pattern_parameters.value(1, 1);
      case dtt1: return pattern_blocks.dtt1_total(1);
      case dtt2: return pattern_blocks.dtt2_total(1);
      case eta0: return pp(17);
      case x_width: return pp(15);
      case y_width: return pp(16);
      case xi: return pp(33);
      case sp_g: return pp(special_slot);
      case sp_l: return pp(special_slot + 1);
      case sp_pos: return pp(special_slot + 2);
    }
    return pp(1);
  }
  static void number_parameters() {
    run_control.nref_par = n_params;
    const int slots[][2] = {{cell_a, 6}, {scale, 1},    {u_width, 3},  {v_width, 4}, {w_width, 5},
                            {eta0, 17},  {x_width, 15}, {y_width, 16}, {xi, 33}};
    for (const auto& s : slots) phase_pattern_parameters.number(1, s[1], 1) = s[0];
    pattern_parameters.number(1, 1) = zero;
    pattern_parameters.number(2, 1) = dtt1;
    pattern_parameters.number(3, 1) = dtt2;
    klvr_test::unit_multipliers_where_numbered();
  }
  // The derivative of the profile by parameter `number` (refined among the
  // first `refined`) against the central difference of the profile by
  // `value`.
  void expect_central_differences(int number, float& value, double step, int refined = n_params) {
    std::vector<double> analytic;
    run_control.nref_par = refined;
    profile(&analytic, number);
    run_control.nref_par = 0;
    const cycle_fixture::Difference d =
        cycle_fixture::central_difference(value, step, analytic, [this] { return profile(); });
    ASSERT_GT(d.largest, 0.0);
    EXPECT_LT(d.worst / d.largest, 2e-2) << "worst " << d.worst << " of " << d.largest;
  }
  std::vector<double> profile(std::vector<double>* derivatives = nullptr, int k = scale) {
    bool gn = false, ln = false;
    reflection_quantities_ed(1, 1, gn, ln);
    std::vector<double> out;
    for (int i = 1; i <= npts; ++i) {
      int ii = i;
      profile_sum_ed(ii, 1, txv(i, 1));
      out.push_back(yc(i, 1));
      if (derivatives) derivatives->push_back(deriv(k));
    }
    return out;
  }
};

struct Rule_Case {
  int code;
  Param k;
  double step;
};

// The cell takes the full position factor here (a halved factor shows as
// a relative error of 0.5).
TEST_F(CyclesEdProfile, DerivativesMatchCentralDifferences) {
  const std::vector<Rule_Case> cases = {
      {5, cell_a, 2e-6}, {5, scale, 1e-2},   {5, u_width, 2e-5}, {5, v_width, 2e-4}, {5, w_width, 2e-3},
      {5, zero, 2e-3},   {5, dtt1, 2e-2},    {5, dtt2, 2e-2},    {5, eta0, 1e-2},    {5, x_width, 2e-4},
      {0, cell_a, 2e-6}, {0, u_width, 2e-5}, {0, zero, 2e-3},    {0, dtt1, 2e-2},    {7, cell_a, 2e-6},
      {7, scale, 1e-2},  {7, u_width, 2e-5}, {7, w_width, 2e-3}, {7, zero, 2e-3},    {7, dtt1, 2e-2},
      {7, dtt2, 2e-2},   {7, x_width, 2e-4}, {7, y_width, 2e-3},
  };
  for (const Rule_Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " parameter " + std::to_string(c.k));
    phase_state.npr(1)(1) = c.code;
    number_parameters();
    expect_central_differences(c.k, parameter(c.k), c.step);
  }
}

// A satellite (2 0 0 with k = (0.1, 0, 0), near 33.8 keV) moves with the
// cell as well as with its propagation vector: both derivatives match.
TEST_F(CyclesEdProfile, SatelliteDerivativesMatchCentralDifferences) {
  constexpr int k_x = n_params + 1;
  phase_control.nvk(1) = 1;
  ihkl(1, 1) = 1;
  propagation_vectors.value(1, 1, 1) = 0.1f;
  for (int code : {5, 7}) {
    SCOPED_TRACE("code " + std::to_string(code));
    phase_state.npr(1)(1) = code;
    number_parameters();
    run_control.nref_par = k_x;
    propagation_vectors.number(1, 1, 1) = k_x;
    klvr_test::unit_multipliers_where_numbered();
    {
      SCOPED_TRACE("cell");
      expect_central_differences(cell_a, parameter(cell_a), 2e-6, k_x);
    }
    {
      SCOPED_TRACE("propagation vector");
      expect_central_differences(k_x, propagation_vectors.value(1, 1, 1), 2e-4, k_x);
    }
  }
}

// A special reflection's own Gaussian width (squared), Lorentzian width
// (code 7) and shift move its peak, each with its derivative.
TEST_F(CyclesEdProfile, SpecialReflectionDerivativesMatchCentralDifferences) {
  const std::vector<Rule_Case> cases = {
      {5, sp_g, 2e-3}, {5, sp_pos, 2e-3}, {0, sp_g, 2e-3},   {0, sp_pos, 2e-3},
      {7, sp_g, 2e-3}, {7, sp_l, 2e-3},   {7, sp_pos, 2e-3},
  };
  for (const Rule_Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " parameter " + std::to_string(c.k));
    phase_state.npr(1)(1) = c.code;
    spec_ref(1, 1) = 1;
    icod(1, 1) = special_slot;
    pp(special_slot) = 0.002f;
    pp(special_slot + 1) = 0.01f;
    pp(special_slot + 2) = 0.05f;
    number_parameters();
    run_control.nref_par = sp_pos;
    for (int j = 0; j < 3; ++j) phase_pattern_parameters.number(1, special_slot + j, 1) = sp_g + j;
    klvr_test::unit_multipliers_where_numbered();
    expect_central_differences(c.k, parameter(c.k), c.step, sp_pos);
  }
}

// The Bragg energy takes the pattern's Dtt1 in effect, the control file's
// plus the resolution file's, as the reflection lists place the reflection:
// 200 of a = 5.64 A at (95 + 5) * 2 / 5.64 keV.
TEST_F(CyclesEdProfile, PositionTakesTheResolutionFilesDtt1) {
  phase_state.npr(1)(1) = 5;
  pattern_parameters.value(2, 1) = 95.0f;
  pattern_blocks.dtt1_i(1) = 5.0f;
  pattern_blocks.dtt1_total(1) = 100.0f;
  bool gn = false, ln = false;
  reflection_quantities_ed(1, 1, gn, ln);
  EXPECT_NEAR(refs_at(1, 2, 1), 100.0f * 2.0f / 5.64f, 1e-4);
}

// Negative widths are replaced and flagged; the Gaussian line names
// "2theta" and prints the energy.
TEST_F(CyclesEdProfile, NegativeWidthsAreReplacedAndFlagged) {
  phase_state.npr(1)(1) = 7;
  pp(5) = -1.0f;
  pp(16) = -1.0f;
  bool gn = false, ln = false;
  reflection_quantities_ed(1, 1, gn, ln);
  EXPECT_TRUE(gn);
  EXPECT_TRUE(ln);
  EXPECT_FLOAT_EQ(halfg(1, 1), 1.0e-10f);
  EXPECT_FLOAT_EQ(halfl(1, 1), 1.0e-10f);
  EXPECT_NEAR(refs_at(1, 2, 1), 100.0f * 2.0f / 5.64f, 1e-3);
  rt::close_unit(7);
  const std::vector<std::string> lines = klvr_test::read_lines("listing.out");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], " => Square of FWHM(G) < 0 at 2theta:   35.461 for phase no.    1 -> Fixing to HG=1.0e-10");
  EXPECT_EQ(lines[1], " => Lorentzian FWHM < 0 at Energy:   35.461 for phase no.    1 -> Fixing to HL=1.0e-10");
}

// Asymmetry left on by a reflection of another pattern does not reach the
// energy-dispersive peaks.
TEST_F(CyclesEdProfile, NoAsymmetryFromEarlierPatterns) {
  phase_state.npr(1)(1) = 7;
  const std::vector<double> clean = profile();
  peak_state.asym_on = true;
  pp(41) = 0.05f;
  pp(42) = 0.04f;
  const std::vector<double> after = profile();
  for (int i = 0; i < npts; ++i) EXPECT_EQ(after[static_cast<std::size_t>(i)], clean[static_cast<std::size_t>(i)]);
}

// Phase types without an energy-dispersive kernel (magnetic, modulated)
// receive no structure factor.
TEST_F(CyclesEdProfile, MagneticPhaseGetsNoStructureFactor) {
  phase_state.npr(1)(1) = 5;
  for (int jbt : {1, -1, 10, 15}) {
    phase_control.jbt(1) = jbt;
    ff(1, 1) = 100.0f;
    bool gn = false, ln = false;
    reflection_quantities_ed(1, 1, gn, ln);
    EXPECT_EQ(ff(1, 1), 0.0f) << jbt;
  }
}

}  // namespace
