// ctest-labels: golden
// Single-crystal observations: matching to the generated list and the
// counts per phase, the wavelength histogram file, the correction product
// (extinction, spectrum, efficiency) with its relative derivatives, the
// intensity with magnetic domains, and the observed-to-calculated ratio.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/format.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/scattering_state.h"
#include "refinement/structure_factors/laue_single_crystal.h"
#include "refinement/structure_factors/structure_factors.h"
#include "tests/support/files.h"

namespace tessaro {
namespace {

constexpr int maxreflx = 40, maxpoint = 60;

std::int32_t packed(int h, int k, int l, int phase = 1) {
  return (l + 128) + 256 * (k + 128) + 65536 * (h + 128) + (1 << 24) + (phase << 27);
}

class LaueRun : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::throw_on_stop();
    init_global_state();
    reflection_patterns = Reflection_Pattern_State{};
    reflection_phases = Reflection_Phase_State{};
    reset_scattering_tables();
    run_dimensions.npatt = 1;
    run_dimensions.maxreflx = maxreflx;
    run_dimensions.maxpoint = maxpoint;
    run_dimensions.maxparam = 40;
    deallocate_refinement_arrays();
    allocate_refinement_arrays();
    deriv.fill(0.0f);
    run_control.nph = 1;
    run_control.nref_par = 0;
    run_control.cry = 0;
    phase_atoms_fixed.fill(false);
    for (auto& k : k_equiv_minus_k) k.fill(0);
    laue_correction_list = Laue_Correction_List{};
    laue_phase_switches = Laue_Phase_Switches{};
    reflection_warning_pending = false;
    pattern_control.uni(1) = 10;
    pattern_blocks.sinthl_min(1) = 0.05f;
    pattern_blocks.sinthl_max(1) = 0.45f;
    pattern_blocks.sinthl_step(1) = 0.01f;
    pattern_blocks.lambda_min(1) = 0.8f;
    pattern_blocks.lambda_max(1) = 3.2f;
    pattern_blocks.lambda_norm(1) = 1.6f;
  }
  void TearDown() override { rt::close_unit(6); }

  static void cubic_phase(int phase, float a, const char* group = "P m -3 m") {
    klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(a, a, a), rt::Vec3<float>(90, 90, 90), phase_cells(phase));
    klvr_crystallographic_symmetry::set_spacegroup(group, phase_space_groups(phase));
    phase_control.irf(phase)(1) = 4;
    phase_control.ph_contr(phase)(1) = 1;
    run_control.nph = std::max(run_control.nph, phase);
  }
  // Observed rows of the phases, in order: the block of phase f below the
  // blocks of the phases before it. Each row: h, k, l, ivk, lambda.
  struct Obs {
    int h, k, l, ivk;
    float lambda;
  };
  static void observe(int phase, const std::vector<Obs>& rows) {
    int before = 0;
    for (int q = 1; q < phase; ++q) before += reflection_phases.nrefl_int(q)(1);
    reflection_phases.nrefl_int(phase)(1) = static_cast<int>(rows.size());
    const float a = phase_cells(phase).lengths(1);
    int r = maxreflx - before;
    for (const auto& o : rows) {
      irefs(r, 1) = packed(o.h, o.k, o.l, phase);
      ihkl(r, 1) = o.ivk;
      refs_at(r, 4, 1) = std::sqrt(static_cast<float>(o.h * o.h + o.k * o.k + o.l * o.l)) / (2.0f * a);
      refs_at(r, 5, 1) = o.lambda;
      kr(r, 1) = -7;
      --r;
    }
  }
  static std::vector<std::string> screen_lines(const std::function<void()>& run) {
    rt::OpenOptions opt;
    opt.status = rt::OpenStatus::replace;
    rt::open_unit(6, "screen.txt", opt);
    run();
    rt::close_unit(6);
    return klvr_test::read_lines("screen.txt");
  }
};

// ---------------------------------------------------------------------------
// Matching
// ---------------------------------------------------------------------------

TEST_F(LaueRun, MatchingTiesEquivalentsWithinTheWindow) {
  cubic_phase(1, 4.0f);
  // Rows from the top (row 40 first, as the block is visited).
  observe(1, {{0, 0, 1, 0, 1.2f},    // 40: equivalent of (1 0 0)
              {0, -1, 0, 0, 1.3f},   // 39: the same generated reflection
              {1, 1, 0, 1, 1.4f},    // 38: a satellite: neither matched nor counted
              {2, 1, 0, 0, 2.0f},    // 37: (2 1 0)
              {0, 3, 1, 0, 2.5f}});  // 36
  refs_at(36, 4, 1) = 0.3f;          // far outside the window of (0 3 1)
  std::vector<std::string> out = screen_lines([] { set_up_laue_histograms(); });
  const auto& list = laue_reflection_list(1);
  ASSERT_GT(list.count(), 10);
  for (int m = 2; m <= list.count(); ++m)
    EXPECT_LE(list.s[static_cast<std::size_t>(m - 2)], list.s[static_cast<std::size_t>(m - 1)]);
  auto entry = [&](int row) { return kr(row, 1); };
  ASSERT_GT(entry(40), 0);
  EXPECT_EQ(entry(39), entry(40));
  const auto& hkl = list.hkl[static_cast<std::size_t>(entry(40) - 1)];
  EXPECT_EQ(std::abs(hkl(1)) + std::abs(hkl(2)) + std::abs(hkl(3)), 1);
  EXPECT_EQ(entry(38), -7);
  ASSERT_GT(entry(37), 0);
  EXPECT_NEAR(list.s[static_cast<std::size_t>(entry(37) - 1)], std::sqrt(5.0f) / 8.0f, 1e-6f);
  EXPECT_EQ(entry(36), 0);
  const int n = list.count();
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], " => Unasigned    reflections:     1");
  EXPECT_EQ(out[1], " => Asigned      reflections:     3");
  // Two observations of one generated reflection: it is measured once,
  // and two generated reflections are measured in all.
  EXPECT_EQ(out[2], " => Non measured reflections: " + rt::fmt("(i5)", n - 2));
  EXPECT_EQ(out[3], " => Non measured reflections% " +
                        rt::fmt("(f8.3)", 100.0f * static_cast<float>(n - 2) / static_cast<float>(n)));
}

TEST_F(LaueRun, CountsArePerPhaseAndCorrectionsHoldTheLargestBlock) {
  cubic_phase(1, 4.0f);
  cubic_phase(2, 5.0f);
  observe(1, {{1, 0, 0, 0, 1.2f}, {1, 1, 0, 0, 1.2f}});
  observe(2, {{1, 0, 0, 0, 1.5f}, {1, 1, 1, 0, 1.6f}, {2, 0, 0, 0, 1.7f}, {9, 9, 9, 0, 1.8f}});
  refs_at(34, 4, 1) = 0.02f;  // (9 9 9) of phase 2: no partner
  std::vector<std::string> out = screen_lines([] { set_up_laue_histograms(); });
  ASSERT_EQ(out.size(), 8u);
  const int n1 = laue_reflection_list(1).count(), n2 = laue_reflection_list(2).count();
  EXPECT_EQ(out[0], " => Unasigned    reflections:     0");
  EXPECT_EQ(out[1], " => Asigned      reflections:     2");
  EXPECT_EQ(out[2], " => Non measured reflections: " + rt::fmt("(i5)", n1 - 2));
  EXPECT_EQ(out[4], " => Unasigned    reflections:     1");
  EXPECT_EQ(out[5], " => Asigned      reflections:     3");
  EXPECT_EQ(out[6], " => Non measured reflections: " + rt::fmt("(i5)", n2 - 3));
  EXPECT_GE(laue_correction_list.size(), 4);
  // The correction routine may address every observation of phase 2.
  laue_intensity_corrections(1, 34, 2, rt::Vec3<float>(1, 1, 1), 0.2f, 1.5f, 10.0f, 4);
  EXPECT_EQ(laue_correction_list.hkl(4)(1), 1);
}

TEST_F(LaueRun, BlockOfAnotherPhaseIsSkippedWhole) {
  cubic_phase(1, 4.0f);
  pattern_blocks.multiphase(1) = true;
  observe(1, {{1, 0, 0, 0, 1.2f}, {1, 1, 0, 0, 1.3f}});
  code_ph(39, 1) = 2;  // the block's first row
  std::vector<std::string> out = screen_lines([] { set_up_laue_histograms(); });
  EXPECT_EQ(kr(40, 1), -7);
  EXPECT_EQ(kr(39, 1), -7);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[1], " => Asigned      reflections:     0");
  const std::vector<std::string> hist = klvr_test::read_lines("exp_wavelength_histogram.dat");
  ASSERT_EQ(hist.size(), 11u);
  std::string zeros;
  for (int b = 0; b < 10; ++b) zeros += "       0";
  for (std::size_t j = 1; j < hist.size(); ++j) EXPECT_EQ(hist[j], zeros);
}

TEST_F(LaueRun, HistogramFileMatchesItsGolden) {
  cubic_phase(1, 4.0f);
  // Wavelengths of the golden's generator, including one below the range
  // (counted in the first bin) and one above it (the last bin).
  const std::vector<float> lam = {0.5f, 0.81f, 0.9f, 1.05f, 1.05f, 1.3f, 1.77f, 2.0f, 2.41f, 2.9f, 3.1f, 3.19f, 3.5f};
  std::vector<Obs> rows;
  for (float l : lam) rows.push_back({1, 0, 0, 0, l});
  rows.push_back({1, 0, 0, 2, 1.5f});  // a satellite is not histogrammed
  observe(1, rows);
  screen_lines([] { set_up_laue_histograms(); });
  EXPECT_EQ(
      klvr_test::read_file("exp_wavelength_histogram.dat"),
      klvr_test::read_file(klvr_test::source_path("tests/refinement/structure_factors/golden/laue_histogram.dat")));
}

// ---------------------------------------------------------------------------
// Corrections
// ---------------------------------------------------------------------------

class LaueCorrections : public LaueRun {
 protected:
  void SetUp() override {
    LaueRun::SetUp();
    cubic_phase(1, 4.0f);
    reset_laue_corrections(4);
    refs_at(5, 3, 1) = 2.5f;  // the intensity factor of observation 5
    beti(5, 1) = 20.0f;       // detector angle
  }
  // CORR of observation 5 at (x, s, lambda, F2 = 800), entry 2.
  static float corr_at(const rt::Vec3<float>& x, float s, float lambda) {
    laue_intensity_corrections(1, 5, 1, x, s, lambda, 800.0f, 2);
    return corr(5, 1);
  }
  // Central difference of ln CORR with respect to the value v, against the
  // relative derivative the routine assigns to parameter n: m times it when
  // the quantity is coded with multiplier m (its code after the numbering).
  static void expect_relative_derivative(float& v, float& code, int n, const std::function<float()>& run, float h) {
    const float v0 = v;
    v = v0 + h;
    const double up = std::log(static_cast<double>(run()));
    v = v0 - h;
    const double dn = std::log(static_cast<double>(run()));
    v = v0;
    const double numeric = (up - dn) / (2.0 * h);
    for (const float m : {1.0f, 0.5f, -2.0f}) {
      code = m;
      deriv.fill(0.0f);
      run();
      EXPECT_NEAR(deriv(n), m * numeric, 2e-3 * std::abs(m * numeric) + 1e-6) << "parameter " << n << ", code " << m;
    }
    code = 1.0f;
  }
};

TEST_F(LaueCorrections, ExtinctionModels) {
  const rt::Vec3<float> x(1, 2, 0);
  const float s = std::sqrt(5.0f) / 8.0f, lambda = 1.4f;
  const double th = std::asin(double(s) * lambda);
  // No model code: the base is 1 and CORR is the extinction factor alone.
  phase_pattern_state.ext_model(1) = 1;
  phase_pattern_parameters.value(1, 13, 1) = 0.35f;
  phase_pattern_parameters.number(1, 13, 1) = 3;
  run_control.nref_par = 3;
  const double q1 = 800.0 * 0.001 * std::pow(1.4, 3) / std::sin(2 * th);
  EXPECT_NEAR(corr_at(x, s, lambda), 1.0 / std::sqrt(1.0 + 0.35 * q1), 2e-6);
  EXPECT_NEAR(laue_correction_list.extinction(2), 1.0 / std::sqrt(1.0 + 0.35 * q1), 2e-6);
  expect_relative_derivative(
      phase_pattern_parameters.value(1, 13, 1), phase_pattern_parameters.code(1, 13, 1), 3,
      [&] { return corr_at(x, s, lambda); }, 0.01f);
  // A negative isotropic value is replaced in the parameter itself.
  phase_pattern_parameters.value(1, 13, 1) = -2.0f;
  corr_at(x, s, lambda);
  EXPECT_EQ(phase_pattern_parameters.value(1, 13, 1), 1.0e-5f);

  // Anisotropic: the quadratic form of the six parameters, u by Jtyp.
  phase_pattern_state.ext_model(1) = 4;
  const float e[6] = {0.8f, 0.6f, 0.4f, 0.3f, 0.2f, 0.1f};
  for (int j = 0; j < 6; ++j) {
    phase_pattern_parameters.value(1, 13 + j, 1) = e[j];
    phase_pattern_parameters.number(1, 13 + j, 1) = 4 + j;
  }
  run_control.nref_par = 9;
  for (int jtyp : {0, 1}) {
    phase_control.job_phase(1)(1) = jtyp;
    const double u = jtyp == 0 ? 1e-6 : 1e-3;
    const double q = u * 800.0 * std::pow(1.4, 3) / std::sin(2 * th) * 0.25 / (double(s) * s);
    const double form = 0.8 * 1 + 0.6 * 4 + 0 + 0.3 * 2 + 0 + 0;
    EXPECT_NEAR(corr_at(x, s, lambda), 1.0 / std::sqrt(1.0 + q * form), 2e-6) << jtyp;
  }
  for (int j = 0; j < 6; ++j)
    if (j != 2 && j != 4 && j != 5)
      expect_relative_derivative(
          phase_pattern_parameters.value(1, 13 + j, 1), phase_pattern_parameters.code(1, 13 + j, 1), 4 + j,
          [&] { return corr_at(x, s, lambda); }, 0.01f);

  // A tensor that is not positive along H would raise the intensity, or
  // leave no real factor: H gets no extinction.
  const float neg[6] = {-800.0f, -600.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  for (int j = 0; j < 6; ++j) phase_pattern_parameters.value(1, 13 + j, 1) = neg[j];
  EXPECT_EQ(corr_at(x, s, lambda), 1.0f);
  for (int j = 0; j < 6; ++j) phase_pattern_parameters.value(1, 13 + j, 1) = e[j];

  // s lambda beyond 1: the factor is fixed to 1 with the warning line.
  EXPECT_EQ(corr_at(x, 0.9f, 1.4f), 1.0f);
  EXPECT_TRUE(reflection_warning_pending);
  EXPECT_EQ(std::string(rt::trim(reflection_warning_line)),
            " ----> WARNING!: Extinction correction fixed to 1.0 for reflection:     1.00    2.00    0.00  Check cell "
            "parameters !!!");
  // A zero index triple returns the base factor untouched by extinction.
  EXPECT_EQ(corr_at(rt::Vec3<float>(0, 0, 0), s, lambda), 1.0f);
}

// The extinction factor's dependence on the F^2 that drives it, left for
// the normal equations: (F^2 / y) dy/dF^2 against central differences in
// F^2 for every model.
TEST_F(LaueCorrections, ExtinctionSlopeByTheIntensityOfEveryModel) {
  const rt::Vec3<float> x(1, 2, 0);
  const float s = std::sqrt(5.0f) / 8.0f, lambda = 1.4f;
  struct Case {
    int model;
    std::array<float, 2> e;
  };
  for (const Case& c : {Case{1, {0.35f, 0.0f}}, Case{1, {30.0f, 0.0f}}, Case{4, {0.8f, 0.6f}}, Case{2, {0.5f, 0.2f}},
                        Case{3, {0.5f, 0.2f}}}) {
    SCOPED_TRACE("model " + std::to_string(c.model));
    phase_pattern_state.ext_model(1) = c.model;
    phase_control.job_phase(1)(1) = 1;
    for (int j = 0; j < 6; ++j) phase_pattern_parameters.value(1, 13 + j, 1) = j < 2 ? c.e[static_cast<std::size_t>(j)] : 0.0f;
    const auto y_at = [&](float f2) {
      laue_intensity_corrections(1, 5, 1, x, s, lambda, f2, 2);
      return static_cast<double>(corr(5, 1));
    };
    const double y = y_at(800.0f);
    const double slope = extinction_intensity_slope;
    const double fd = (y_at(808.0f) - y_at(792.0f)) / (0.02 * y);
    EXPECT_LT(y, 0.999);
    EXPECT_NEAR(slope, fd, 2e-3 * std::abs(fd) + 1e-5);
  }
  phase_pattern_state.ext_model(1) = 0;
  corr_at(x, s, lambda);
  EXPECT_EQ(extinction_intensity_slope, 0.0f);
}

TEST_F(LaueCorrections, ChebyshevSpectrumIsOneAtTheReferenceWavelength) {
  pattern_blocks.inc_spect(1) = 1;
  pattern_blocks.det_eff(1) = 2;  // efficiency 1: the spectrum alone with the base
  const float c[4] = {0.7f, -0.3f, 0.25f, 0.1f};
  for (int k = 0; k < 4; ++k) {
    pattern_parameters.value(41 + k, 1) = c[k];
    pattern_parameters.number(41 + k, 1) = 11 + k;
  }
  run_control.nref_par = 14;
  const rt::Vec3<float> x(1, 0, 0);
  EXPECT_NEAR(corr_at(x, 0.125f, 1.6f), 2.5f, 2e-6f);
  EXPECT_NEAR(laue_correction_list.flux(2), 1.0f, 1e-6f);
  // Elsewhere exp(-sum c_k (T_k(z) - T_k(z0))), z0 = -0.333.., z = 0.125.
  const double z = 0.125, z0 = (1.6 - 2.0) / 1.2;
  double sum = 0;
  for (int k = 1; k <= 4; ++k) sum += c[k - 1] * (std::cos(k * std::acos(z)) - std::cos(k * std::acos(z0)));
  EXPECT_NEAR(corr_at(x, 0.125f, 2.15f), 2.5 * std::exp(-sum), 1e-5);
  for (int k = 0; k < 4; ++k)
    expect_relative_derivative(
        pattern_parameters.value(41 + k, 1), pattern_parameters.code(41 + k, 1), 11 + k,
        [&] { return corr_at(x, 0.125f, 2.15f); }, 0.01f);
  // A zero coefficient ends the series.
  pattern_parameters.value(42, 1) = 0.0f;
  EXPECT_NEAR(corr_at(x, 0.125f, 2.15f), 2.5 * std::exp(-0.7 * (std::cos(std::acos(z)) - std::cos(std::acos(z0)))),
              1e-5);
}

TEST_F(LaueCorrections, TabulatedSpectrumAndHistogram) {
  const rt::Vec3<float> x(1, 0, 0);
  pattern_blocks.det_eff(1) = 2;
  // Table of three points, values in slots 41..43.
  pattern_blocks.inc_spect(1) = 3;
  pattern_blocks.spectrum_wavelengths(1) = {1.0f, 2.0f, 3.0f};
  const float v[3] = {2.0f, 4.0f, 3.0f};
  for (int j = 0; j < 3; ++j) {
    pattern_parameters.value(41 + j, 1) = v[j];
    pattern_parameters.number(41 + j, 1) = 1 + j;
  }
  run_control.nref_par = 3;
  struct Case {
    float lambda, flux;
  };
  for (const Case& c : {Case{1.25f, 2.5f}, Case{2.5f, 3.5f}, Case{1.0f, 2.0f}, Case{3.0f, 3.0f}}) {
    EXPECT_NEAR(corr_at(x, 0.125f, c.lambda), 2.5f * c.flux, 1e-5f) << c.lambda;
    EXPECT_NEAR(laue_correction_list.flux(2), c.flux, 1e-6f) << c.lambda;
  }
  expect_relative_derivative(
      pattern_parameters.value(42, 1), pattern_parameters.code(42, 1), 2, [&] { return corr_at(x, 0.125f, 1.25f); },
      0.05f);
  expect_relative_derivative(
      pattern_parameters.value(41, 1), pattern_parameters.code(41, 1), 1, [&] { return corr_at(x, 0.125f, 1.25f); },
      0.05f);
  // Outside the table: the message line and a spectrum factor of 1.
  std::vector<std::string> out = screen_lines([&] { EXPECT_NEAR(corr_at(x, 0.125f, 3.4f), 2.5f, 1e-6f); });
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], "  Error in Incident_Spectrum_Interpolate");

  // Histogram in BK, clamped at its ends.
  pattern_blocks.inc_spect(1) = 2;
  pattern_blocks.spectrum_wavelengths(1) = {1.0f, 1.5f, 2.0f, 2.5f};
  const float b[4] = {1.0f, 3.0f, 2.0f, 4.0f};
  for (int j = 0; j < 4; ++j) bk(j + 1, 1) = b[j];
  for (const Case& c : {Case{1.25f, 2.0f}, Case{2.25f, 3.0f}, Case{0.9f, 1.0f}, Case{2.8f, 4.0f}})
    EXPECT_NEAR(corr_at(x, 0.125f, c.lambda), 2.5f * c.flux, 1e-5f) << c.lambda;
}

TEST_F(LaueCorrections, DetectorEfficiency) {
  const rt::Vec3<float> x(1, 0, 0);
  const double cosnu = std::cos(20.0 * 3.14159265358979 / 180.0);
  pattern_blocks.det_eff(1) = 0;
  pattern_blocks.abs_model(1) = 1;  // a model code on: the base is REFS row 3
  EXPECT_NEAR(corr_at(x, 0.125f, 1.9f), 2.5 / cosnu, 1e-5);
  EXPECT_NEAR(laue_correction_list.absorption(2), 1.0f, 0.0f);
  // The series with every coefficient 0 is the factor of Det_Eff 0, at
  // every detector angle.
  pattern_blocks.det_eff(1) = 1;
  for (const float nu : {0.0f, 20.0f, 65.0f}) {
    beti(5, 1) = nu;
    pattern_blocks.det_eff(1) = 0;
    const float base = corr_at(x, 0.125f, 1.9f);
    pattern_blocks.det_eff(1) = 1;
    EXPECT_FLOAT_EQ(corr_at(x, 0.125f, 1.9f), base) << nu;
  }
  beti(5, 1) = 20.0f;
  // Otherwise (1 + sum e_k (T_k(z) - T_k(z0))) / cos(nu).
  for (int k = 1; k <= 12; ++k) {
    pattern_parameters.value(k, 1) = 0.05f * static_cast<float>(k % 4) - 0.04f;
    pattern_parameters.number(k, 1) = k;
  }
  run_control.nref_par = 12;
  const double z = (1.9 - 2.0) / 1.2, z0 = (1.6 - 2.0) / 1.2;
  double eps = 1.0;
  for (int k = 1; k <= 12; ++k)
    eps += pattern_parameters.value(k, 1) * (std::cos(k * std::acos(z)) - std::cos(k * std::acos(z0)));
  eps /= cosnu;
  EXPECT_NEAR(corr_at(x, 0.125f, 1.9f), 2.5 * eps, 1e-5);
  EXPECT_NEAR(laue_correction_list.efficiency(2), eps, 1e-6);
  for (int k : {1, 5, 12})
    expect_relative_derivative(
        pattern_parameters.value(k, 1), pattern_parameters.code(k, 1), k, [&] { return corr_at(x, 0.125f, 1.9f); },
        0.01f);
}

// ---------------------------------------------------------------------------
// Intensity with magnetic domains
// ---------------------------------------------------------------------------

class LaueMagnetic : public LaueRun {
 protected:
  void SetUp() override {
    LaueRun::SetUp();
    cubic_phase(1, 5.0f);
    // No domain set left by another test.
    phase_control.magdom_index(1) = 0;
    magdom(1) = Magdom_Type{};
    phase_model_state.chiral_fraction_on(1) = false;
    phase_control.jbt(1) = 1;
    phase_control.magmat(1) = 1;
    phase_control.nsym(1) = 2;
    phase_control.cen(1) = 1;
    phase_control.nat(1) = 1;
    phase_pattern_state.cell_parameters(1)(1) = {5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f};
    phase_state.rot_code(1)[0] = 1;
    phase_state.rot_code(1)[1] = 4;
    phase_state.rot_trans(1)[1] = {0.5f, 0.0f, 0.5f};
    phase_state.mag_code(1)[0][0] = 1;
    phase_state.mag_code(1)[1][0] = -4;
    scattering_tables.record(1, 1).species_coefficients[6] = 1.0f;  // <j0> = 1
    atom_parameters.value(1, 1) = 0.125f;
    atom_parameters.value(1, 2) = 0.25f;
    atom_parameters.value(1, 3) = 0.0625f;
    atom_parameters.value(1, 5) = 1.0f;
    atom_parameters.value(1, 6) = 1.5f;
    atom_parameters.value(1, 7) = -0.5f;
    atom_parameters.value(1, 8) = 2.0f;
    atom_texts.n_t[0] = 1;
    atom_state.mag[0] = 1;
    scattering_tables.magnetic(1, 1) = 1;
    for (int q = 6; q <= 8; ++q) {
      atom_parameters.number(1, q) = q - 5;
      atom_parameters.code(1, q) = 1.0f;
    }
    run_control.nref_par = 3;
  }
  static float intensity(const rt::Vec3<std::int32_t>& hkl, int kv = 0, float* mag = nullptr) {
    const rt::Vec3<float> x(static_cast<float>(hkl(1)), static_cast<float>(hkl(2)), static_cast<float>(hkl(3)));
    const float s2 = static_cast<float>(hkl(1) * hkl(1) + hkl(2) * hkl(2) + hkl(3) * hkl(3)) / 100.0f;
    float f2 = -1.0f;
    k_equiv_minus_k(1)[0] = 0;
    laue_reflection_intensity(1, 3, 1, 2, 1, 0, 1, hkl, x, s2, f2, kv, mag);
    return f2;
  }
  // Two domains: the identity and the twofold about z.
  static void two_domains(float p1, float p2, bool chiral = false) {
    phase_control.magdom_index(1) = 1;
    magdom(1).count = 2;
    magdom(1).two_components = chiral;
    magdom(1).pop[0] = {p1, 0.25f};
    magdom(1).pop[1] = {p2, 0.15f};
    magdom(1).number[0] = {4.0f, chiral ? 6.0f : 0.0f};
    magdom(1).number[1] = {5.0f, chiral ? 7.0f : 0.0f};
    magdom(1).code[0] = magdom(1).code[1] = {1.0f, 1.0f};
    phase_state.magdom_extra[0].dmat[0] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    phase_state.magdom_extra[0].dmat[1] = {-1, 0, 0, 0, -1, 0, 0, 0, 1};
    run_control.nref_par = chiral ? 7 : 5;
  }
};

TEST_F(LaueMagnetic, DomainsSumTheirPopulationsAndWeighTheirDerivatives) {
  const rt::Vec3<std::int32_t> hkl(1, 2, 1);
  const float single = intensity(hkl);
  two_domains(1.0f, 0.0f);
  magdom(1).count = 1;
  run_control.nref_par = 5;
  deriv.fill(0.0f);
  // One domain of population 0.6: 0.6 c_1 and no population derivative.
  magdom(1).pop[0][0] = 0.6f;
  EXPECT_NEAR(intensity(hkl), 0.6f * single, 1e-5f * single);
  EXPECT_EQ(deriv(4), 0.0f);

  for (bool chiral : {false, true}) {
    two_domains(0.3f, 0.7f, chiral);
    deriv.fill(0.0f);
    const float f2 = intensity(hkl);
    const std::vector<float> row(deriv.data(), deriv.data() + 7);
    // The moment derivatives are those of the weighted sum.
    for (int q = 6; q <= 8; ++q) {
      float& v = atom_parameters.value(1, q);
      const float v0 = v, h = 1.0f / 64.0f;
      v = v0 + h;
      const double up = intensity(hkl);
      v = v0 - h;
      const double dn = intensity(hkl);
      v = v0;
      EXPECT_NEAR(row[static_cast<std::size_t>(q - 6)], (up - dn) / (2 * h), 2e-3 * std::abs(f2) + 1e-4)
          << "slot " << q << (chiral ? " chiral" : "");
    }
    // Population derivatives against the closing domain.
    magdom(1).pop[0][0] = 1.0f;
    magdom(1).pop[1][0] = 0.0f;
    magdom(1).pop[0][1] = magdom(1).pop[1][1] = 0.0f;
    const float c1 = intensity(hkl);
    magdom(1).pop[0][0] = 0.0f;
    magdom(1).pop[1][0] = 1.0f;
    const float c2 = intensity(hkl);
    if (!chiral) {
      EXPECT_NEAR(row[3], c1 - c2, 1e-4f * std::abs(c1) + 1e-5f);
      EXPECT_EQ(row[4], 0.0f);
    } else {
      magdom(1).pop[1][0] = 0.0f;
      magdom(1).pop[1][1] = 1.0f;
      const float c2m = intensity(hkl);
      EXPECT_NEAR(row[3], c1 - c2m, 1e-4f * std::abs(c1) + 1e-5f);
      EXPECT_NEAR(row[4], c2 - c2m, 1e-4f * std::abs(c1) + 1e-5f);
    }
    // Populations coded with multiplier m: m times their derivatives.
    two_domains(0.3f, 0.7f, chiral);
    for (const float m : {0.5f, -2.0f}) {
      magdom(1).code[0] = magdom(1).code[1] = {m, m};
      deriv.fill(0.0f);
      intensity(hkl);
      for (int k = 3; k <= (chiral ? 6 : 3); ++k)
        EXPECT_NEAR(deriv(k + 1), m * row[static_cast<std::size_t>(k)], 1e-5f * std::abs(f2))
            << "parameter " << k + 1 << ", code " << m << (chiral ? " chiral" : "");
    }
  }
}

TEST_F(LaueMagnetic, ChiralityMixWeighsValueAndDerivatives) {
  const rt::Vec3<std::int32_t> hkl(1, 2, 1);
  // A helical-like moment: real and imaginary parts, so that the two
  // chiralities differ.
  atom_parameters.value(1, 9) = 0.75f;
  atom_parameters.value(1, 10) = 1.25f;
  atom_parameters.value(1, 11) = -0.5f;
  Magnetic_Options other;
  other.other_chirality = true;
  other.kv = 0;
  Magnetic_Options same;
  same.kv = 0;
  run_control.nref_par = 0;
  float plus = 0.0f, minus = 0.0f;
  structure_factor_magnetic<float>(1, 3, 1, 2, 1, 0, 1, rt::Vec3<float>(1, 2, 1), 0.06f, plus, same);
  structure_factor_magnetic<float>(1, 3, 1, 2, 1, 0, 1, rt::Vec3<float>(1, 2, 1), 0.06f, minus, other);
  ASSERT_GT(std::abs(plus - minus), 1e-3f);
  phase_model_state.chiral_fraction_on(1) = true;
  phase_pattern_parameters.value(1, 39, 1) = 0.3f;
  phase_pattern_parameters.number(1, 39, 1) = 4;
  run_control.nref_par = 4;
  // The fraction coded with multiplier m: m times its derivative.
  for (const float m : {0.5f, -2.0f}) {
    phase_pattern_parameters.code(1, 39, 1) = m;
    deriv.fill(0.0f);
    intensity(hkl);
    EXPECT_NEAR(deriv(4), m * (minus - plus), 1e-5f * std::abs(plus)) << m;
  }
  phase_pattern_parameters.code(1, 39, 1) = 1.0f;
  deriv.fill(0.0f);
  const float f2 = intensity(hkl);
  EXPECT_NEAR(f2, 0.7f * plus + 0.3f * minus, 1e-5f * f2);
  EXPECT_NEAR(deriv(4), minus - plus, 1e-5f * f2);
  const std::vector<float> row(deriv.data(), deriv.data() + 3);
  for (int q = 6; q <= 8; ++q) {
    float& v = atom_parameters.value(1, q);
    const float v0 = v, h = 1.0f / 64.0f;
    v = v0 + h;
    const double up = intensity(hkl);
    v = v0 - h;
    const double dn = intensity(hkl);
    v = v0;
    EXPECT_NEAR(row[static_cast<std::size_t>(q - 6)], (up - dn) / (2 * h), 2e-3 * std::abs(f2) + 1e-4) << q;
  }
}

TEST_F(LaueMagnetic, NuclearAndMagneticPhaseParts) {
  const rt::Vec3<std::int32_t> hkl(1, 2, 1);
  const float cm = intensity(hkl);
  // Type 10: the nuclear part of species 2 on main reflections.
  phase_control.jbt(1) = 10;
  scattering_tables.nuclear(1, 1) = 2;
  scattering_tables.record(2, 1).dfp = 0.5f;
  run_control.nref_par = 0;
  float cn = 0.0f;
  structure_factor_nuclear(1, 3, 1, 2, 1, 0, 1, rt::Vec3<float>(1, 2, 1), 0.06f, cn);
  ASSERT_GT(cn, 0.0f);
  const int tail = maxpoint - maxreflx + 3;
  bk(tail, 1) = -5.0f;
  EXPECT_NEAR(intensity(hkl), cn + cm, 1e-5f * (cn + cm));
  EXPECT_NEAR(bk(tail, 1), cm, 1e-5f * cm);
  // Without magnetic matrices the tail is left alone.
  phase_control.magmat(1) = 0;
  bk(tail, 1) = -5.0f;
  EXPECT_NEAR(intensity(hkl), cn, 1e-5f * cn);
  EXPECT_EQ(bk(tail, 1), -5.0f);
  // A satellite has no nuclear part; the magnetic part may go to the caller.
  phase_control.magmat(1) = 1;
  phase_control.nvk(1) = 1;
  float mag = 0.0f, direct = 0.0f;
  const float sat = intensity(hkl, 1, &mag);
  EXPECT_EQ(sat, mag);
  EXPECT_EQ(bk(tail, 1), -5.0f);
  Magnetic_Options opt;
  opt.kv = 1;
  k_equiv_minus_k(1)[0] = 0;
  structure_factor_magnetic<float>(1, 3, 1, 2, 1, 0, 1, rt::Vec3<float>(1, 2, 1), 0.06f, direct, opt);
  EXPECT_NEAR(sat, direct, 1e-5f * direct);
}

// ---------------------------------------------------------------------------
// Observed-to-calculated ratio
// ---------------------------------------------------------------------------

void unit_extinction(int p, int i, int, const rt::Vec3<float>&, float, float) { corr(i, p) = 1.0f; }

TEST_F(LaueRun, ScaleRatioOverStrongObservations) {
  cubic_phase(1, 4.0f);
  phase_control.jbt(1) = 0;
  phase_control.nsym(1) = 1;
  phase_control.cen(1) = 1;
  phase_control.nat(1) = 1;
  phase_state.rot_code(1)[0] = 1;
  scattering_tables.nuclear(1, 1) = 1;
  scattering_tables.record(1, 1).dfp = 1.0f;  // |F|^2 = 1 at every reflection
  atom_parameters.value(1, 5) = 1.0f;
  phase_pattern_parameters.value(1, 1, 1) = 2.0f;
  phase_pattern_parameters.value(1, 6, 1) = phase_pattern_parameters.value(1, 7, 1) =
      phase_pattern_parameters.value(1, 8, 1) = 1.0f / 16.0f;
  phase_state.rmub(1)(1) = 3.0f;
  laue_hooks.extinction_correction = unit_extinction;
  observe(1, {{1, 0, 0, 0, 1.0f}, {1, 1, 0, 0, 1.0f}, {1, 1, 1, 0, 1.0f}, {2, 0, 0, 0, 1.0f}, {2, 1, 0, 0, 1.0f}});
  // Visit order 40, 39, ...: a negative weak one carries its 2 into the next.
  struct Row {
    int r, code;
    float o, sigma;
  };
  for (const Row& w : {Row{40, 1, -1.0f, 1.0f}, Row{39, 1, 9.0f, 1.0f}, Row{38, 1, 1.0f, 1.0f}, Row{37, 0, 5.0f, 1.0f},
                       Row{36, 1, 3.5f, 1.0f}}) {
    icod(w.r, 1) = w.code;
    fobs(w.r, 1) = w.o;
    sigm(w.r, 1) = w.sigma;
  }
  Per_Phase<float> ratio{};
  laue_scale_ratio(1, rt::View1<float>(ratio.data(), 16));
  // Strong: 39 (2 + carried 2), 37 (excluded, 0), 36 (2); 38 is weak and dropped.
  EXPECT_NEAR(ratio(1), (9.0f + 5.0f + 3.5f) / (4.0f + 0.0f + 2.0f), 1e-5f);
  EXPECT_EQ(ff(37, 1), 0.0f);
  EXPECT_NEAR(ff(36, 1), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace tessaro
