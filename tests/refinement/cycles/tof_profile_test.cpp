// The time-of-flight reflection quantities and point sum: derivatives of
// the calculated profile against central differences of the profile
// itself, per profile code and parameter kind (one reflection of a
// profile-matched cubic phase, 200 of a = 5.64 A), and the width, phase
// type and shape edge paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "refinement/cycles/lsq_cycles.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/cycles/profile_sums_tof_ed.h"
#include "refinement/run/run_wiring.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "tests/refinement/cycles/cycle_fixture.h"
#include "tests/refinement/reflections/reflections_test_support.h"
#include "tests/refinement/unit_multipliers.h"
#include "tests/support/files.h"

using namespace tessaro;

namespace {

constexpr int npts = 201;
constexpr float x0 = 13950.0f, step = 1.5f;

enum Param {
  cell_a = 1,
  scale,
  sig2,
  sig1,
  sig0,
  gam2,
  gam1,
  gam0,
  zero,
  dtt1,
  dtt2,
  alpha0,
  alpha1,
  beta0,
  beta1,
  ztherm,
  dtt1t,
  dtt2t,
  xcross,
  wcross,
  alph0t,
  beta0t,
  alph1t,
  beta1t,
  lstr,
  special_g,
  special_l,
  special_pos,
  n_params = special_pos
};

class CyclesTofProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    reflections_test::start_run(1, 20, 400);
    reset_profile_state();
    run_dimensions.maxoverl = 8;
    pattern_control.uni(1) = 1;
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
    const float a = 1.0f / (5.64f * 5.64f);
    for (int s = 6; s <= 8; ++s) pp(s) = a;
    pp(1) = 1.0f;
    pp(3) = 1.0f;                           // Sig-2
    pp(4) = 20.0f;                          // Sig-1
    pp(5) = 10.0f;                          // Sig-0
    pp(46) = 0.2f;                          // Gam-2
    pp(47) = 2.0f;                          // Gam-1
    pp(48) = 1.0f;                          // Gam-0
    pattern_parameters.value(1, 1) = 3.0f;  // Zero
    pattern_blocks.dtt1_total(1) = 5000.0f;
    pattern_parameters.value(9, 1) = 1.414f;                   // 2 sin(theta) of the bank
    irefs(1, 1) = (9 << 24) | (130 << 16) | (128 << 8) | 128;  // 2 0 0, phase 1
    refs_at(1, 3, 1) = 1.0f;
    ff(1, 1) = 1000.0f;
    sweep_state.sweep_first(1) = 1;
    sweep_state.sweep_last(1) = 1;
  }
  void TearDown() override { reset_sink_bodies(); }

  // The constants of each shape, with the quadratic term of the position
  // shared by the derivative rows (Dtt2) and the point sum.
  void use_code(int code) {
    phase_state.npr(1)(1) = code;
    pattern_blocks.dtt2_total(1) = code == 9 || code == 13 || code == 7 ? -2.0f : 0.0f;
    switch (code) {
      case 9:
        pp(14) = 0.0f;
        pp(36) = 0.5f;
        pp(35) = 0.03f;
        pp(37) = 0.1f;
        break;
      case 10:
        // Equal epithermal and thermal constants: alpha and beta do not
        // move with the switch-over, the position does.
        pp(14) = pp(60) = 5.0f;
        pp(35) = pp(61) = 30.0f;
        pp(36) = pp(37) = pp(62) = pp(63) = 0.0f;
        pattern_parameters.value(4, 1) = -4.0f;  // Ztherm
        pattern_blocks.dtt1t_total(1) = 4990.0f;
        pattern_blocks.dtt2t_total(1) = 8.0f;
        pattern_parameters.value(7, 1) = 0.36f;  // Xcross, 1/d = 0.3546
        pattern_parameters.value(8, 1) = 20.0f;  // Wcross
        break;
      case 13:
        pp(14) = 4.0f;
        pp(36) = 0.3f;
        pp(35) = 30.0f;
        pp(37) = 20.0f;  // moderator mixing
        break;
      default: break;
    }
  }

  // Own width and shift parameters of the reflection when it is treated
  // individually.
  static constexpr int special_slot = 200;
  static void make_special() {
    spec_ref(1, 1) = 1;
    icod(1, 1) = special_slot;
    pp(special_slot) = 5.0f;
    pp(special_slot + 1) = 1.0f;
    pp(special_slot + 2) = 2.0f;
  }
  static float& pp(int slot) { return phase_pattern_parameters.value(1, slot, 1); }
  static float& parameter(Param k) {
    switch (k) {
      case cell_a: return pp(6);
      case scale: return pp(1);
      case sig2: return pp(3);
      case sig1: return pp(4);
      case sig0: return pp(5);
      case gam2: return pp(46);
      case gam1: return pp(47);
      case gam0: return pp(48);
      case lstr: return pp(49);
      case zero: return pattern_parameters.value(1, 1);
      case dtt1: return pattern_blocks.dtt1_total(1);
      case dtt2: return pattern_blocks.dtt2_total(1);
      case alpha0: return pp(14);
      case alpha1: return pp(36);
      case beta0: return pp(35);
      case beta1: return pp(37);
      case ztherm: return pattern_parameters.value(4, 1);
      case dtt1t: return pattern_blocks.dtt1t_total(1);
      case dtt2t: return pattern_blocks.dtt2t_total(1);
      case xcross: return pattern_parameters.value(7, 1);
      case wcross: return pattern_parameters.value(8, 1);
      case alph0t: return pp(60);
      case beta0t: return pp(61);
      case alph1t: return pp(62);
      case beta1t: return pp(63);
      case special_g: return pp(special_slot);
      case special_l: return pp(special_slot + 1);
      case special_pos: return pp(special_slot + 2);
    }
    return pp(1);
  }
  static void number_parameters() {
    run_control.nref_par = n_params;
    const int slots[][2] = {{cell_a, 6}, {scale, 1},   {sig2, 3},    {sig1, 4},    {sig0, 5},    {gam2, 46},
                            {gam1, 47},  {gam0, 48},   {lstr, 49},   {alpha0, 14}, {alpha1, 36}, {beta0, 35},
                            {beta1, 37}, {alph0t, 60}, {beta0t, 61}, {alph1t, 62}, {beta1t, 63}};
    for (const auto& s : slots) phase_pattern_parameters.number(1, s[1], 1) = s[0];
    for (int j = 0; j < 3; ++j) phase_pattern_parameters.number(1, special_slot + j, 1) = special_g + j;
    const int globals[][2] = {{zero, 1},  {dtt1, 2},  {dtt2, 3},   {ztherm, 4},
                              {dtt1t, 5}, {dtt2t, 6}, {xcross, 7}, {wcross, 8}};
    for (const auto& g : globals) pattern_parameters.number(g[1], 1) = g[0];
    klvr_test::unit_multipliers_where_numbered();
  }
  std::vector<double> profile(std::vector<double>* derivatives = nullptr, Param k = scale) {
    bool gn = false, ln = false;
    reflection_quantities_tof(1, 1, gn, ln);
    std::vector<double> out;
    for (int i = 1; i <= npts; ++i) {
      int ii = i;
      profile_sum_tof(ii, 1, txv(i, 1));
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

TEST_F(CyclesTofProfile, DerivativesMatchCentralDifferences) {
  const std::vector<Rule_Case> cases = {
      {9, cell_a, 2e-7},  {9, scale, 1e-2},   {9, sig2, 2e-2},    {9, sig1, 2e-1},    {9, sig0, 5e-1},
      {9, gam2, 2e-2},    {9, gam1, 2e-2},    {9, gam0, 5e-2},    {9, lstr, 2e-2},    {9, zero, 5e-2},
      {9, dtt1, 5e-2},    {9, dtt2, 1e-2},    {9, alpha0, 1e-3},  {9, alpha1, 1e-3},  {9, beta0, 2e-4},
      {9, beta1, 2e-3},   {10, cell_a, 2e-7}, {10, scale, 1e-2},  {10, sig1, 2e-1},   {10, gam1, 2e-2},
      {10, zero, 5e-2},   {10, dtt1, 5e-2},   {10, ztherm, 5e-2}, {10, dtt1t, 5e-2},  {10, dtt2t, 5e-2},
      {10, xcross, 1e-4}, {10, wcross, 2.0},  {10, alpha0, 1e-2}, {10, beta0, 5e-2},  {10, alph0t, 1e-2},
      {10, beta0t, 5e-2}, {10, alpha1, 1e-3}, {10, beta1, 2e-3},  {10, alph1t, 1e-3}, {10, beta1t, 2e-3},
      {13, cell_a, 2e-7}, {13, sig1, 2e-1},   {13, gam0, 5e-2},   {13, zero, 5e-2},   {13, dtt1, 5e-2},
      {13, dtt2, 1e-2},   {13, alpha0, 1e-2}, {13, alpha1, 1e-3}, {13, beta0, 5e-2},  {13, beta1, 5e-1},
      {7, cell_a, 2e-7},  {7, scale, 1e-2},   {7, sig1, 2e-1},    {7, gam1, 2e-2},    {7, zero, 5e-2},
      {7, dtt1, 5e-2},    {7, dtt2, 1e-2},
  };
  for (const Rule_Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " parameter " + std::to_string(c.k));
    use_code(c.code);
    if (c.k >= special_g) make_special();
    number_parameters();
    std::vector<double> analytic;
    profile(&analytic, c.k);
    run_control.nref_par = 0;
    const cycle_fixture::Difference d =
        cycle_fixture::central_difference(parameter(c.k), c.step, analytic, [this] { return profile(); });
    ASSERT_GT(d.largest, 0.0);
    EXPECT_LT(d.worst / d.largest, 2e-2) << "worst " << d.worst << " of " << d.largest;
  }
}

// Npr 13 with Alph0 = Beta0 (alpha = beta = 1/30): the pattern and its
// derivatives finite, the pattern the mean of those a little either side.
TEST_F(CyclesTofProfile, IkedaCarpenterWithEqualRatesTakesTheLimit) {
  use_code(13);
  pp(36) = 0.0f;  // alpha = 1/Alph0
  const auto at_alpha0 = [&](float a0, std::vector<double>* d = nullptr) {
    pp(14) = a0;
    pp(35) = 30.0f;
    return profile(d, alpha0);
  };
  number_parameters();
  std::vector<double> d;
  const std::vector<double> equal = at_alpha0(30.0f, &d);
  run_control.nref_par = 0;
  const std::vector<double> below = at_alpha0(29.999f), above = at_alpha0(30.001f);
  const double top = *std::max_element(equal.begin(), equal.end());
  ASSERT_GT(top, 0.0);
  for (std::size_t i = 0; i < equal.size(); ++i) {
    ASSERT_TRUE(std::isfinite(equal[i]) && std::isfinite(d[i])) << "point " << i + 1;
    EXPECT_NEAR(equal[i], 0.5 * (below[i] + above[i]), 1e-5 * top) << "point " << i + 1;
  }
}

// Nearly Gaussian peaks (gamma 0.0005, a replaced negative gamma of
// 1e-10): eta a little above 0 and H the Gaussian FWHM to float; a
// negative variance is replaced and flagged.
TEST_F(CyclesTofProfile, SmallOrNegativeWidthsAreReplacedAndFlagged) {
  use_code(9);
  struct Case {
    float gam0, sig0;
    bool gauss_negative, lorentz_negative;
  };
  const float g_rest = 0.2f * 2.82f * 2.82f + 2.0f * 2.82f;
  for (const Case& c : {Case{0.0005f - g_rest, 10.0f, false, false}, Case{-50.0f, 10.0f, false, true},
                        Case{1.0f, -1.0e4f, true, false}}) {
    SCOPED_TRACE(std::to_string(c.gam0) + " " + std::to_string(c.sig0));
    pp(48) = c.gam0;
    pp(5) = c.sig0;
    bool gn = false, ln = false;
    reflection_quantities_tof(1, 1, gn, ln);
    EXPECT_EQ(gn, c.gauss_negative);
    EXPECT_EQ(ln, c.lorentz_negative);
    if (c.lorentz_negative) {
      EXPECT_FLOAT_EQ(halfl(1, 1), 1.0e-10f);
    }
    if (c.gauss_negative) {
      EXPECT_FLOAT_EQ(halfg(1, 1), 1.0e-10f);
    } else {
      EXPECT_GT(gam(1, 1), 0.0f);
      EXPECT_LE(gam(1, 1), std::max(1.4f * halfl(1, 1) / refs_at(1, 1, 1), 1.0e-6f));
      const float hg = 2.35482f * std::sqrt(halfg(1, 1));
      EXPECT_GE(refs_at(1, 1, 1), hg);
      EXPECT_LE(refs_at(1, 1, 1), hg * (1.0f + 1e-6f) + 0.54f * halfl(1, 1));
    }
  }
  rt::close_unit(7);
  const std::vector<std::string> lines = klvr_test::read_lines("listing.out");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], " => Lorentzian-FWHM <0 : -42.770 for phase no.    1 at TOF:    14100.0000 Fixing to HL=1.0e-10");
  EXPECT_EQ(lines[1].substr(0, 32), " => Square of Gaussian-FWHM <0 :");
  EXPECT_NE(lines[1].find(" Fixing to HG=1.0e-10"), std::string::npos);
  // The Gaussian-only peak still sums and has finite derivatives.
  pp(48) = 0.0005f - g_rest;
  pp(5) = 10.0f;
  number_parameters();
  std::vector<double> d;
  const std::vector<double> y = profile(&d, sig1);
  for (int i = 0; i < npts; ++i) {
    EXPECT_TRUE(std::isfinite(y[static_cast<std::size_t>(i)]));
    EXPECT_TRUE(std::isfinite(d[static_cast<std::size_t>(i)]));
  }
}

// The Lorentzian FWHM scanned from 0 across 0.001 (the Gaussian FWHM 36,
// 10 and 2.2 us): the pattern moves linearly with it, its second
// differences at float rounding, and at HL = 0 it is the Gaussian limit the
// small widths lead to. The profile codes whose shapes take a Lorentzian
// part.
TEST_F(CyclesTofProfile, PatternIsSmoothInTheLorentzianWidthDownToZero) {
  pp(46) = pp(47) = 0.0f;  // HL is Gam-0
  struct Case {
    int code;
    float sig2, sig1, sig0;
  };
  for (const Case& c : {Case{10, 1.0f, 20.0f, 10.0f}, Case{13, 1.0f, 20.0f, 10.0f}, Case{10, 0.0f, 2.0f, 2.0f},
                        Case{13, 0.0f, 2.0f, 2.0f}, Case{10, 0.0f, 0.1f, 0.1f}, Case{13, 0.0f, 0.1f, 0.1f}}) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " Sig-0 " + std::to_string(c.sig0));
    use_code(c.code);
    pp(3) = c.sig2;
    pp(4) = c.sig1;
    pp(5) = c.sig0;
    std::vector<std::vector<double>> scan;
    const auto at = [&](float hl) {
      pp(48) = hl;
      return profile();
    };
    for (int j = 0; j <= 20; ++j) scan.push_back(at(0.0005f + 0.0001f * static_cast<float>(j)));
    const std::vector<double> gauss = at(0.0f), tiny = at(1.0e-7f);
    double top = 0.0;
    for (double v : scan[0]) top = std::max(top, std::fabs(v));
    ASSERT_GT(top, 0.0);
    double worst = 0.0;
    int worst_j = 0, worst_i = 0;
    for (std::size_t j = 1; j + 1 < scan.size(); ++j) {
      for (std::size_t i = 0; i < scan[j].size(); ++i) {
        const double d2 = std::fabs(scan[j + 1][i] - 2.0 * scan[j][i] + scan[j - 1][i]);
        if (d2 > worst) {
          worst = d2;
          worst_j = static_cast<int>(j);
          worst_i = static_cast<int>(i);
        }
      }
    }
    EXPECT_LT(worst / top, 2e-6) << "at HL step " << worst_j << " point " << worst_i + 1;
    double limit = 0.0;
    for (std::size_t i = 0; i < gauss.size(); ++i) limit = std::max(limit, std::fabs(tiny[i] - gauss[i]));
    EXPECT_LT(limit / top, 1e-6);
  }
}

// HL exactly 0 (Gam-2, Gam-1, Gam-0 and the reflection's own width 0): the
// derivatives by the Lorentzian parameters are the one-sided limits from
// HL > 0, against the second-order forward difference of the pattern, so
// that a width refined from 0 moves as from a small positive start; the
// pattern itself is the Gaussian one to the bit whether they are refined
// or not. They had been 0, a column that left the matrix singular.
TEST_F(CyclesTofProfile, LorentzianDerivativesAtZeroWidthAreTheOneSidedLimits) {
  const std::vector<Rule_Case> cases = {
      {9, gam0, 5e-2},       {9, gam1, 2e-2},  {9, gam2, 2e-2},  {9, lstr, 2e-2},
      {9, special_l, 5e-2},  {10, gam0, 5e-2}, {10, gam1, 2e-2}, {13, gam0, 5e-2},
      {13, special_l, 5e-2}, {7, gam0, 5e-2},  {7, gam1, 2e-2},
  };
  for (const Rule_Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " parameter " + std::to_string(c.k));
    use_code(c.code);
    if (c.k >= special_g) make_special();
    pp(46) = pp(47) = pp(48) = 0.0f;
    if (c.k >= special_g) pp(special_slot + 1) = 0.0f;
    number_parameters();
    std::vector<double> analytic;
    const std::vector<double> refined = profile(&analytic, c.k);
    run_control.nref_par = 0;
    const std::vector<double> y0 = profile();
    EXPECT_EQ(refined, y0);
    float& w = parameter(c.k);
    ASSERT_EQ(w, 0.0f);
    w = static_cast<float>(c.step);
    const double h = w;
    const std::vector<double> y1 = profile();
    w = static_cast<float>(2.0 * h);
    const std::vector<double> y2 = profile();
    w = 0.0f;
    double worst = 0.0, largest = 0.0;
    for (std::size_t i = 0; i < y0.size(); ++i) {
      const double numeric = (-3.0 * y0[i] + 4.0 * y1[i] - y2[i]) / (2.0 * h);
      largest = std::max(largest, std::fabs(numeric));
      worst = std::max(worst, std::fabs(analytic[i] - numeric));
    }
    ASSERT_GT(largest, 0.0);
    EXPECT_LT(worst / largest, 2e-3) << "worst " << worst << " of " << largest;
  }
}

// With the thermal/epithermal switch the position passes continuously from
// the thermal expression (1/d well below Xcross) to the epithermal one.
TEST_F(CyclesTofProfile, SwitchOverPositionIsContinuous) {
  use_code(10);
  const double d = 5.64 / 2.0;
  const double tof_e = 3.0 + 5000.0 * d, tof_t = -4.0 + 4990.0 * d - 8.0 / d;
  float previous = 0.0f;
  for (int j = 0; j <= 40; ++j) {
    pattern_parameters.value(7, 1) = 0.3546f - 0.2f + 0.01f * static_cast<float>(j);
    bool gn = false, ln = false;
    reflection_quantities_tof(1, 1, gn, ln);
    const float pos = refs_at(1, 2, 1);
    if (j == 0) {
      EXPECT_NEAR(pos, tof_e, 1e-2);
    }
    if (j == 40) {
      EXPECT_NEAR(pos, tof_t, 1e-2);
    }
    if (j > 0) {
      EXPECT_LT(std::fabs(pos - previous), 0.2 * std::fabs(tof_e - tof_t));
    }
    previous = pos;
  }
}

// Phase types and profile codes without a time-of-flight form add nothing;
// the sum evaluates every reflection of the range, far in its tail too.
TEST_F(CyclesTofProfile, UnsupportedTypesAndCodesAddNothing) {
  use_code(9);
  phase_control.jbt(1) = 15;
  bool gn = false, ln = false;
  reflection_quantities_tof(1, 1, gn, ln);
  EXPECT_EQ(ff(1, 1), 0.0f);

  phase_control.jbt(1) = 2;
  ff(1, 1) = 1000.0f;
  reflection_quantities_tof(1, 1, gn, ln);
  int i = 1;
  profile_sum_tof(i, 1, txv(1, 1) - 500.0f);
  EXPECT_GT(yc(1, 1), 0.0f);  // 650 us before the peak: the rise tail

  phase_state.npr(1)(1) = 5;
  reflection_quantities_tof(1, 1, gn, ln);
  const std::vector<double> y = profile();
  for (double v : y) EXPECT_EQ(v, 0.0);
}

// A reflection of a phase that does not contribute to the pattern is left
// as it was, as on the other abscissae; one of 1/d^2 <= 0 too.
TEST_F(CyclesTofProfile, ReflectionsNotComputedWriteNothing) {
  use_code(9);
  bool gn = false, ln = false;
  refs_at(1, 2, 1) = -7.0f;
  ff(1, 1) = 42.0f;
  phase_control.ph_contr(1)(1) = 0;
  reflection_quantities_tof(1, 1, gn, ln);
  EXPECT_EQ(refs_at(1, 2, 1), -7.0f);
  EXPECT_EQ(ff(1, 1), 42.0f);
  phase_control.ph_contr(1)(1) = 1;
  for (int s = 6; s <= 8; ++s) pp(s) = 0.0f;
  reflection_quantities_tof(1, 1, gn, ln);
  EXPECT_EQ(refs_at(1, 2, 1), -7.0f);
  EXPECT_FALSE(gn || ln);
}

TEST(CyclesTofEdInstall, FillsTheDriverHooks) {
  const Cycle_Hooks saved = cycle_hooks;
  install_tof_ed_profiles();
  EXPECT_EQ(cycle_hooks.reflection_quantities_tof, &reflection_quantities_tof);
  EXPECT_EQ(cycle_hooks.profile_sum_tof, &profile_sum_tof);
  EXPECT_EQ(cycle_hooks.reflection_quantities_ed, &reflection_quantities_ed);
  EXPECT_EQ(cycle_hooks.profile_sum_ed, &profile_sum_ed);
  cycle_hooks = saved;
}

}  // namespace
