// The pseudo-Voigt profile path: derivatives of the calculated profile
// against central differences per parameter kind (one reflection of a
// profile-matched cubic phase, NaCl 200 with Cu K-alpha1), agreement with
// the general constant-wavelength path, special reflections, the intensity
// by phase type and the axial-divergence switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/runtime/stop.h"
#include "refinement/cycles/lsq_cycles.h"
#include "refinement/cycles/profile_paths.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "tests/refinement/reflections/reflections_test_support.h"
#include "tests/refinement/unit_multipliers.h"

using namespace tessaro;

namespace {

// The 201 points run from 31.2 to 32.2 degrees two-theta. They bracket the 200 peak, which lies
// near 31.70 before the zero and displacement shifts, so both flanks enter every comparison.
constexpr int npts = 201;
constexpr float x0 = 31.2f, step = 0.005f;

// Each enumerator is also the parameter's number, so its derivative stands in deriv(k) and in
// column k - 1 of the rows that profile() collects. The order matters: sp_g, sp_l and sp_pos must
// stay neighbours, as number_parameters() counts them up from sp_g, and the derivative test takes
// everything from sp_g on, shift1 included, as a special-reflection case.
enum Param {
  cell_a = 1,
  scale,
  u_width,
  zero,
  y_width,
  eta0,
  x_mix,
  lambda_p,
  sy_cos,
  asym1,
  sp_g,
  sp_l,
  sp_pos,
  shift1
};
// First of three consecutive slots of the special reflection: 200 for the Gaussian width, 201 for
// the Lorentzian width, 202 for the position. icod carries this number to the setup.
constexpr int special_slot = 200;

// Text of the latest stop, written by the sink that SetUp installs and compared by the tests that
// expect a stop.
std::string stop_text;

class CyclesProfilePv : public ::testing::Test {
 protected:
  // Also called by hand inside IntensityByPhaseType to start each case afresh, so it must stay
  // repeatable and set whatever a case changes and a later one relies on.
  void SetUp() override {
    reflections_test::start_run(1, 20, 400);
    reset_profile_state();
    install_sink_bodies({.stop_warning = [](std::string_view t, std::int32_t) { stop_text = std::string(t); }});
    stop_text.clear();
    run_dimensions.maxoverl = 8;
    pattern_control.uni(1) = 0;
    pattern_control.lambda1(1) = 1.5406f;
    pattern_control.wdt(1) = 30.0f;
    pattern_control.job(1) = 0;
    pattern_control.iwg(1) = 0;
    control_file_head.w_pat(1) = 1.0f;
    pattern_input.npts(1) = npts;
    for (int i = 1; i <= npts; ++i) {
      txv(i, 1) = x0 + step * static_cast<float>(i - 1);
      var(i, 1) = 1.0f;
    }
    phase_control.jbt(1) = 2;  // profile matching: the intensity held in FF
    phase_control.ph_contr(1)(1) = 1;
    phase_control.nat(1) = 0;
    // Slots 6 to 8 hold the coefficients of h², k² and l² in 1/d², not cell edges. For 200, 1/d² =
    // 4 x 0.031437 = 0.12575, so d = 2.82, sin theta = 1.5406 / 5.64 = 0.2732 and two-theta is
    // about 31.70. With k = l = 0 only slot 6 moves the peak, which is why cell_a steps that one
    // alone.
    const float a = 1.0f / (5.64f * 5.64f);
    for (int s = 6; s <= 8; ++s) pp(s) = a;
    pp(1) = 1.0f;                                              // scale
    pp(3) = 0.02f;                                             // U
    pp(4) = -0.01f;                                            // V
    pp(5) = 0.01f;                                             // W
    pp(15) = 0.002f;                                           // X
    pp(17) = 0.4f;                                             // eta0
    pp(16) = 0.03f;                                            // Y
    pp(41) = 0.03f;                                            // S/L
    pp(42) = 0.02f;                                            // D/L
    pattern_parameters.value(1, 1) = 0.01f;                    // zero
    pattern_parameters.value(2, 1) = 0.02f;                    // displacement
    // Each index is stored plus 128 in a byte of its own: 130, 128, 128 stand for 2, 0, 0.
    irefs(1, 1) = (9 << 24) | (130 << 16) | (128 << 8) | 128;  // 2 0 0, phase 1, wavelength 1
    refs_at(1, 3, 1) = 1.0f;
    ff(1, 1) = 100.0f;
    corr(1, 1) = 1.0f;
    phase_state.npr(1)(1) = 7;
    sweep_state.sweep_first(1) = 1;
    sweep_state.sweep_last(1) = 1;
  }
  void TearDown() override { reset_sink_bodies(); }

  static float& pp(int slot) { return phase_pattern_parameters.value(1, slot, 1); }
  // Returns a reference, so the derivative test can step the value in place and put it back. Each
  // case must name the value whose number is set in number_parameters(); the wavelength is the odd
  // one, its value in pattern_control but its number in pattern slot 9.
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
      case sp_g: return pp(special_slot);
      case sp_l: return pp(special_slot + 1);
      case sp_pos: return pp(special_slot + 2);
      case shift1: return pp(38);
    }
    return pp(1);
  }
  static void number_parameters() {
    run_control.nref_par = 14;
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
    // Gives numbers 11, 12 and 13 to slots 200, 201 and 202.
    for (int j = 0; j < 3; ++j) phase_pattern_parameters.number(1, special_slot + j, 1) = sp_g + j;
    phase_pattern_parameters.number(1, 38, 1) = shift1;
    klvr_test::unit_multipliers_where_numbered();
  }
  // The profile at every point through the fast path (or the general one);
  // with derivatives, those of every parameter at each point.
  static std::vector<double> profile(bool fast, std::vector<std::vector<double>>* derivatives = nullptr) {
    bool gn = false, ln = false;
    // The setup must come before the points: it derives the widths and position they use from the
    // current parameters, so a stepped parameter shows only after a new setup.
    if (fast) reflection_setup_pv(1, 1, gn, ln);
    else
      reflection_quantities_cw(1, 1, gn, ln);
    std::vector<double> out;
    for (int i = 1; i <= npts; ++i) {
      // A copy goes to the point sum, so the loop counter cannot be changed through the argument.
      int ii = i;
      if (fast) point_profile_pv(ii, 1, txv(i, 1));
      else
        profile_sum_cw(ii, 1, txv(i, 1));
      out.push_back(yc(i, 1));
      if (derivatives) {
        std::vector<double> row;
        // deriv holds one point at a time and must be copied before the next point is summed.
        for (int j = 1; j <= run_control.nref_par; ++j) row.push_back(deriv(j));
        derivatives->push_back(row);
      }
    }
    return out;
  }
};

// The step is in the parameter's own unit. For cell_a, 2e-6 on 0.031437 moves the peak by about
// 0.001 degrees, a fifth of the point spacing.
struct Rule_Case {
  bool asym;
  Param k;
  double step;
};

TEST_F(CyclesProfilePv, DerivativesMatchCentralDifferences) {
  const std::vector<Rule_Case> cases = {
      {false, cell_a, 2e-6},
      {true, cell_a, 1e-5},
      {false, zero, 2e-3},
      {true, zero, 2e-3},
      {false, lambda_p, 1e-4},
      {false, sy_cos, 2e-3},
      {false, u_width, 2e-3},
      {false, y_width, 2e-3},
      {false, x_mix, 2e-4},
      {false, scale, 1e-2},
      {true, asym1, 1e-2},
      {false, sp_g, 2e-3},
      {false, sp_l, 2e-3},
      {false, sp_pos, 2e-3},
      // Shift model 1 along a*: Shift1 (slot 38) moves the 200 peak.
      {false, shift1, 2e-3},
  };
  for (const Rule_Case& c : cases) {
    SCOPED_TRACE(std::string(c.asym ? "asym " : "") + "parameter " + std::to_string(c.k));
    // The limit is compared with the reflection's position: 180 lies above the peak and lets the
    // asymmetry act, 0 lies below and switches it off.
    pattern_control.asylim(1) = c.asym ? 180.0f : 0.0f;
    pp(14) = c.k == asym1 ? 0.05f : 0.0f;
    const bool special = c.k >= sp_g;
    // Set in both directions, because the cases share one fixture and a mark left from the case
    // before would persist.
    spec_ref(1, 1) = special ? 1 : 0;
    icod(1, 1) = special ? special_slot : 0;
    pp(special_slot) = 0.002f;
    pp(special_slot + 1) = 0.01f;
    pp(special_slot + 2) = 0.01f;
    phase_model_state.mods(1) = c.k == shift1 ? 1 : 0;
    phase_pattern_state.shift_axis(1) = {1.0f, 0.0f, 0.0f, pp(6)};  // a*, its squared length
    pp(38) = c.k == shift1 ? 0.01f : 0.0f;
    number_parameters();
    std::vector<std::vector<double>> analytic;
    profile(true, &analytic);
    // The stepped runs need only the profile; number_parameters() restores the count for the next
    // case.
    run_control.nref_par = 0;
    const float base = parameter(c.k);
    parameter(c.k) = base + static_cast<float>(c.step);
    // Measures the step really taken, since the sum is rounded to float. Near 1.5406 floats are
    // 1.2e-7 apart, so a step of 1e-4 can be off by some 0.06 %.
    const double up_step = static_cast<double>(parameter(c.k)) - base;
    const std::vector<double> up = profile(true);
    parameter(c.k) = base - static_cast<float>(c.step);
    const double dn_step = base - static_cast<double>(parameter(c.k));
    const std::vector<double> dn = profile(true);
    // Restores the exact value, which base + step - step might miss.
    parameter(c.k) = base;
    double worst = 0.0, largest = 0.0;
    for (int i = 0; i < npts; ++i) {
      const double numeric = (up[i] - dn[i]) / (up_step + dn_step);
      largest = std::max(largest, std::fabs(numeric));
      worst = std::max(worst, std::fabs(analytic[i][c.k - 1] - numeric));
    }
    // A parameter without effect on the profile must fail here rather than lead to 0 / 0 below.
    ASSERT_GT(largest, 0.0);
    // The error is taken relative to the largest slope of the whole profile, as single slopes pass
    // through zero.
    EXPECT_LT(worst / largest, c.asym ? 6e-2 : 2e-2) << "worst " << worst << " of " << largest;
  }
}

TEST_F(CyclesProfilePv, AgreesWithGeneralPath) {
  for (bool special : {false, true}) {
    for (bool asym : {false, true}) {
      SCOPED_TRACE(std::string(special ? "special " : "") + (asym ? "asym" : ""));
      pattern_control.asylim(1) = asym ? 180.0f : 0.0f;
      spec_ref(1, 1) = special ? 1 : 0;
      icod(1, 1) = special ? special_slot : 0;
      pp(special_slot) = 0.002f;
      pp(special_slot + 1) = 0.01f;
      pp(special_slot + 2) = 0.01f;
      number_parameters();
      std::vector<std::vector<double>> dp, dg;
      const std::vector<double> yp = profile(true, &dp);
      const std::vector<double> yg = profile(false, &dg);
      double ymax = 0.0;
      for (double v : yg) ymax = std::max(ymax, std::fabs(v));
      for (int i = 0; i < npts; ++i) ASSERT_NEAR(yp[i], yg[i], 1e-5 * ymax) << "point " << i + 1;
      for (int j = 0; j < run_control.nref_par; ++j) {
        double dmax = 0.0, worst = 0.0;
        for (int i = 0; i < npts; ++i) {
          dmax = std::max(dmax, std::fabs(dg[i][j]));
          worst = std::max(worst, std::fabs(dp[i][j] - dg[i][j]));
        }
        // The 1e-12 lets a parameter pass whose derivative is zero in both paths, where dmax is 0.
        EXPECT_LE(worst, 1e-4 * dmax + 1e-12) << "parameter " << j + 1;
      }
    }
  }
}

// A special reflection's slots act on its own widths and position only.
TEST_F(CyclesProfilePv, SpecialReflectionSlotsAddToItsWidthsAndPosition) {
  // Three setups: slots as they start, slots filled but the reflection unmarked (nothing may
  // move), then the reflection marked.
  bool gn = false, ln = false;
  reflection_setup_pv(1, 1, gn, ln);
  const float hg = halfg(1, 1), hl = halfl(1, 1), pos = refs_at(1, 2, 1);
  pp(special_slot) = 0.002f;
  pp(special_slot + 1) = 0.01f;
  pp(special_slot + 2) = 0.05f;
  reflection_setup_pv(1, 1, gn, ln);
  EXPECT_FLOAT_EQ(halfg(1, 1), hg);
  EXPECT_FLOAT_EQ(halfl(1, 1), hl);
  EXPECT_FLOAT_EQ(refs_at(1, 2, 1), pos);
  spec_ref(1, 1) = 1;
  icod(1, 1) = special_slot;
  reflection_setup_pv(1, 1, gn, ln);
  // The Gaussian slot adds to the squared width, the Lorentzian slot to the width itself.
  EXPECT_NEAR(halfg(1, 1) * halfg(1, 1), hg * hg + 0.002f, 1e-6f);
  EXPECT_NEAR(halfl(1, 1), hl + 0.01f, 1e-6f);
  EXPECT_NEAR(refs_at(1, 2, 1), pos + 0.05f, 1e-4f);
}

// Every phase type gets its intensity from a kernel or stops naming the
// missing one; none keeps the value of an earlier cycle.
TEST_F(CyclesProfilePv, IntensityByPhaseType) {
  struct Case {
    int jbt;
    std::string stop;  // empty: no stop
  };
  for (const Case& c : {Case{4, " Routine not available: structure_factor_rigid_body "},
                        Case{-4, " Routine not available: structure_factor_rigid_body "}, Case{6, ""}, Case{-6, ""},
                        Case{7, " No structure-factor routine for phase type JBT = 7 "},
                        Case{-1000, " No structure-factor routine for phase type JBT = -1000 "}}) {
    SCOPED_TRACE("JBT " + std::to_string(c.jbt));
    // The fixture is set up only once per test, so this clears the stop text and state of the case
    // before.
    SetUp();
    phase_control.jbt(1) = c.jbt;
    // A value no kernel would give here, so that a setup leaving FF alone is caught.
    ff(1, 1) = 123.0f;  // left over from an earlier cycle
    bool gn = false, ln = false;
    if (c.stop.empty()) {
      reflection_setup_pv(1, 1, gn, ln);
      EXPECT_EQ(ff(1, 1), 0.0f);  // no atoms: the kernel gives 0
    } else {
      EXPECT_THROW(reflection_setup_pv(1, 1, gn, ln), rt::ProgramStopped);
      EXPECT_EQ(stop_text, c.stop);
    }
  }
}

// A detector height below 1e-5 is treated as none.
TEST_F(CyclesProfilePv, VanishingDetectorHeightMeansNoAxialDivergence) {
  pattern_control.asylim(1) = 180.0f;
  pp(42) = 0.0f;
  const std::vector<double> none = profile(true);
  pp(42) = 5.0e-6f;
  const std::vector<double> tiny = profile(true);
  // Exact equality is meant: below the threshold the height must not enter the calculation at all.
  for (int i = 0; i < npts; ++i) EXPECT_EQ(tiny[i], none[i]) << "point " << i + 1;
  // The counter-check: without it the test would also pass if slot 42 were ignored altogether.
  pp(42) = 0.02f;
  const std::vector<double> some = profile(true);
  double diff = 0.0;
  for (int i = 0; i < npts; ++i) diff = std::max(diff, std::fabs(some[i] - none[i]));
  EXPECT_GT(diff, 0.0);
}

TEST_F(CyclesProfilePv, NegativeLorentzianWidthIsFixedAndFlagged) {
  // Y outweighs the small X term, so the Lorentzian width comes out negative and is replaced by
  // 1e-10, while U, V and W still give a valid Gaussian width.
  pp(16) = -1.0f;
  bool gn = false, ln = false;
  reflection_setup_pv(1, 1, gn, ln);
  EXPECT_FALSE(gn);
  EXPECT_TRUE(ln);
  EXPECT_FLOAT_EQ(halfl(1, 1), 1.0e-10f);
  EXPECT_GT(refs_at(1, 1, 1), halfg(1, 1) * 0.99f);  // H from the Gaussian width alone
}

}  // namespace
