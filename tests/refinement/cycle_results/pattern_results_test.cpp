// The cycle results of a pattern, to the character, against golden files
// written by gfortran (golden/make_pattern_goldens.f90) from the same
// fixtures: a NaCl-like job over an ordinary cycle and the final call, run
// twice so that the parameter file accumulates both runs; the global
// parameters of every background kind, microabsorption, time-of-flight and
// energy constants and Laue patterns; and the calls of a cycle (short
// output, convergence before the last cycle).
// ctest-labels: golden
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/cycles/agreement.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/tail_state.h"
#include "tests/refinement/cycle_results/cycle_results_fixture.h"
#include "tests/support/files.h"

namespace t = tessaro;

namespace {

std::vector<std::string> sink_lines;

std::vector<std::string> golden(const std::string& name) {
  return klvr_test::read_lines(klvr_test::source_path("tests/refinement/cycle_results/golden/" + name));
}

void expect_lines(const std::vector<std::string>& got, const std::vector<std::string>& want, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(got.size(), want.size());
  const std::size_t n = std::max(got.size(), want.size());
  int shown = 0;
  for (std::size_t i = 0; i < n && shown < 8; ++i) {
    const std::string g = i < got.size() ? got[i] : "<missing>";
    const std::string w = i < want.size() ? want[i] : "<missing>";
    if (g != w) {
      ADD_FAILURE() << "line " << i + 1 << "\n got: [" << g << "]\nwant: [" << w << "]";
      ++shown;
    }
  }
}

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

class PatternResults : public ::testing::Test {
 protected:
  void SetUp() override {
    cycle_results_test::start_small_run(2, 60);
    t::reset_atom_state();
    t::reset_phase_state();
    t::reset_phase_pattern_state();
    t::reset_tail_state();
    t::pattern_agreement = {};
    t::reflection_patterns.displacement_model = {};
    t::run_control.ncy = 5;
    t::run_control.rpa = 1;
    t::run_control.nref_par = 60;
    t::run_control.r_at = 1.0f;
    t::run_control.r_pr = 1.0f;
    t::run_control.r_gl = 1.0f;
    sink_lines.clear();
    t::Sink_Bodies b;
    b.message_line = [](std::string_view text) { sink_lines.emplace_back(text); };
    b.value_line = [](std::string_view text, std::int32_t, float, std::int32_t) { sink_lines.emplace_back(text); };
    b.stop_warning = [](std::string_view text, std::int32_t) { sink_lines.emplace_back(text); };
    t::install_sink_bodies(b);
  }
  void TearDown() override {
    rt::close_all_units();
    t::reset_sink_bodies();
    t::deallocate_refinement_arrays();
  }
  static void open_units(const std::string& stem, bool append_rpa = false) {
    for (int u : {2, 7, 8}) {
      rt::OpenOptions o;
      o.status = rt::OpenStatus::replace;
      if (u == 2 && append_rpa) {
        o.status = rt::OpenStatus::old_;
        o.position = rt::OpenPosition::append;
      }
      ASSERT_EQ(rt::open_unit(u, stem + (u == 2 ? ".rpa" : (u == 7 ? ".out" : ".sum")), o), 0);
    }
  }
  // The three files of a stem against their goldens.
  static void compare(const std::string& stem) {
    rt::close_all_units();
    for (const char* ext : {".out", ".sum", ".rpa"})
      expect_lines(klvr_test::read_lines(stem + ext), golden(stem + ext), stem + ext);
  }
  static void refine(int slot, int pattern, int n, float m, float vx, float c) {
    t::pattern_parameters.number(slot, pattern) = n;
    t::pattern_parameters.code(slot, pattern) = m;
    t::vx(n) = vx;
    t::rjac(n, n) = c;
  }
  static void set_nba(int k, int nba) {
    t::pattern_control.nba(k) = std::abs(nba);
    t::control_file_head.nba_sign(k) = nba < 0 ? -1 : 1;
  }
  static void clear_pattern(int k) {
    for (int s = 1; s <= t::limits::ngl; ++s) {
      t::pattern_parameters.value(s, k) = 0.0f;
      t::pattern_parameters.code(s, k) = 0.0f;
      t::pattern_parameters.number(s, k) = 0;
    }
    for (int n = 1; n <= t::vx.ubound(); ++n) {
      t::vx(n) = 0.0f;
      t::rjac(n, n) = 0.0f;
    }
  }
  static void globals_call(int k, int cycle = 5, int status = 0) {
    t::start_shift_call(cycle, status);
    t::apply_pattern_global_shifts(k);
  }
};

// ---------------------------------------------------------------------------
// The NaCl-like job. Parameters: 1 B(Na), 2 B(Cl), 3 scale, 4 eta, 5-7 U, V,
// W, 8 zero, 9-10 background coefficients 1 and 2.

class PatternResultsNaCl : public PatternResults {
 protected:
  static void set_up_job() {
    t::run_dimensions.npatt = 1;
    t::run_control.nph = 1;
    t::run_control.sho = 0;
    t::run_control.opt = 1;  // a structural phase last: no phase R-factors
    t::run_control.nref_par = 10;
    t::run_control.nli = 1;
    t::pattern_control.npr(1) = 5;
    t::pattern_control.lambda1(1) = 1.5406f;
    t::pattern_control.lambda2(1) = 1.5444f;
    set_nba(1, 0);
    // The phase and its atoms; only the B are refined, sigma(B) of Cl 1.2.
    t::phase_control.ph_contr(1)(1) = 1;
    t::phase_control.jbt(1) = 0;
    t::phase_control.laue(1) = 14;
    t::phase_control.nat(1) = 2;
    t::phase_texts.name(1) = "NaCl";
    t::phase_state.sg_symbol(1) = "F m -3 m";
    t::reflection_phases.nrefl(1)(1) = 12;
    const char* labels[] = {"Na", "Cl"};
    for (int a = 1; a <= 2; ++a) {
      const auto i = static_cast<std::size_t>(a - 1);
      t::atom_texts.label[i] = labels[i];
      t::atom_state.spc[i] = a;
      t::phase_setup_state.atom_multiplicity[i] = 4;
      const float p = a == 1 ? 0.0f : 0.5f;
      for (int s = 1; s <= 3; ++s) t::atom_parameters.value(a, s) = p;
      t::atom_parameters.value(a, 4) = a == 1 ? 0.8f : 1.1f;
      t::atom_parameters.value(a, 5) = 0.02083f;
      t::atom_parameters.number(a, 4) = a;
      t::atom_parameters.code(a, 4) = 1.0f;
    }
    t::vx(1) = 0.05f;
    t::rjac(1, 1) = 4.0e-4f;
    t::vx(2) = -0.1f;
    t::rjac(2, 2) = 1.44f;
    // Restraints: a difference too wide for its field, a count too wide.
    t::phase_control.dis(1) = 2;
    t::phase_state.dis[0].resize(2);
    t::phase_state.dis[0][0].labels = {"Na", "Cl"};
    t::phase_state.dis[0][0].value = 2.82f;
    t::phase_state.dis[0][0].sigma = 0.01f;
    t::phase_state.dis[0][1].labels = {"Cl", "Cl"};
    t::phase_state.dis[0][1].value = 3.99f;
    t::phase_state.dis[0][1].sigma = 1.0e-9f;
    t::cycle_state.dis_calculated[0] = {2.8205f, 3.9877f};
    t::cycle_state.dis_count(1) = 2;
    t::cycle_state.dis_mean_wdev(1) = 0.0125f;
    t::cycle_state.dis_rms_dev(1) = 0.0016f;
    t::phase_control.ang(1) = 1;
    t::phase_state.ang[0].resize(1);
    t::phase_state.ang[0][0].labels = {"Cl", "Na", "Cl"};
    t::phase_state.ang[0][0].value = 90.0f;
    t::phase_state.ang[0][0].sigma = 0.5f;
    t::cycle_state.ang_calculated[0] = {89.2f};
    t::cycle_state.ang_count(1) = 1000;
    t::cycle_state.ang_mean_wdev(1) = 2.56f;
    t::cycle_state.ang_rms_dev(1) = 0.8f;
    t::cycle_state.chi2_bragg = 1.85f;
    t::cycle_state.weighted_residual_sum = 2345.6f;
    auto& r = t::tail_state.restraints[0];
    r.name = "Bsum";
    r.ncoeff = 2;
    r.coeff = {1.0f, 1.0f};
    r.param = {1, 2};
    r.value = 2.0f;
    r.sigma = 0.05f;
    r.current = 1.95f;
    t::cycle_state.linear_restraint_chi2 = 3.2f;
    // Profile: scale, eta, U, V, W; a cubic cell of 5.64 A, not refined.
    for (int s = 1; s <= 60; ++s) t::phase_pattern_parameters.value(1, s, 1) = 0.0f;
    const int slots[] = {1, 17, 3, 4, 5};
    const float start[] = {0.0123f, 0.5f, 0.02f, -0.03f, 0.01f};
    const float solution[] = {1.0e-4f, 0.02f, 1.0e-3f, -1.0e-3f, 5.0e-4f};
    const float diagonal[] = {1.0e-8f, 2.5e-5f, 1.0e-6f, 4.0e-6f, 1.0e-6f};
    for (int j = 0; j < 5; ++j) {
      t::phase_pattern_parameters.value(1, slots[j], 1) = start[j];
      t::phase_pattern_parameters.code(1, slots[j], 1) = 1.0f;
      t::phase_pattern_parameters.number(1, slots[j], 1) = 3 + j;
      t::vx(3 + j) = solution[j];
      t::rjac(3 + j, 3 + j) = diagonal[j];
    }
    const float a = 5.64f;
    for (int s = 6; s <= 8; ++s) t::phase_pattern_parameters.value(1, s, 1) = 1.0f / (a * a);
    t::phase_pattern_state.cell_parameters(1)(1) = {a, a, a, 90.0f, 90.0f, 90.0f};
    // Globals: zero and two background coefficients.
    t::pattern_parameters.value(1, 1) = -0.012f;
    t::pattern_parameters.value(14, 1) = 120.0f;
    t::pattern_parameters.value(15, 1) = -3.5f;
    refine(1, 1, 8, 1.0f, 0.003f, 1.0e-6f);
    refine(14, 1, 9, 1.0f, 2.5f, 0.36f);
    refine(15, 1, 10, 1.0f, -0.25f, 0.0049f);
    // The sums of the agreement factors as the cycle driver leaves them.
    struct Sums {
      int n;
      float rp, rwp, crp, crwp, dev, dws, inv, swy, res, syd, syo, syc, syn, swn;
    };
    const Sums sums[] = {
        {1000, 12.5f, 16.25f, 15.0f, 18.75f, 2.6f, 1.85f, 0.05f, 9.0e5f, 2.0e5f, 1.8e5f, 1.0e5f, 9.8e4f, 8.0e4f,
         6.0e5f},
        {800, 11.0f, 15.0f, 14.0f, 17.5f, 2.4f, 1.9f, 0.04f, 8.0e5f, 1.6e5f, 1.5e5f, 9.0e4f, 8.9e4f, 7.0e4f, 5.0e5f}};
    for (int i = 0; i < 2; ++i) {
      t::Agreement_Set& s = i == 0 ? t::pattern_agreement(1).all : t::pattern_agreement(1).bragg;
      const Sums& v = sums[i];
      s.rp = v.rp;
      s.rwp = v.rwp;
      s.crp = v.crp;
      s.crwp = v.crwp;
      s.deviance = v.dev;
      s.dw_stat = v.dws;
      s.inverse_sum = v.inv;
      s.sum_wyobs_sq = v.swy;
      s.residual = v.res;
      s.sum_ydif = v.syd;
      s.sum_yobs = v.syo;
      s.sum_ycal = v.syc;
      s.sum_ynet = v.syn;
      s.sum_wynet_sq = v.swn;
      (i == 0 ? t::fit_points_all : t::fit_points_bragg)(1) = v.n;
    }
    t::normal_matrix_condition = 0.0f;
  }
};

// An ordinary cycle listed in full (Sho = 0) and the final call; the second
// run with the same control file appends its records to the parameter file.
// sigma(B) = 1.2 is listed as 0.999999 (999 in the summary's I3), the
// restraint difference and the count of 1000 angle terms overflow.
TEST_F(PatternResultsNaCl, OrdinaryCycleAndFinalCallOfTwoRuns) {
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    SetUp();
    set_up_job();
    open_units("nacl", run == 2);
    t::apply_global_shifts(2, 0);
    t::apply_global_shifts(5, 0);
    EXPECT_FLOAT_EQ(t::svalx(2), 1.2f);  // the record keeps the sigma the listings cap
  }
  compare("nacl");
}

// A profile value the fixed columns cannot hold (a Y of -9999 taken by the
// reader, whose field is wider) is listed by its exponent in those columns.
TEST_F(PatternResultsNaCl, AProfileValueTooWideIsListedByItsExponent) {
  set_up_job();
  t::phase_pattern_parameters.value(1, 16, 1) = -9999.0f;
  open_units("wide");
  t::apply_global_shifts(5, 0);
  rt::close_all_units();
  const auto lines = klvr_test::read_lines("wide.out");
  const auto at = std::find(lines.begin(), lines.end(), " => X and Y parameters: ");
  ASSERT_TRUE(at != lines.end() && at + 2 < lines.end());
  EXPECT_EQ(at[1], "       0.000000  0.000000  0.000000");
  EXPECT_EQ(at[2], "      -1.00E+04  0.000000  0.000000");
}

// ---------------------------------------------------------------------------
// Global parameters of a single pattern in a final call.

// Every background kind, one after the other into the same files:
// coefficient j (slot 13 + j) starts at 10 j - 50, shift j/10, sigma j/100.
// Refined points are listed for linear interpolation (Nba >= 2) and for
// spline interpolation (Nba <= -6) alike.
TEST_F(PatternResults, EveryBackgroundKind) {
  struct Case {
    int nba;
    bool points;
    int more;
  };
  const Case cases[] = {{0, false, 0}, {-1, false, 0}, {-3, false, 0}, {-4, false, 0}, {-5, false, 0},
                        {1, false, 0}, {7, true, 0},   {0, false, 2},  {-6, true, 0}};
  open_units("backgrounds");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nba);
    clear_pattern(1);
    set_nba(1, c.nba);
    t::control_file_head.background_refined(1) = c.points;
    t::pattern_blocks.more(1) = c.more;
    t::pattern_blocks.n_background_profiles(1) = c.more == 2 ? 5 : 0;
    t::reflection_patterns.displacement_model(1) = 1;
    auto& gp = t::pattern_parameters;
    gp.value(1, 1) = 0.0123f;
    for (int j = 1; j <= 24; ++j) {
      gp.value(13 + j, 1) = 10.0f * static_cast<float>(j) - 50.0f;
      const float s = static_cast<float>(j) / 100.0f;
      refine(13 + j, 1, j, 1.0f, static_cast<float>(j) / 10.0f, s * s);
    }
    if (c.nba == 1) {  // c runs away, d stays
      gp.value(14, 1) = 1.0f;
      gp.value(15, 1) = 0.5f;
      gp.value(16, 1) = 0.05f;
      gp.value(17, 1) = 2.5f;
      t::vx(3) = 0.1f;
      t::vx(4) = 0.4f;
    }
    if (c.more == 2)
      for (int j = 1; j <= 5; ++j) {
        gp.value(290 + j, 1) = 0.25f * static_cast<float>(j);
        refine(290 + j, 1, 30 + j, 1.0f, -0.01f * static_cast<float>(j), 1.0e-6f * static_cast<float>(j));
      }
    globals_call(1);
    if (c.nba == 1) {
      EXPECT_FLOAT_EQ(gp.value(16, 1), 0.0f);
      EXPECT_FLOAT_EQ(gp.code(16, 1), 1.0f);  // the transforming repair keeps the multiplier
    }
  }
  compare("backgrounds");
}

// Microabsorption with a refined wavelength and ratio: an ordinary cycle
// with the short output writes only the repair warnings, whatever the
// flags; the final call lists everything. P0 is fixed above 1 (reset by a
// zero shift in each call, its multiplier halved each time); in the second
// call Cp and Tau are both negative and only Cp is reset.
TEST_F(PatternResults, MicroabsorptionRepairsAndShortOutput) {
  t::run_control.sho = 1;
  t::pattern_blocks.more(1) = 1;
  auto& gp = t::pattern_parameters;
  gp.value(9, 1) = 1.5406f;
  gp.value(13, 1) = 0.5f;
  gp.value(10, 1) = 1.2f;
  gp.value(11, 1) = 0.012f;
  gp.value(12, 1) = 0.006f;
  gp.code(10, 1) = 1.0f;
  refine(9, 1, 1, 1.0f, 1.0e-4f, 1.0e-10f);
  refine(13, 1, 2, 1.0f, 0.001f, 1.0e-6f);
  refine(11, 1, 4, 1.0f, -0.01f, 1.0e-6f);
  refine(12, 1, 5, 1.0f, -0.005f, 4.0e-6f);
  open_units("microabsorption");
  globals_call(1, 2);
  globals_call(1, 5);
  EXPECT_FLOAT_EQ(gp.code(10, 1), 0.25f);
  EXPECT_FLOAT_EQ(gp.code(11, 1), 0.5f);
  EXPECT_FLOAT_EQ(gp.code(12, 1), 1.0f);
  EXPECT_EQ(std::count(sink_lines.begin(), sink_lines.end(),
                       " Warning! Microabsorption parameter P0 > 1, fixed to previous value !"),
            2);
  EXPECT_EQ(std::count(sink_lines.begin(), sink_lines.end(), " Warning! Some microabsorption parameter < 0"), 1);
  compare("microabsorption");
}

// Time of flight with the thermal constants (Npr 10) in pattern 1, whose
// dtt1 overflows its fields, and energy-dispersive constants in pattern 2.
TEST_F(PatternResults, TimeOfFlightAndEnergyConstants) {
  t::run_dimensions.w_pat(2) = 1;
  t::pattern_control.uni(1) = 1;
  t::pattern_control.npr(1) = 10;
  t::pattern_control.uni(2) = 2;
  t::pattern_control.npr(2) = 5;
  auto& pb = t::pattern_blocks;
  pb.dtt1_i(1) = 6000.0f;
  pb.dtt2_i(1) = 1.0f;
  pb.dtt1t_i(1) = 100.0f;
  pb.dtt2t_i(1) = 2.0f;
  auto& gp = t::pattern_parameters;
  gp.value(2, 1) = 1.0e8f;
  gp.value(3, 1) = -2.5f;
  for (int s = 2; s <= 8; ++s) {
    if (s > 2) gp.value(s, 1) = static_cast<float>(s) * 1.5f;
    refine(s, 1, s, 1.0f, 0.01f * static_cast<float>(s), 1.0e-4f * static_cast<float>(s));
  }
  gp.value(2, 2) = 6.2543f;
  gp.value(3, 2) = -0.0125f;
  refine(2, 2, 11, 1.0f, 0.001f, 1.0e-8f);
  refine(3, 2, 12, 1.0f, -1.0e-4f, 1.0e-10f);
  open_units("calibrations");
  t::start_shift_call(5, 0);
  t::apply_pattern_global_shifts(1);
  t::apply_pattern_global_shifts(2);
  EXPECT_FLOAT_EQ(pb.dtt1t_total(1), 100.0f + 5 * 1.5f + 0.05f);
  EXPECT_FLOAT_EQ(pb.dtt2_total(2), pb.dtt2_i(2) + gp.value(3, 2));
  compare("calibrations");
}

// Laue patterns: a histogram spectrum of four points with the exponential
// and Chebychev absorption and the detector efficiency (Job 0); then a
// Chebychev spectrum with the pseudo-spherical absorption, whose refined
// coefficients have multiplier -1 and share numbers.
TEST_F(PatternResults, LauePatternBlocks) {
  t::run_dimensions.w_pat(2) = 1;
  auto& pb = t::pattern_blocks;
  t::pattern_control.uni(1) = 10;
  t::pattern_control.uni(2) = 10;
  t::pattern_control.job(1) = 0;
  pb.inc_spect(1) = 4;
  pb.abs_model(1) = 1;
  pb.det_eff(1) = 1;
  pb.spectrum_wavelengths(1) = {0.8f, 1.2f, 1.6f, 2.4f};
  pb.inc_spect(2) = 1;
  pb.abs_model(2) = 2;
  auto& gp = t::pattern_parameters;
  for (int s = 1; s <= 44; ++s) {
    gp.value(s, 1) = 0.01f * static_cast<float>(s);
    if (s % 3 == 0) refine(s, 1, s, 1.0f, 0.001f * static_cast<float>(s), 1.0e-6f * static_cast<float>(s));
  }
  open_units("laue");
  globals_call(1);
  for (int n = 1; n <= t::vx.ubound(); ++n) {
    t::vx(n) = 0.0f;
    t::rjac(n, n) = 0.0f;
  }
  for (int s = 13; s <= 100; ++s) {
    gp.value(s, 2) = -0.5f + 0.01f * static_cast<float>(s);
    if (s % 7 == 0) refine(s, 2, s % 50 + 1, -1.0f, 0.002f, 2.5e-5f);
  }
  globals_call(2);
  compare("laue");
}

// ---------------------------------------------------------------------------
// The calls of a run: an ordinary cycle with the short output, then a
// convergence call before the last cycle. The convergence call lists as
// the final one, writes the summary and the parameter file and changes no
// value but those of the range repairs; the Chi2 line reaches the sink in
// both calls.
TEST_F(PatternResults, ConvergenceCallBeforeTheLastCycle) {
  t::run_dimensions.npatt = 1;
  t::run_control.ncy = 10;
  t::run_control.sho = 1;
  t::run_control.opt = 1;
  t::phase_control.jbt(1) = 0;
  set_nba(1, 1);
  auto& gp = t::pattern_parameters;
  gp.value(1, 1) = 0.03f;
  gp.value(14, 1) = 1.0f;
  gp.value(16, 1) = 0.08f;
  refine(1, 1, 1, 1.0f, 0.01f, 1.0e-6f);
  refine(14, 1, 2, 1.0f, 0.5f, 1.0e-4f);
  refine(16, 1, 3, 1.0f, 0.05f, 1.0e-6f);  // c: 0.13 after this cycle
  t::cycle_state.chi2_bragg = 3.75f;
  open_units("job");
  const std::string chi2 = " => Global user-weigthed Chi2 (Bragg contrib.): ";
  // Ordinary cycle: values move, nothing is listed; the runaway c goes
  // back to 0 in every call.
  t::apply_global_shifts(3, 0);
  EXPECT_FLOAT_EQ(gp.value(1, 1), 0.04f);
  EXPECT_FLOAT_EQ(gp.value(14, 1), 1.5f);
  EXPECT_FLOAT_EQ(gp.value(16, 1), 0.0f);
  rt::flush_unit(7);
  rt::flush_unit(8);
  rt::flush_unit(2);
  EXPECT_TRUE(klvr_test::read_file("job.out").empty());
  EXPECT_TRUE(klvr_test::read_file("job.sum").empty());
  EXPECT_TRUE(klvr_test::read_file("job.rpa").empty());
  ASSERT_FALSE(sink_lines.empty());
  EXPECT_EQ(sink_lines.back(), chi2);

  // The driver sets the shifts to zero before a convergence call; a value
  // out of range that the call meets is still repaired.
  for (int n = 1; n <= 3; ++n) t::vx(n) = 0.0f;
  gp.value(16, 1) = 0.2f;
  sink_lines.clear();
  t::apply_global_shifts(4, 123);
  EXPECT_FLOAT_EQ(gp.value(1, 1), 0.04f);
  EXPECT_FLOAT_EQ(gp.value(14, 1), 1.5f);
  EXPECT_FLOAT_EQ(gp.value(16, 1), 0.0f);
  EXPECT_TRUE(t::shift_call.final_call);
  EXPECT_EQ(sink_lines.back(), chi2);
  EXPECT_NE(std::find(sink_lines.begin(), sink_lines.end(), " Convergence reached at this CYCLE !!!!: CYCLE No."),
            sink_lines.end());
  rt::close_all_units();
  const std::string out = klvr_test::read_file("job.out");
  EXPECT_TRUE(contains(out, " => CYCLE No.:    4\n =>  Convergence reached at this CYCLE !!!!\n")) << out;
  EXPECT_TRUE(contains(out,
                       "\n => Background transforming coefficients ==>\n"
                       "                  1.500000        0.000000        0.010000\n"
                       "                  0.000000        0.000000        0.000000\n"
                       "                  0.000000        0.000000        0.999900\n"));
  EXPECT_TRUE(contains(out, "\n => Global user-weigthed Chi2 (Bragg contrib.):  0.375E+01\n"));
  const std::string sum = klvr_test::read_file("job.sum");
  EXPECT_TRUE(contains(sum, " ==> RESULTS OF REFINEMENT:")) << sum;
  EXPECT_TRUE(contains(sum, "\n => Global user-weigthed Chi2 (Bragg contrib.):  0.375E+01\n"));
  // The records of the pattern follow those of the phase.
  const auto rpa = klvr_test::read_lines("job.rpa");
  const auto zero = std::find(rpa.begin(), rpa.end(), "ZERO    0.04000   0.00100");
  ASSERT_NE(zero, rpa.end());
  ASSERT_GE(rpa.end() - zero, 3);
  EXPECT_EQ(zero[1], "BACT   0.1500E+01  0.0000E+00  0.0000E+00  0.0000E+00");
  EXPECT_EQ(zero[2], "SIGM   0.1000E-01  0.0000E+00  0.9999E+00  0.0000E+00");
}

// A linear restraint of ten terms: the equation line grows to hold every
// term and the closing part with the calculated and observed values.
TEST_F(PatternResults, TenTermEquationLine) {
  t::run_control.nli = 1;
  auto& r = t::tail_state.restraints[0];
  r.name = "sum10";
  r.ncoeff = 10;
  for (int j = 0; j < 10; ++j) {
    r.coeff[static_cast<std::size_t>(j)] = -1.5f;
    r.param[static_cast<std::size_t>(j)] = j + 1;
    t::valx(j + 1) = 123.25f;
    t::dvx(j + 1) = 0.25f;
  }
  r.value = 1.0f;
  r.sigma = 0.1f;
  r.current = -18.45f;
  t::cycle_state.chi2_bragg = 1.0f;
  t::cycle_state.weighted_residual_sum = 1.0f;
  open_units("job");
  t::start_shift_call(5, 0);
  t::list_linear_restraint_results();
  rt::close_all_units();
  const auto lines = klvr_test::read_lines("job.out");
  const auto eq = std::find_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.rfind("    - Equation# 1 -> ", 0) == 0; });
  ASSERT_NE(eq, lines.end());
  std::string terms;
  for (int j = 0; j < 10; ++j) terms += std::string(j == 0 ? "" : "+") + "  -1.50000* 123.00000";
  EXPECT_EQ(*eq, "    - Equation# 1 -> " + terms + " =  -18.45000        Obs:   1.00000");
}

}  // namespace
