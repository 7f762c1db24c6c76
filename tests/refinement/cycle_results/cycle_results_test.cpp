// The results of a cycle: the shift rule against a weighted least-squares
// solution, the recording by parameter number, the range repairs, the
// wavelength of a doublet, the cell rebuilt from the refined metric, and the
// call flags of apply_global_shifts.
// ctest-labels: oracle
#include "refinement/cycle_results/cycle_results.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/lsq_cycles.h"
#include "refinement/refinement_arrays.h"
#include "refinement/run/run_wiring.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/tail_state.h"
#include "refinement/structure_factors/kernel_contract.h"
#include "tests/refinement/cycle_results/cycle_results_fixture.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace t = tessaro;

namespace {

std::vector<std::string> sink_lines;

std::vector<double> oracle(const std::string& script, const std::vector<std::string>& args = {}) {
  const auto r = klvr_test::run_python("tests/refinement/cycle_results/oracles/" + script, args);
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  std::vector<double> v;
  double x = 0.0;
  while (in >> x) v.push_back(x);
  return v;
}

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

class CycleResults : public ::testing::Test {
 protected:
  void SetUp() override {
    cycle_results_test::start_small_run(1, 12);
    t::run_control.nph = 1;
    t::run_control.ncy = 5;
    t::run_control.sho = 1;  // ordinary cycles write no listing
    t::run_control.nref_par = 8;
    t::phase_control.ph_contr(1)(1) = 1;
    t::phase_control.jbt(1) = 2;
    t::phase_control.laue(1) = 14;
    set_cubic_cell(5.0f);
    for (int u : {2, 7, 8}) {
      std::string name = u == 2 ? "job.rpa" : (u == 7 ? "job.out" : "job.sum");
      rt::OpenOptions o;
      o.status = rt::OpenStatus::replace;
      ASSERT_EQ(rt::open_unit(u, name, o), 0);
    }
    sink_lines.clear();
    t::Sink_Bodies b;
    b.message_line = [](std::string_view text) { sink_lines.emplace_back(text); };
    b.value_line = [](std::string_view text, std::int32_t iv, float rv, std::int32_t kind) {
      sink_lines.push_back(std::string(text) + (kind == 1 ? "#" + std::to_string(iv) : "=" + std::to_string(rv)));
    };
    b.stop_warning = [](std::string_view text, std::int32_t) { sink_lines.emplace_back(text); };
    t::install_sink_bodies(b);
  }
  void TearDown() override {
    rt::close_all_units();
    t::reset_sink_bodies();
    t::deallocate_refinement_arrays();
  }
  static void set_cubic_cell(float a) {
    for (int s = 6; s <= 11; ++s) {
      t::phase_pattern_parameters.value(1, s, 1) = s <= 8 ? 1.0f / (a * a) : 0.0f;
      t::phase_pattern_parameters.number(1, s, 1) = 0;
    }
    t::phase_pattern_state.cell_parameters(1)(1) = {a, a, a, 90.0f, 90.0f, 90.0f};
  }
  static void solution(int n, float vx, float c) {
    t::vx(n) = vx;
    t::rjac(n, n) = c;
  }
  static std::string listing(int unit, const char* name) {
    rt::flush_unit(unit);
    return klvr_test::read_file(name);
  }
  // One profile and one global call, as apply_global_shifts makes them for
  // a pattern with one phase.
  static void one_pair(int cycle = 2, int status = 0) {
    t::start_shift_call(cycle, status);
    auto& sc = t::shift_call;
    t::apply_profile_shifts(1, 1, sc.out_of_limit_count, sc.list_out, sc.list_sum, sc.recorded);
    t::apply_pattern_global_shifts(1);
  }
};

// Scale, six background coefficients and two quantities sharing one number
// (multipliers 1 and 0.5); the solution of the normal equations comes from
// numpy, as the cycle driver would leave it.
TEST_F(CycleResults, ShiftRuleLandsOnWeightedLeastSquares) {
  const std::vector<double> o = oracle("linear_shifts.py");
  ASSERT_EQ(o.size(), 9u + 8u + 64u + 9u + 8u);
  const double* q0 = o.data();
  const double* vx = q0 + 9;
  const double* inv = vx + 8;
  const double* final = inv + 64;
  const double* sigma = final + 9;
  for (const float relaxation : {1.0f, 0.5f}) {
    SCOPED_TRACE(relaxation);
    t::run_control.r_pr = relaxation;
    t::run_control.r_gl = relaxation;
    auto& pp = t::phase_pattern_parameters;
    auto& gp = t::pattern_parameters;
    pp.value(1, 1, 1) = static_cast<float>(q0[0]);
    pp.code(1, 1, 1) = 1.0f;
    pp.number(1, 1, 1) = 1;
    for (int j = 0; j < 6; ++j) {
      gp.value(14 + j, 1) = static_cast<float>(q0[1 + j]);
      gp.code(14 + j, 1) = 1.0f;
      gp.number(14 + j, 1) = 2 + j;
    }
    gp.value(2, 1) = static_cast<float>(q0[7]);
    gp.code(2, 1) = 1.0f;
    gp.number(2, 1) = 8;
    gp.value(3, 1) = static_cast<float>(q0[8]);
    gp.code(3, 1) = 0.5f;
    gp.number(3, 1) = 8;
    for (int j = 1; j <= 8; ++j) {
      t::vx(j) = static_cast<float>(vx[j - 1]);
      for (int i = 1; i <= 8; ++i) t::rjac(i, j) = static_cast<float>(inv[(j - 1) * 8 + (i - 1)]);
    }
    one_pair();
    const float got[9] = {pp.value(1, 1, 1), gp.value(14, 1), gp.value(15, 1), gp.value(16, 1), gp.value(17, 1),
                          gp.value(18, 1),   gp.value(19, 1), gp.value(2, 1),  gp.value(3, 1)};
    for (int i = 0; i < 9; ++i) {
      const double want = q0[i] + relaxation * (final[i] - q0[i]);
      EXPECT_NEAR(got[i], want, 1e-4 * std::max(1.0, std::fabs(want))) << "quantity " << i;
    }
    for (int n = 1; n <= 8; ++n) {
      EXPECT_NEAR(t::svalx(n), sigma[n - 1], 1e-4 * sigma[n - 1]) << "parameter " << n;
      EXPECT_NEAR(t::dvx(n), relaxation * vx[n - 1], 1e-5 * std::max(1.0, std::fabs(vx[n - 1])));
    }
    // The shared number records its first quantity (multiplier 1).
    EXPECT_FLOAT_EQ(t::valx(8), gp.value(2, 1));
  }
}

// Which quantity of a parameter number defines VALX, SVALX and DVX.
TEST_F(CycleResults, RecordingByParameterNumber) {
  struct Case {
    const char* what;
    float m_first, m_second;  // profile slot 2 (visited first), then global slot 1
    int status;               // 123: convergence call, shifts zero
    bool from_second;
  };
  const Case cases[] = {
      {"first negative, second positive", -1.0f, 0.5f, 0, true},
      {"both positive: the first", 1.0f, 0.5f, 0, false},
      {"lone negative multiplier recorded", -1.0f, 0.0f, 0, false},
      {"convergence call", 1.0f, 0.0f, 123, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    t::init_global_state();
    t::run_dimensions.w_pat(1) = 1;
    t::run_control.nph = 1;
    t::run_control.ncy = 5;
    t::run_control.sho = 1;
    t::run_control.nref_par = 8;
    t::phase_control.ph_contr(1)(1) = 1;
    t::phase_control.laue(1) = 14;
    set_cubic_cell(5.0f);
    for (int n = 1; n <= 12; ++n) t::valx(n) = t::svalx(n) = t::dvx(n) = -99.0f;
    solution(3, c.status == 123 ? 0.0f : 0.2f, 1.0e-4f);
    auto& pp = t::phase_pattern_parameters;
    auto& gp = t::pattern_parameters;
    pp.value(1, 2, 1) = 1.0f;
    pp.code(1, 2, 1) = c.m_first;
    pp.number(1, 2, 1) = 3;
    gp.value(1, 1) = -0.05f;
    gp.code(1, 1) = c.m_second;
    gp.number(1, 1) = c.m_second == 0.0f ? 0 : 3;
    one_pair(2, c.status);
    const float m = c.from_second ? c.m_second : c.m_first;
    const float value = c.from_second ? gp.value(1, 1) : pp.value(1, 2, 1);
    EXPECT_FLOAT_EQ(t::valx(3), value);
    EXPECT_NEAR(t::svalx(3), std::fabs(m) * 0.01f, 1e-7f);
    EXPECT_FLOAT_EQ(t::dvx(3), m * t::vx(3));
    if (c.status == 123) {
      EXPECT_FLOAT_EQ(pp.value(1, 2, 1), 1.0f);
    }
  }
}

// Every repair of the profile slots and of the microabsorption parameters:
// value, halved multiplier, warning in the sink and in the output listing
// although the listing flags are off.
TEST_F(CycleResults, RangeRepairs) {
  struct Case {
    const char* what;
    bool global;  // a pattern slot rather than a profile slot
    int slot, npr, uni, iabscor, res, nor;
    float value, shift;  // value before the cycle and the shift (number 1)
    float fixed;         // value after the repair
    const char* out_text;
    const char* sink_text;
  };
  const Case cases[] = {
      {"X", false, 15, 7, 0, 0, 0, 0, 0.01f, -0.5f, 0.0001f,
       " WARNING, parameter X < 0, fixed to 0.0001: Multiplier divided by 2", nullptr},
      {"Y", false, 16, 4, 0, 0, 0, 0, 0.01f, -0.5f, 0.0001f,
       " WARNING, parameter Y < 0, fixed to 0.0001: Multiplier divided by 2", nullptr},
      {"L_Aniso_Strain", false, 33, 7, 0, 0, 0, 0, 0.01f, -0.5f, 0.00001f,
       " WARNING, parameter L_Aniso_Strain < 0, fixed to 0.00001: Multiplier divided by 2", nullptr},
      {"absorption", false, 41, 9, 1, 4, 1, 0, 0.01f, -0.5f, 0.0001f,
       " WARNING, Absorption parameter < 0, fixed to 0.0001: Multiplier divided by 2", nullptr},
      {"sigma-1", false, 4, 9, 1, 0, 0, 0, 0.01f, -0.5f, 0.01f,
       " WARNING, Gaussian sigma-1 < 0, fixed to previous value: Multiplier divided by 2", nullptr},
      {"gamma-1", false, 47, 9, 1, 0, 0, 0, 0.01f, -0.5f, 0.01f,
       " WARNING, Lorentzian gamma-1 < 0, fixed to previous value: Multiplier divided by 2", nullptr},
      {"scale", false, 1, 5, 0, 0, 0, 0, 0.2f, -0.5f, 1.0e-10f,
       " WARNING, Scale factor <0, fixed to 1.E-10: Multiplier divided by 2",
       " WARNING, Negative Scale factor for phase:#1"},
      {"extinction", false, 17, 9, 1, 0, 1, 0, 0.2f, -0.5f, 0.0001f,
       " WARNING, Extinction <0, fixed to 0.0001: Multiplier divided by 2",
       " WARNING, Negative Extinction for phase:#1"},
      {"Pref2 negative", false, 13, 5, 0, 0, 0, 0, 0.2f, -0.3f, 0.0f,
       " WARNING, Pref. Or. parameter < 0, fixed to 0.0: Multiplier divided by 2", nullptr},
      {"Pref2 above 1", false, 13, 5, 0, 0, 0, 0, 0.9f, 0.5f, 1.0f,
       " WARNING, Fraction Pref. Or. parameter > 1, fixed to 1.0: Multiplier divided by 2", nullptr},
      {"Pref1 March-Dollase", false, 12, 5, 0, 0, 0, 1, 0.2f, -0.5f, 1.0f,
       " WARNING, M-D Pref. Or. parameter < 0, fixed to 1.0: Multiplier divided by 2", nullptr},
      {"P0 above 1", true, 10, 5, 0, 0, 0, 0, 0.9f, 0.4f, 0.9f,
       "       Program is fixing P0 to previous value (s.d. unreliable)",
       " Warning! Microabsorption parameter P0 > 1, fixed to previous value !"},
      {"Cp negative", true, 11, 5, 0, 0, 0, 0, 0.1f, -0.4f, 0.1f,
       " ----> Warning! Some microabsorption parameter is negative!", " Warning! Some microabsorption parameter < 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    t::pattern_control.npr(1) = c.npr;
    t::pattern_control.uni(1) = c.uni;
    t::pattern_control.iabscor(1) = c.iabscor;
    t::pattern_control.res(1) = c.res;
    t::pattern_control.nor(1) = c.nor;
    t::pattern_blocks.more(1) = 1;
    t::pattern_parameters.value(10, 1) = 0.5f;  // P0 and Cp in range
    t::pattern_parameters.value(11, 1) = 0.1f;
    t::phase_pattern_parameters.value(1, 1, 1) = 1.0f;
    t::phase_pattern_parameters.value(1, 13, 1) = 0.5f;
    t::phase_pattern_parameters.value(1, 12, 1) = 1.0f;
    float& value = c.global ? t::pattern_parameters.value(c.slot, 1) : t::phase_pattern_parameters.value(1, c.slot, 1);
    float& code = c.global ? t::pattern_parameters.code(c.slot, 1) : t::phase_pattern_parameters.code(1, c.slot, 1);
    int& number = c.global ? t::pattern_parameters.number(c.slot, 1) : t::phase_pattern_parameters.number(1, c.slot, 1);
    value = c.value;
    code = 1.0f;
    number = 1;
    solution(1, c.shift, 1.0e-4f);
    t::start_shift_call(2, 0);
    auto& sc = t::shift_call;
    if (c.global) t::apply_pattern_global_shifts(1);
    else
      t::apply_profile_shifts(1, 1, sc.out_of_limit_count, sc.list_out, sc.list_sum, sc.recorded);
    EXPECT_NEAR(value, c.fixed, 1e-6f * std::max(1.0f, std::fabs(c.fixed)));
    EXPECT_FLOAT_EQ(code, 0.5f);  // the codeword 11.0 is written back as 10.5
    const std::string out = listing(7, "job.out");
    EXPECT_TRUE(contains(out, c.out_text)) << out;
    const std::string sink = c.sink_text ? c.sink_text : c.out_text;
    EXPECT_NE(std::find(sink_lines.begin(), sink_lines.end(), sink), sink_lines.end()) << sink;
  }
}

// A shift is put back (and left out of the convergence test) only when no
// quantity of its number took it: Sig-1 of a time-of-flight pattern without
// a resolution file below zero, the microabsorption P0 above 1; not when
// the value stays in range, nor when a pattern quantity of the same number
// moves.
TEST_F(CycleResults, ShiftsPutBackByEveryQuantityOfTheirNumber) {
  struct Case {
    const char* what;
    float sig1, shift;  // Sig-1 (number 1) before the cycle and the shift
    int p0_number;      // number of the pattern's P0 (0: not refined)
    float p0;
    bool put_back;
  };
  const Case cases[] = {
      {"Sig-1 below zero", 0.01f, -0.5f, 0, 0.5f, true},
      {"Sig-1 stays above zero", 0.6f, -0.5f, 0, 0.5f, false},
      {"Sig-1 below zero, P0 of its number moves", 0.01f, -0.5f, 1, 0.3f, false},
      {"Sig-1 below zero, P0 of its number put back too", 0.01f, -0.5f, 1, 0.9f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    t::pattern_control.npr(1) = 9;
    t::pattern_control.uni(1) = 1;
    t::pattern_control.res(1) = 0;
    t::pattern_blocks.more(1) = 1;
    t::phase_pattern_parameters.value(1, 1, 1) = 1.0f;
    t::phase_pattern_parameters.value(1, 4, 1) = c.sig1;
    t::phase_pattern_parameters.code(1, 4, 1) = 1.0f;
    t::phase_pattern_parameters.number(1, 4, 1) = 1;
    t::pattern_parameters.value(10, 1) = c.p0;
    t::pattern_parameters.code(10, 1) = c.p0_number != 0 ? -1.0f : 0.0f;  // P0 goes up as Sig-1 goes down
    t::pattern_parameters.number(10, 1) = c.p0_number;
    solution(1, c.shift, 1.0e-4f);
    one_pair();
    EXPECT_EQ(t::shift_put_back(1), c.put_back);
  }
}

// A refined wavelength moves the doublet: lambda2 keeps its ratio to
// lambda1; a single wavelength stays single.
TEST_F(CycleResults, RefinedWavelengthKeepsTheRatio) {
  struct Case {
    float l1, l2, refined;
  };
  for (const Case c : {Case{1.5406f, 1.5444f, 1.5410f}, Case{1.5406f, 1.5406f, 1.5410f}}) {
    t::pattern_control.lambda1(1) = c.l1;
    t::pattern_control.lambda2(1) = c.l2;
    t::pattern_parameters.value(9, 1) = c.l1;
    t::pattern_parameters.code(9, 1) = 1.0f;
    t::pattern_parameters.number(9, 1) = 1;
    solution(1, c.refined - c.l1, 1.0e-8f);
    one_pair();
    EXPECT_FLOAT_EQ(t::pattern_control.lambda1(1), t::pattern_parameters.value(9, 1));
    EXPECT_NEAR(t::pattern_control.lambda2(1) / t::pattern_control.lambda1(1), c.l2 / c.l1, 1e-6f);
  }
}

// The direct cell from the refined coefficients A..F: snapped angles,
// standard deviations, volume and orthogonalisation of the rebuilt record,
// and the recording of the cell by Laue class.
TEST_F(CycleResults, CellRebuiltFromTheRefinedMetric) {
  struct Case {
    const char* kind;
    int laue;
  };
  for (const Case c : {Case{"hexagonal", 12}, Case{"triclinic", 1}, Case{"near90", 2}}) {
    SCOPED_TRACE(c.kind);
    const std::vector<double> o = oracle("cell_rebuild.py", {c.kind});
    ASSERT_GT(o.size(), 13u);
    int numbers[6];
    for (int s = 0; s < 6; ++s) numbers[s] = static_cast<int>(o[static_cast<std::size_t>(s)]);
    const int k = static_cast<int>(o[12]);
    const double* cov = o.data() + 13;
    const double* cell = cov + k * k;
    const double* sig = cell + 6;
    const double volume = sig[6];
    const double* orth = sig + 7;
    t::phase_control.laue(1) = c.laue;
    for (int s = 0; s < 6; ++s) {
      t::phase_pattern_parameters.value(1, 6 + s, 1) = static_cast<float>(o[6 + static_cast<std::size_t>(s)]);
      t::phase_pattern_parameters.code(1, 6 + s, 1) = 1.0f;
      t::phase_pattern_parameters.number(1, 6 + s, 1) = numbers[s];
    }
    for (int n = 1; n <= 12; ++n) t::vx(n) = 0.0f;
    for (int j = 1; j <= k; ++j)
      for (int i = 1; i <= k; ++i) t::rjac(i, j) = static_cast<float>(cov[(j - 1) * k + (i - 1)]);
    for (int n = 1; n <= 12; ++n) t::valx(n) = t::svalx(n) = -1.0f;
    one_pair();
    const auto& rec = t::phase_cells(1);
    const auto& st = t::profile_shift_state;
    for (int i = 1; i <= 6; ++i) {
      const float got = i <= 3 ? rec.lengths(i) : rec.angles(i - 3);
      EXPECT_NEAR(got, cell[i - 1], i <= 3 ? 2e-5 * cell[i - 1] : 2e-4) << i;
      // An angle at 90 degrees has no standard deviation from the metric's
      // propagation rule (its squared cosine vanishes), refined or not.
      const bool right_angle = i >= 4 && cell[i - 1] == 90.0;
      if (!right_angle) {
        EXPECT_NEAR(st.cell_covariance(i, i), sig[i - 1], 2e-3 * sig[i - 1] + 1e-5) << "sigma " << i;
      }
      if (i >= 4 && (cell[i - 1] == 90.0 || cell[i - 1] == 120.0)) {
        EXPECT_EQ(got, static_cast<float>(cell[i - 1]));
      }
    }
    EXPECT_NEAR(rec.volume, volume, 1e-5 * volume);
    EXPECT_NEAR(t::phase_volumes(1)(1)[0], volume, 1e-5 * volume);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_NEAR(rec.Cr_Orth_cel(i, j), orth[(i - 1) * 3 + (j - 1)], 1e-4) << i << j;
    const bool hexagonal = c.laue >= 8 && c.laue <= 12;
    for (int i = 1; i <= 3; ++i) {
      EXPECT_FLOAT_EQ(rec.lengths_sigma(i), st.cell_covariance(i, i));
      EXPECT_FLOAT_EQ(rec.angles_sigma(i), hexagonal ? 0.0f : st.cell_covariance(i + 3, i + 3));
    }
    // Numbers of a and c hold the lengths; for the hexagonal classes no
    // other number is written by the cell step.
    EXPECT_FLOAT_EQ(t::valx(numbers[0]), rec.lengths(1));
    EXPECT_FLOAT_EQ(t::valx(numbers[2]), rec.lengths(3));
    EXPECT_FLOAT_EQ(t::svalx(numbers[2]), st.cell_covariance(3, 3));
    if (!hexagonal) {
      EXPECT_FLOAT_EQ(t::valx(numbers[5]), rec.angles(3));
    }
  }
}

// The volume's standard deviation through the refined parameters of the
// cell, their ties and correlations, against gemmi's volume differentiated
// by numpy: a cubic cell of one refined a gives 3 a^2 sigma(a) (taking a, b
// and c as independent gave sqrt(3) a^2 sigma(a)).
TEST_F(CycleResults, CellVolumeStandardDeviationFollowsTheRefinedParameters) {
  struct Case {
    const char* kind;
    int laue;
  };
  for (const Case c : {Case{"cubic", 14}, Case{"tetragonal", 5}, Case{"hexagonal", 12}, Case{"monoclinic", 2},
                       Case{"triclinic", 1}, Case{"tied", 3}}) {
    SCOPED_TRACE(c.kind);
    const std::vector<double> o = oracle("cell_volume_esd.py", {c.kind});
    ASSERT_GT(o.size(), 19u);
    const int k = static_cast<int>(o[18]);
    ASSERT_EQ(o.size(), 19u + static_cast<std::size_t>(k * k) + 4u);
    const double* cov = o.data() + 19;
    const double volume = cov[k * k], sigma_v = cov[k * k + 1], a = cov[k * k + 2], sigma_a = cov[k * k + 3];
    t::phase_control.laue(1) = c.laue;
    for (int s = 0; s < 6; ++s) {
      t::phase_pattern_parameters.number(1, 6 + s, 1) = static_cast<int>(o[static_cast<std::size_t>(s)]);
      t::phase_pattern_parameters.code(1, 6 + s, 1) = static_cast<float>(o[6 + static_cast<std::size_t>(s)]);
      t::phase_pattern_parameters.value(1, 6 + s, 1) = static_cast<float>(o[12 + static_cast<std::size_t>(s)]);
    }
    for (int n = 1; n <= 12; ++n) t::vx(n) = 0.0f;
    for (int j = 1; j <= k; ++j)
      for (int i = 1; i <= k; ++i) t::rjac(i, j) = static_cast<float>(cov[(j - 1) * k + (i - 1)]);
    one_pair();
    const auto& v = t::phase_volumes(1)(1);
    EXPECT_NEAR(v[0], volume, 1e-5 * volume);
    EXPECT_NEAR(std::sqrt(v[1]), sigma_v, 1e-3 * sigma_v);
    EXPECT_NEAR(t::profile_shift_state.cell_covariance(1, 1), sigma_a, 2e-3 * sigma_a);
    if (std::string(c.kind) == "cubic") {
      EXPECT_NEAR(std::sqrt(v[1]), 3.0 * a * a * t::profile_shift_state.cell_covariance(1, 1), 2e-3 * sigma_v);
    }
  }
}

// The calls of a cycle: a convergence call before NCY lists as the final
// one and changes no value; an ordinary cycle with Sho set writes none of
// the results, but the Chi2 line reaches the sink in both.
TEST_F(CycleResults, CallFlagsAndChi2Line) {
  t::run_control.opt = 1;  // with a structural phase last: no phase R-factors
  t::phase_control.jbt(1) = 0;
  t::run_control.rpa = 1;
  t::pattern_input.npts(1) = 0;
  t::cycle_state.chi2_bragg = 2.5f;
  t::pattern_parameters.value(1, 1) = 0.03f;
  t::pattern_parameters.code(1, 1) = 1.0f;
  t::pattern_parameters.number(1, 1) = 1;
  solution(1, 0.01f, 1.0e-6f);
  t::apply_global_shifts(2, 0);
  EXPECT_NEAR(t::pattern_parameters.value(1, 1), 0.04f, 1e-7f);
  EXPECT_FALSE(contains(listing(7, "job.out"), "CYCLE No.:"));
  EXPECT_TRUE(listing(8, "job.sum").empty());
  EXPECT_EQ(sink_lines.back(), " => Global user-weigthed Chi2 (Bragg contrib.): =2.500000");

  t::vx(1) = 0.0f;
  sink_lines.clear();
  t::apply_global_shifts(3, 123);
  EXPECT_NEAR(t::pattern_parameters.value(1, 1), 0.04f, 1e-7f);
  const std::string out = listing(7, "job.out");
  EXPECT_TRUE(contains(out, " => CYCLE No.:    3\n")) << out;
  EXPECT_TRUE(contains(out, " =>  Convergence reached at this CYCLE !!!!\n =>  Parameter shifts set to zero\n"));
  EXPECT_TRUE(contains(out, "\n => Global user-weigthed Chi2 (Bragg contrib.):  0.250E+01\n"));
  const std::string sum = listing(8, "job.sum");
  EXPECT_TRUE(contains(sum, "\n ==> RESULTS OF REFINEMENT:\n\n\n => No. of fitted parameters:    8\n\n")) << sum;
  EXPECT_TRUE(contains(listing(2, "job.rpa"), "ZERO    0.04000   0.00100\n"));
  EXPECT_NE(std::find(sink_lines.begin(), sink_lines.end(), " Convergence reached at this CYCLE !!!!: CYCLE No.#3"),
            sink_lines.end());
  EXPECT_EQ(sink_lines.back(), " => Global user-weigthed Chi2 (Bragg contrib.): =2.500000");
}

// Parts of the cycle results that this build does not hold stop the run by
// name instead of passing silently.
TEST_F(CycleResults, MissingRoutinesStopByName) {
  t::run_control.nre = 1;
  t::pattern_parameters.number(1, 1) = 1;
  t::pattern_parameters.code(1, 1) = 1.0f;
  t::start_shift_call(2, 0);
  try {
    t::apply_pattern_global_shifts(1);
    FAIL() << "no stop";
  } catch (const rt::ProgramStopped&) {
    ASSERT_FALSE(sink_lines.empty());
    EXPECT_EQ(sink_lines.back(), " Routine not available: apply_limited_shift ");
  }
}

// The cycle driver finds the results routine once it is installed.
TEST(CycleResultsInstall, PutsTheRoutineIntoTheDriverHooks) {
  t::cycle_hooks.apply_global_shifts = nullptr;
  t::install_cycle_results();
  EXPECT_EQ(t::cycle_hooks.apply_global_shifts, &t::apply_global_shifts);
}

}  // namespace

namespace {

// A final call of a one-atom phase in one pattern: the lines of the output
// listing, the summary and the parameter file, column for column.
TEST_F(CycleResults, FinalCallListings) {
  t::run_control.rpa = 1;
  t::run_control.nref_par = 4;
  t::run_control.opt = 1;
  t::phase_control.jbt(1) = 0;
  t::phase_control.nat(1) = 1;
  t::phase_control.atom_lines(1) = 1;
  t::phase_texts.name(1) = "NaCl";
  t::phase_state.sg_symbol(1) = "F m -3 m";
  t::phase_state.layer_axis(1) = 3;
  t::phase_cells(1).lengths = {5.0f, 5.0f, 20.0f};
  t::atom_texts.label[0] = "Na";
  t::atom_state.in[0] = 0;
  t::atom_state.spc[0] = 1;
  auto& ap = t::atom_parameters;
  ap.value(1, 3) = 0.25f;  // z
  ap.code(1, 3) = 1.0f;
  ap.number(1, 3) = 1;
  ap.value(1, 4) = 0.8f;  // B with a sigma above 1
  ap.code(1, 4) = 1.0f;
  ap.number(1, 4) = 2;
  ap.value(1, 5) = 1.0f;
  ap.code(1, 1) = 1.0f;  // x with a sigma of 2: the summary's I4 overflows
  ap.number(1, 1) = 5;
  solution(5, 0.0f, 4.0f);
  ap.value(1, 13) = 0.0021f;
  ap.code(1, 13) = 1.0f;
  ap.number(1, 13) = 3;
  solution(1, 0.001f, 1.0e-8f);
  solution(2, 0.1f, 2.89f);
  solution(3, -0.0001f, 1.0e-10f);
  t::phase_setup_state.atom_multiplicity[0] = 4;
  t::cycle_results_hooks.adp_eigen_analysis = [](int, rt::View1<const float> b) {
    for (int i = 1; i <= 12; ++i) sink_lines.push_back("beta " + std::to_string(b(i)));
  };
  t::phase_pattern_parameters.value(1, 1, 1) = 0.5f;
  t::pattern_parameters.value(14, 1) = 100.0f;
  t::pattern_parameters.code(14, 1) = 1.0f;
  t::pattern_parameters.number(14, 1) = 4;
  solution(4, -2.0f, 0.25f);
  t::apply_global_shifts(5, 0);
  EXPECT_FLOAT_EQ(t::svalx(2), 1.7f);  // the record keeps the deviation the listing caps
  auto has_lines = [](const std::string& text, const std::vector<std::string>& lines) {
    const std::vector<std::string> got = klvr_test::split_lines(text);
    for (const std::string& l : lines)
      EXPECT_NE(std::find(got.begin(), got.end(), l), got.end()) << "missing line [" << l << "]";
  };
  // z along the layer axis (c = 20) in angstroms; sigma(B) = 1.7 listed as
  // 0.999999, which overflows nothing in F8.5 but fills I3 with 999.
  has_lines(listing(7, "job.out"),
            {" => Phase  1 Name: NaCl" + std::string(66, ' '),
             " Na       0.00000 0.00000 1.00000  0.00000 0.00000 0.00000  5.02000 0.02000 0.00200  0.90000 0.10000 "
             "1.00000  1.00000 0.00000 0.00000",
             " Na      0.002000 -0.000100  0.000010  0.000000  0.000000  0.000000  0.000000  0.000000  0.000000",
             " => Overall scale factor:      0.500000000     0.000000000     0.000000000",
             "       5.000000   0.000000   0.000000", "      90.000000   0.000000   0.000000",
             " => Zero-point:     0.0000    0.0000    0.0000", "      0.98000E+02-0.20000E+01 0.50000E+00",
             " => Cos( theta)-shift parameter :   0.0000  0.0000  0.0000",
             " => Global user-weigthed Chi2 (Bragg contrib.):  0.000E+00"});
  has_lines(
      listing(8, "job.sum"),
      {" => Phase No.  1 NaCl                                    F m -3 m            ",
       " Na      0.00000(****)  0.00000(   0)  5.02000( 200)  0.900(999)  1.000(  0)    4",
       " Na         20.0     0.0     0.0     0.0     0.0     0.0",
       "             0.1     0.0     0.0     0.0     0.0     0.0", "                              5.00000   0.00000",
       " => overall scale factor :      0.500000000     0.000000000", " => Halfwidth parameters :    0.00413   0.00000",
       "                              0.98000E+02 0.50000E+00", " => Zero-point:     0.0000    0.0000"});
  has_lines(listing(2, "job.rpa"),
            {"PHAS1 NaCl                          ", "SPGR F m -3 m            ", "NATM    1", "COND    0   1   0   0",
             "ATOM Na       0.00000   0.00000   0.25100   0.90000   1.00000  0  0    1",
             "SIGM        1.00000   0.00000   0.00010   1.00000   0.00000",
             "CELL    5.00000   5.00000   5.00000  90.00000  90.00000  90.00000", "NNVK     0",
             "SCAL    0.500000000   0.000000000", "ZERO    0.00000   0.00000",
             "BACK   0.9800E+02  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00",
             "SIGM   0.5000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00"});
  // The eigen-analysis gets the betas and their deviations times 1e4.
  std::vector<float> betas;
  for (const std::string& l : sink_lines)
    if (l.rfind("beta ", 0) == 0) betas.push_back(std::stof(l.substr(5)));
  ASSERT_EQ(betas.size(), 12u);
  EXPECT_NEAR(betas[0], 20.0f, 1e-3f);
  EXPECT_NEAR(betas[6], 0.1f, 1e-6f);
}

}  // namespace

namespace {

// Propagation vectors carry the multiplier in their standard deviation as
// in their shift.
TEST_F(CycleResults, PropagationVectorSigmaCarriesTheMultiplier) {
  t::phase_control.nvk(1) = 1;
  t::propagation_vectors.value(1, 1, 1) = 0.5f;
  t::propagation_vectors.code(1, 1, 1) = 0.5f;
  t::propagation_vectors.number(1, 1, 1) = 2;
  solution(2, 0.02f, 4.0e-6f);
  one_pair(5, 0);  // final call: listed
  const auto& st = t::profile_shift_state;
  EXPECT_FLOAT_EQ(st.kvec_sigma[0][0], 0.5f * 0.002f);
  EXPECT_FLOAT_EQ(st.kvec_shift[0][0], 0.5f * 0.02f);
  EXPECT_FLOAT_EQ(t::propagation_vectors.value(1, 1, 1), 0.51f);
  EXPECT_FLOAT_EQ(t::svalx(2), 0.001f);
  const std::string out = listing(7, "job.out");
  EXPECT_TRUE(contains(out, " => Propagation Vector  1 [K]=  0.5100  0.0100  0.0010   0.0000  0.0000  0.0000 ")) << out;
  EXPECT_TRUE(contains(listing(8, "job.sum"),
                       "\n    1   0.51000   0.00000   0.00000 ->K non-equivalent to -K (1/2 * Fourier_C)"));
}

// The note of a propagation vector is its own k = -k flag (set by the run
// set-up and used by the kernels), whether or not the list was completed
// by the opposites: (1/2 1/2 1/2) is its own opposite, (0.1 0 0) is not.
TEST_F(CycleResults, PropagationVectorNoteIsTheVectorsOwnFlag) {
  struct Case {
    const char* name;
    float kx;
    char added;
    int flag;
    const char* out_note;
    const char* sum_note;
  };
  const Case cases[] = {
      {"half, given", 0.5f, 'N', 1, "  0.0000  -> K equivalent to -K ", "   0.50000 -> K equivalent to -K "},
      {"general, completed by -k", 0.1f, 'Y', 0, "  0.0000  -> K non-equivalent to -K (1/2 * Fourier_C)",
       "   0.00000 ->K non-equivalent to -K (1/2 * Fourier_C)"},
  };
  std::size_t out_seen = 0, sum_seen = 0;  // both cases write into the same files
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t::phase_control.nvk(1) = c.added == 'Y' ? 2 : 1;
    t::nvk_negative(1) = c.added;
    t::k_equiv_minus_k = {};
    for (int v = 1; v <= t::phase_control.nvk(1); ++v) {
      const float sign = v == 1 ? 1.0f : -1.0f;
      t::propagation_vectors.value(1, v, 1) = sign * c.kx;
      t::propagation_vectors.value(2, v, 1) = sign * (c.kx == 0.5f ? 0.5f : 0.0f);
      t::propagation_vectors.value(3, v, 1) = sign * (c.kx == 0.5f ? 0.5f : 0.0f);
      t::k_equiv_minus_k(1)[static_cast<std::size_t>(v)] = c.flag;
    }
    one_pair(5, 0);
    const std::string out = listing(7, "job.out").substr(out_seen);
    out_seen += out.size();
    EXPECT_TRUE(contains(out, c.out_note)) << out;
    EXPECT_FALSE(contains(out, " => Propagation Vector  2")) << out;
    const std::string sum = listing(8, "job.sum").substr(sum_seen);
    sum_seen += sum.size();
    EXPECT_TRUE(contains(sum, c.sum_note)) << sum;
  }
}

// Integrated intensities: every scale factor stays positive, reported by
// its number (slot 12 is scale factor 6).
TEST_F(CycleResults, NegativeScaleFactorsOfIntegratedIntensities) {
  t::phase_control.irf(1)(1) = 4;
  t::phase_pattern_state.num_scalefact(1)(1) = 6;
  for (int s : {1, 12}) {
    t::phase_pattern_parameters.value(1, s, 1) = -0.2f;
    t::phase_pattern_parameters.code(1, s, 1) = 1.0f;
  }
  one_pair(5, 0);
  for (int s : {1, 12}) {
    EXPECT_FLOAT_EQ(t::phase_pattern_parameters.value(1, s, 1), 1.0e-10f);
    EXPECT_FLOAT_EQ(t::phase_pattern_parameters.code(1, s, 1), 0.5f);
  }
  EXPECT_NE(std::find(sink_lines.begin(), sink_lines.end(), " WARNING, Negative Scale factor number:#6"),
            sink_lines.end());
  const std::string out = listing(7, "job.out");
  EXPECT_TRUE(contains(out,
                       " ==> SCALE, EXTINCTION, CELL PARAMETERS FOR PATTERN#  1\n"
                       " WARNING, Scale factor <0, fixed to 1.E-10: Multiplier divided by 2\n"));
  EXPECT_TRUE(contains(out, "\n => Scale factors ( 1: 6): \n             0.000000        0.000000        0.000000\n"));
  EXPECT_FALSE(contains(out, "( 7:12)"));
  EXPECT_TRUE(contains(out, " => Lambda/2 param: "));
}

// Three multi-axial directions whose first two fractions add up to 1.2:
// the third becomes -0.2, then all three 1/3; the listing keeps -0.2. A
// March-Dollase parameter above 3 goes back to its previous value.
TEST_F(CycleResults, MultiAxialPreferredOrientation) {
  t::pattern_control.nor(1) = 2;
  t::phase_pattern_state.naxes(1)(1) = 3;
  auto& pp = t::phase_pattern_parameters;
  const float md[3] = {1.0f, 2.9f, 1.0f}, fr[3] = {0.6f, 0.6f, 0.3f};
  for (int d = 1; d <= 3; ++d) {
    pp.value(1, 83 + 2 * d, 1) = md[d - 1];
    pp.code(1, 83 + 2 * d, 1) = 1.0f;
    pp.value(1, 84 + 2 * d, 1) = fr[d - 1];
    pp.code(1, 84 + 2 * d, 1) = 1.0f;
  }
  pp.number(1, 87, 1) = 1;  // md of direction 2 moves to 3.2
  // Direction 2 is (1 2 3), so the listing shows whether h, k, l are taken in order.
  for (int c = 1; c <= 3; ++c) t::pref_axis(1, 1, 2, c) = static_cast<float>(c);
  solution(1, 0.3f, 1.0e-4f);
  one_pair(5, 0);
  EXPECT_FLOAT_EQ(pp.value(1, 87, 1), 2.9f);
  EXPECT_FLOAT_EQ(pp.code(1, 87, 1), 0.5f);
  for (int d = 1; d <= 3; ++d) EXPECT_FLOAT_EQ(pp.value(1, 84 + 2 * d, 1), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(pp.code(1, 90, 1), 1.0f);  // the closure changes no multiplier
  const auto& c = t::profile_shift_state.md_listing_copies;
  EXPECT_FLOAT_EQ(c[1][0], 3.2f);
  EXPECT_NEAR(c[2][2], -0.2f, 1e-6f);
  const std::string out = listing(7, "job.out");
  EXPECT_TRUE(
      contains(out, " WARNING, March-Dollase parameter diverging, fixed to previous value: Multiplier divided by 2"));
  EXPECT_TRUE(contains(out, " WARNING, Inconsistent Multi-axial MD fraction parameters, fixing all to 1.0/naxes"));
  EXPECT_TRUE(contains(out, "     Number of Preferred Orientation Directions:     3\n"));
  EXPECT_TRUE(contains(listing(8, "job.sum"), "  1.00  2.00  3.00      3.2000   0.0100      0.6000   0.0000\n"));
}

// Mode amplitudes are clamped to the phase's maximum in the first pattern;
// small amplitudes with large deviations are marked in the summary.
TEST_F(CycleResults, FurtherParametersClampAndCandidates) {
  t::phase_control.jbt(1) = 6;
  t::phase_control.furth(1) = 3;
  t::atom_state.max_amplitude_given(1) = true;
  t::phase_parameters.max_amplitude(1) = 0.5f;
  t::atom_state.amplitude_name_at(1, 1) = "A1";
  t::atom_state.amplitude_name_at(1, 2) = "A2";
  t::atom_state.amplitude_name_at(1, 3) = "A3";
  auto& pp = t::phase_pattern_parameters;
  const float v[3] = {0.05f, 0.08f, 0.9f};
  for (int w = 1; w <= 3; ++w) {
    pp.value(1, 97 + w, 1) = v[w - 1];
    pp.code(1, 97 + w, 1) = 1.0f;
    pp.number(1, 97 + w, 1) = w;
    solution(w, 0.0f, 9.0e-4f);
  }
  one_pair(5, 0);
  EXPECT_FLOAT_EQ(pp.value(1, 100, 1), 0.5f);
  const std::vector<std::string> lines = klvr_test::split_lines(listing(8, "job.sum"));
  auto line_of = [&](const std::string& head) {
    for (const auto& l : lines)
      if (l.rfind(head, 0) == 0) return l;
    return std::string();
  };
  EXPECT_EQ(rt::trim(line_of("     A1")),
            "     A1                  0.050000      0.030000 => Amplitude candidate to be nullified");
  EXPECT_EQ(rt::trim(line_of("     A2")), "     A2                  0.080000      0.030000");
}

// Blocks that write nothing without their restraints or models.
TEST_F(CycleResults, EmptyRestraintAndModelBlocks) {
  t::start_shift_call(5, 0);
  t::list_phase_restraints(1);
  t::list_linear_restraint_results();
  t::list_profile_models(1, 1, true, true);
  EXPECT_TRUE(listing(7, "job.out").empty());
  EXPECT_TRUE(listing(8, "job.sum").empty());
}

// Phases and patterns passed over by the call.
TEST_F(CycleResults, PassedOverPhasesAndPatterns) {
  t::run_control.opt = 1;
  t::phase_control.jbt(1) = 0;
  t::run_control.nre = 1;
  t::run_control.nref_par = 2;
  // A number above the fitted parameters: added without a limit check.
  t::pattern_parameters.value(1, 1) = 0.0f;
  t::pattern_parameters.code(1, 1) = 1.0f;
  t::pattern_parameters.number(1, 1) = 5;
  solution(5, 0.01f, 1.0e-6f);
  t::phase_control.phase_idle(1) = true;
  t::atom_parameters.value(1, 1) = 0.1f;
  t::atom_parameters.code(1, 1) = 1.0f;
  t::atom_parameters.number(1, 1) = 5;
  t::phase_control.nat(1) = 1;
  t::apply_global_shifts(5, 0);
  EXPECT_FLOAT_EQ(t::pattern_parameters.value(1, 1), 0.01f);
  EXPECT_FLOAT_EQ(t::atom_parameters.value(1, 1), 0.1f);  // idle phase: untouched
  std::string out = listing(7, "job.out");
  EXPECT_FALSE(contains(out, " => Phase  1"));
  EXPECT_TRUE(contains(out, " ==> GLOBAL PARAMETERS FOR PATTERN#  1"));

  // An integrated-intensity pattern that is not a Laue pattern: no globals.
  SetUp();
  t::run_control.opt = 1;
  t::phase_control.jbt(1) = 0;
  t::phase_control.irf(1)(1) = 4;
  t::control_file_head.int_flag(1) = true;
  t::apply_global_shifts(5, 0);
  out = listing(7, "job.out");
  EXPECT_FALSE(contains(out, "GLOBAL PARAMETERS")) << out;
  EXPECT_TRUE(contains(out, " => Global user-weigthed Chi2 (Bragg contrib.):"));
}

}  // namespace

namespace {

int count_lines_starting(const std::string& text, const std::string& head) {
  int n = 0;
  for (const auto& l : klvr_test::split_lines(text))
    if (l.rfind(head, 0) == 0) ++n;
  return n;
}

// Background kinds in a final call: the coefficients listed and the
// records written.
TEST_F(CycleResults, BackgroundKindsInTheFinalCall) {
  struct Case {
    int nba;
    const char* heading;
    int listed;  // coefficient lines of the output listing under the heading
    std::vector<std::string> records;
  };
  const Case cases[] = {
      {0, " => Background Polynomial Parameters ==>", 6, {"BACK ", "SIGM "}},
      {-3, " => Background Polynomial Parameters ==>", 12, {"BACK ", "SIGM ", "BACK ", "SIGM "}},
      {-1, " => Background Polynomial Parameters ==>", 6, {"BACK ", "SIGM ", "BACQ ", "SIGM ", "BACD ", "SIGM "}},
      {-4, " =>  Cosine Fourier Background Parameters ==>", 18, {"BACK ", "SIGM ", "BACK ", "SIGM "}},
      {-5, " =>  Chebychev Polynomials Background Parameters ==>", 24, {"BACK ", "SIGM ", "BACK ", "SIGM "}},
      {1, " => Background transforming coefficients ==>", 4, {"BACT ", "SIGM "}},
      {-2, nullptr, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nba);
    SetUp();
    t::run_control.rpa = 1;
    // The reader keeps |Nba| and its sign apart.
    t::pattern_control.nba(1) = std::abs(c.nba);
    t::control_file_head.nba_sign(1) = c.nba < 0 ? -1 : 1;
    t::start_shift_call(5, 0);
    t::apply_pattern_global_shifts(1);
    const std::vector<std::string> lines = klvr_test::split_lines(listing(7, "job.out"));
    if (c.heading != nullptr) {
      const auto h = std::find(lines.begin(), lines.end(), c.heading);
      ASSERT_NE(h, lines.end());
      int n = 0;
      for (auto it = h + 1; it != lines.end() && it->rfind("     ", 0) == 0; ++it) ++n;
      EXPECT_EQ(n, c.listed);
    }
    std::vector<std::string> tags;
    for (const auto& l : klvr_test::split_lines(listing(2, "job.rpa")))
      if (l.rfind("ZERO", 0) != 0) tags.push_back(l.substr(0, 5));
    EXPECT_EQ(tags, c.records);
  }
}

// A transformed background: c and d that run away go back to 0, listed
// with the deviation 0.9999; their multipliers stay.
TEST_F(CycleResults, TransformingBackgroundRepair) {
  t::pattern_control.nba(1) = 1;
  auto& gp = t::pattern_parameters;
  for (int s : {16, 17}) {
    gp.code(s, 1) = 1.0f;
    gp.number(s, 1) = s - 15;
  }
  gp.value(16, 1) = 0.05f;
  gp.value(17, 1) = 2.5f;
  solution(1, 0.1f, 1.0e-6f);  // c -> 0.15
  solution(2, 0.4f, 1.0e-6f);  // d -> 2.9, kept
  one_pair(5, 0);
  EXPECT_FLOAT_EQ(gp.value(16, 1), 0.0f);
  EXPECT_FLOAT_EQ(gp.value(17, 1), 2.9f);
  EXPECT_FLOAT_EQ(gp.code(16, 1), 1.0f);
  EXPECT_FLOAT_EQ(t::shift_call.result_sigma[16], 0.9999f);
  EXPECT_TRUE(contains(listing(8, "job.sum"),
                       "       0.00000       0.00000       0.00000       2.90000\n"
                       "       0.00000       0.00000       0.99990       0.00100\n"));
}

// Time of flight: the effective constants follow the refined ones; the
// thermal constants only with profile code 10.
TEST_F(CycleResults, TimeOfFlightConstants) {
  for (const int npr : {9, 10}) {
    SCOPED_TRACE(npr);
    SetUp();
    t::pattern_control.uni(1) = 1;
    t::pattern_control.npr(1) = npr;
    t::pattern_blocks.dtt1_i(1) = 6000.0f;
    t::pattern_blocks.dtt1t_i(1) = 100.0f;
    t::pattern_blocks.dtt1t_total(1) = -1.0f;
    t::pattern_parameters.value(2, 1) = 3.0f;
    t::pattern_parameters.value(5, 1) = 2.0f;
    t::start_shift_call(5, 0);
    t::apply_pattern_global_shifts(1);
    EXPECT_FLOAT_EQ(t::pattern_blocks.dtt1_total(1), 6003.0f);
    EXPECT_FLOAT_EQ(t::pattern_blocks.dtt1t_total(1), npr == 10 ? 102.0f : -1.0f);
    const std::string out = listing(7, "job.out");
    EXPECT_TRUE(contains(out, "\n => T.O.F.- dtt1 (    TOFo=dtt1*dsp    ):      3.00      0.00      0.00\n"));
    EXPECT_EQ(contains(out, "Zero-Thermal"), npr == 10);
  }
}

// Laue patterns: without spectrum, absorption or efficiency models only a
// notice; with a fixed spectrum only the heading.
TEST_F(CycleResults, LauePatternGlobals) {
  t::pattern_control.uni(1) = 10;
  t::start_shift_call(5, 0);
  t::apply_pattern_global_shifts(1);
  EXPECT_TRUE(contains(listing(7, "job.out"),
                       " => Information about Monochromatic multiphasic single crystals: NO GLOBAL PARAMETERS\n"));
  SetUp();
  t::pattern_control.uni(1) = 10;
  t::pattern_blocks.inc_spect(1) = 2;
  t::start_shift_call(5, 0);
  t::apply_pattern_global_shifts(1);
  const std::string out = listing(7, "job.out");
  EXPECT_TRUE(contains(out, " => Global parameters of Laue pattern\n\n")) << out;
  EXPECT_FALSE(contains(out, "Values:"));
  EXPECT_EQ(count_lines_starting(listing(8, "job.sum"), " => Global parameters of Laue pattern"), 1);
}

}  // namespace

namespace {

// Distance and angle restraints of a phase and the general linear
// restraints, with their sums.
TEST_F(CycleResults, RestraintListings) {
  t::start_shift_call(5, 0);
  t::cycle_state.chi2_bragg = 2.0f;
  t::cycle_state.weighted_residual_sum = 400.0f;
  t::phase_control.dis(1) = 1;
  t::phase_state.dis[0].resize(1);
  t::phase_state.dis[0][0].labels = {"Na", "Cl"};
  t::phase_state.dis[0][0].value = 2.10f;
  t::phase_state.dis[0][0].sigma = 0.02f;
  t::cycle_state.dis_calculated[0] = {2.05f};
  t::cycle_state.dis_count(1) = 1;
  t::cycle_state.dis_mean_wdev(1) = 6.25f;
  t::cycle_state.dis_rms_dev(1) = 0.05f;
  t::phase_control.ang(1) = -1;  // heading and sums only
  t::list_phase_restraints(1);
  const std::string out = listing(7, "job.out");
  EXPECT_TRUE(contains(out,
                       "\n => Distance  restraints:      Dobs     Dcalc  diff/sigma\n\n"
                       "    (Na   - Cl  ):          2.10000   2.05000     2.50000\n"
                       "\n => Restraints(dist):\n"
                       "         Sum{W(Dobs-Dcal)**2}/  1 =   0.625E+01     SM/S2 =     0.03125\n"
                       "    SM= Chi2*Sum{W(Dobs-Dcal)**2} =   0.125E+02\n"
                       "    S2=      Sum{w(yobs-ycal)**2} =   0.400E+03\n"
                       "   Rms=Sqrt{Sum[Dobs-Dcal]**2/  1}=    0.0500\n"))
      << out;
  EXPECT_TRUE(
      contains(out, " => Angle restraints:       Ang_obs  Ang_calc  diff/sigma    \n\n\n => Restraints(Angles):\n"));
  EXPECT_TRUE(contains(listing(8, "job.sum"), "    (Na   - Cl  ):          2.10000   2.05000     2.50000\n"));

  // Linear restraint: the equation shows the values before the shift.
  t::run_control.nli = 1;
  auto& r = t::tail_state.restraints[0];
  r.name = "occ_sum";
  r.ncoeff = 2;
  r.coeff = {1.0f, 0.5f};
  r.param = {1, 2};
  r.value = 1.0f;
  r.sigma = 0.01f;
  r.current = 0.98f;
  t::valx(1) = 0.7f;
  t::dvx(1) = 0.1f;
  t::valx(2) = 0.5f;
  t::dvx(2) = 0.0f;
  t::cycle_state.linear_restraint_chi2 = 8.0f;
  t::list_linear_restraint_results();
  const std::string out2 = listing(7, "job.out");
  EXPECT_TRUE(
      contains(out2,
               "    Indentifier: occ_sum          1.00000   0.98000     2.00000\n"
               "    - Equation# 1 ->    1.00000*   0.60000+   0.50000*   0.50000 =    0.98000        Obs:   1.00000\n"))
      << out2;
  EXPECT_TRUE(
      contains(listing(8, "job.sum"), "         Sum{W(Vobs-Vcal)**2}/  1 =   0.400E+01     LR/S2 =     0.02000\n"));
}

}  // namespace
