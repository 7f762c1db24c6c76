// ctest-labels: oracle golden
// Single-crystal refinement: the normal equations of a small crystal
// against numpy (lstsq on the weighted Jacobian by central differences),
// the agreement factors recomputed in double, the domain routine, the
// magnetic part and structure-factor parts stored under the observation,
// and goldens of the end-of-run listing, the bad-reflection list and the
// correction file.
#include "refinement/cycles/laue_refinement.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/refinement_arrays.h"
#include "refinement/run/run_wiring.h"
#include "refinement/setup/phase_setup.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/scattering_state.h"
#include "refinement/structure_factors/laue_single_crystal.h"
#include "refinement/structure_factors/structure_factors.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace tessaro {
namespace {

constexpr int maxreflx = 40, maxpoint = 60, nparam = 7;
constexpr double cell = 5.0;

std::int32_t packed(int h, int k, int l) {
  return (l + 128) + 256 * (k + 128) + 65536 * (h + 128) + (1 << 24) + (1 << 27);
}

// One observation, in visiting order (row 40 first). entry 0: unmatched.
struct Obs {
  int h, k, l, entry, code;
  float lambda, factor, nu, fobs, sigma;
};

class LaueRefinement : public ::testing::Test {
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
    run_dimensions.maxparam = 20;
    deallocate_refinement_arrays();
    allocate_refinement_arrays();
    laue_agreement = Laue_Agreement_State{};
    laue_correction_list = Laue_Correction_List{};
    reflection_warning_pending = false;
    for (auto& k : k_equiv_minus_k) k.fill(0);
    phase_atoms_fixed.fill(false);
    install_laue_refinement();
    Sink_Bodies b;
    b.message_line = [this](std::string_view t) { messages.emplace_back(t); };
    b.value_line = [this](std::string_view t, std::int32_t, float, std::int32_t) { messages.emplace_back(t); };
    install_sink_bodies(b);

    run_control.nph = 1;
    run_control.cry = 0;
    pattern_control.uni(1) = 10;
    pattern_control.iwg(1) = 2;
    control_file_head.w_pat(1) = 1.0f;
    pattern_blocks.inc_spect(1) = 1;
    pattern_blocks.lambda_min(1) = 0.8f;
    pattern_blocks.lambda_max(1) = 3.2f;
    pattern_blocks.lambda_norm(1) = 1.6f;
    phase_control.irf(1)(1) = 4;
    phase_control.ph_contr(1)(1) = 1;
    phase_control.nat(1) = 2;
    phase_control.nsym(1) = 1;
    phase_control.cen(1) = 1;
    phase_state.rot_code(1)[0] = 1;
    phase_state.rmua(1)(1) = 1.0f;
    phase_state.rmub(1)(1) = 1.0f;
    phase_pattern_parameters.value(1, 1, 1) = 0.05f;
    for (int j = 6; j <= 8; ++j) phase_pattern_parameters.value(1, j, 1) = static_cast<float>(1.0 / (cell * cell));
    pattern_parameters.value(41, 1) = 0.3f;
    pattern_parameters.value(42, 1) = -0.1f;
    // Two atoms of neutron lengths 0.6 and -0.37.
    const float at[2][5] = {{0.1f, 0.2f, 0.3f, 0.5f, 1.0f}, {0.6f, 0.45f, 0.8f, 0.8f, 0.8f}};
    for (int a = 1; a <= 2; ++a) {
      for (int q = 1; q <= 5; ++q) atom_parameters.value(a, q) = at[a - 1][q - 1];
      scattering_tables.nuclear(a, 1) = a;
    }
    scattering_tables.record(1, 1).dfp = 0.6f;
    scattering_tables.record(2, 1).dfp = -0.37f;
  }
  void TearDown() override {
    reset_sink_bodies();
    for (int u : {7, 8, 9, 77}) rt::close_unit(u);
  }

  // Parameters 1-7: x1 y1 z1 B1 Occ2, the scale, the first spectrum coefficient.
  static void refine_all() {
    int n = 0;
    for (int q = 1; q <= 4; ++q) {
      atom_parameters.number(1, q) = ++n;
      atom_parameters.code(1, q) = 1.0f;
    }
    atom_parameters.number(2, 5) = ++n;
    atom_parameters.code(2, 5) = 1.0f;
    phase_pattern_parameters.number(1, 1, 1) = ++n;
    phase_pattern_parameters.code(1, 1, 1) = 1.0f;
    pattern_parameters.number(41, 1) = ++n;
    pattern_parameters.code(41, 1) = 1.0f;
    run_control.nref_par = n;
  }

  std::vector<Obs> obs = {
      {1, 0, 0, 1, 1, 1.2f, 1.0f, 10.0f, 100.0f, 5.0f},  {0, 1, 1, 2, 1, 1.3f, 1.1f, 12.0f, -1.0f, 1.0f},
      {1, 1, 0, 3, -1, 1.4f, 1.2f, 14.0f, 220.0f, 8.0f}, {1, 0, 0, 1, 1, 2.0f, 1.3f, 16.0f, 90.0f, 5.0f},
      {2, 1, 0, 4, 1, 2.2f, 1.4f, 18.0f, 40.0f, 3.0f},   {1, 1, 1, 5, 1, 2.4f, 1.5f, 20.0f, 60.0f, 4.0f},
      {2, 0, 1, 6, 0, 2.5f, 1.6f, 22.0f, 50.0f, 4.0f},   {2, 2, 1, 0, 1, 2.6f, 1.7f, 24.0f, 35.0f, 4.0f},
      {3, 1, 0, 8, 1, 2.8f, 1.8f, 26.0f, 25.0f, 3.0f},   {0, 2, 3, 9, 1, 2.9f, 1.9f, 28.0f, 2.0f, 3.0f},
      {1, 2, 2, 10, 1, 3.0f, 2.0f, 30.0f, 45.0f, 4.0f}};

  static float stl(int h, int k, int l) {
    return static_cast<float>(std::sqrt(double(h * h + k * k + l * l)) / (2 * cell));
  }
  // The phase's generated list (entries 1..10) and the observed rows.
  void place() {
    auto& list = laue_reflection_list(1);
    list.clear();
    const int hkl[10][3] = {{1, 0, 0}, {0, 1, 1}, {1, 1, 0}, {2, 1, 0}, {1, 1, 1},
                            {2, 0, 1}, {2, 2, 1}, {3, 1, 0}, {0, 2, 3}, {1, 2, 2}};
    for (const auto& e : hkl) {
      list.hkl.emplace_back(e[0], e[1], e[2]);
      list.s.push_back(stl(e[0], e[1], e[2]));
      list.measured.push_back(1);
      list.ivk.push_back(0);
    }
    list.intensity.assign(10, 0.0f);
    reflection_phases.nrefl_int(1)(1) = static_cast<int>(obs.size());
    int r = maxreflx;
    for (const Obs& o : obs) {
      irefs(r, 1) = packed(o.h, o.k, o.l);
      icod(r, 1) = o.code;
      kr(r, 1) = o.entry;
      refs_at(r, 3, 1) = o.factor;
      refs_at(r, 4, 1) = stl(o.h, o.k, o.l);
      refs_at(r, 5, 1) = o.lambda;
      beti(r, 1) = o.nu;
      fobs(r, 1) = o.fobs;
      sigm(r, 1) = o.sigma;
      corr(r, 1) = -3.0f;  // what an unmatched observation keeps
      --r;
    }
    reset_laue_corrections(static_cast<int>(obs.size()));
  }
  std::vector<std::string> messages;
};

// Solves the mirrored normal equations in double.
std::vector<double> solve(int n) {
  std::vector<std::vector<double>> a(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n + 1)));
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) a[i - 1][j - 1] = i <= j ? rjac(i, j) : rjac(j, i);
    a[i - 1][n] = vx(i);
  }
  for (int c = 0; c < n; ++c) {
    int piv = c;
    for (int r = c + 1; r < n; ++r)
      if (std::abs(a[r][c]) > std::abs(a[piv][c])) piv = r;
    std::swap(a[c], a[piv]);
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = a[r][c] / a[c][c];
      for (int k = c; k <= n; ++k) a[r][k] -= f * a[c][k];
    }
  }
  std::vector<double> x(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) x[i] = a[i][n] / a[i][i];
  return x;
}

TEST_F(LaueRefinement, NormalEquationsAgreeWithLeastSquaresOnTheJacobian) {
  place();
  refine_all();

  // The oracle sees what a correct refinement uses: matched, coded, strong
  // observations in visiting order.
  std::ostringstream in;
  in << "{\"atoms\": [[0.1, 0.2, 0.3, 0.5, 1.0, 0.6], [0.6, 0.45, 0.8, 0.8, 0.8, -0.37]],"
     << " \"params\": [[\"atom\", 1, 0], [\"atom\", 1, 1], [\"atom\", 1, 2], [\"atom\", 1, 3], [\"atom\", 2, 4],"
     << " [\"scale\"], [\"flux\", 1]], \"lmin\": 0.8, \"lmax\": 3.2, \"lref\": 1.6, \"coef\": [0.3, -0.1],"
     << " \"scale\": 0.05, \"refl\": [";
  bool first = true;
  for (const Obs& o : obs) {
    if (o.entry == 0 || o.code == 0 || (o.fobs >= 0 && o.fobs < o.sigma)) continue;
    in << (first ? "" : ", ") << "[" << o.h << ", " << o.k << ", " << o.l << ", " << stl(o.h, o.k, o.l) << ", "
       << o.lambda << ", " << o.factor << ", " << o.nu << ", " << o.fobs << ", " << o.sigma << "]";
    first = false;
  }
  in << "]}";
  const auto res = klvr_test::run_python("tests/refinement/cycles/oracles/laue_normal_equations.py", {}, in.str());
  ASSERT_EQ(res.status, 0) << res.err;
  std::map<std::string, double> want;
  std::istringstream lines(res.out);
  std::string tag;
  while (lines >> tag) {
    int i = 0, j = 0;
    double v = 0;
    if (tag == "A") {
      lines >> i >> j >> v;
      want["A" + std::to_string(i) + "," + std::to_string(j)] = v;
    } else {
      lines >> i >> v;
      want[tag + std::to_string(i)] = v;
    }
  }
  ASSERT_EQ(want.size(), static_cast<std::size_t>(nparam * (nparam + 1) / 2 + 2 * nparam));
  // The scale and the spectrum coefficient coded with multiplier m: their
  // columns of the Jacobian are m times those of the quantities, their
  // shifts 1/m times.
  for (const float m : {1.0f, 0.5f, -2.0f}) {
    SCOPED_TRACE(m);
    phase_pattern_parameters.code(1, 1, 1) = m;
    pattern_parameters.code(41, 1) = m;
    const auto mult = [&](int i) { return i >= 6 ? double(m) : 1.0; };
    for (int i = 1; i <= nparam; ++i) {
      vx(i) = 0.0f;
      for (int j = 1; j <= nparam; ++j) rjac(i, j) = 0.0f;
    }
    laue_intensities_normal_matrix(1, nparam);
    for (int i = 1; i <= nparam; ++i) {
      const double bi = want["b" + std::to_string(i)] * mult(i);
      EXPECT_NEAR(vx(i), bi, 2e-3 * std::abs(bi) + 1e-4) << "b " << i;
      for (int j = i; j <= nparam; ++j) {
        const double aij = want["A" + std::to_string(i) + "," + std::to_string(j)] * mult(i) * mult(j);
        const double scale = std::sqrt(want["A" + std::to_string(i) + "," + std::to_string(i)] *
                                       want["A" + std::to_string(j) + "," + std::to_string(j)]) *
                             std::abs(mult(i) * mult(j));
        EXPECT_NEAR(rjac(i, j), aij, 2e-3 * std::abs(aij) + 1e-5 * scale) << "A " << i << "," << j;
      }
    }
    const std::vector<double> x = solve(nparam);
    for (int i = 1; i <= nparam; ++i) {
      const double s = want["shift" + std::to_string(i)] / mult(i);
      EXPECT_NEAR(x[static_cast<std::size_t>(i - 1)], s, 5e-3 * std::abs(s) + 1e-6) << "shift " << i;
    }
  }

  // The lower triangle is left to the solver; unmatched observations keep
  // their CORR and FF = 0; the correction list holds the coded, matched ones.
  EXPECT_EQ(rjac(3, 1), 0.0f);
  EXPECT_EQ(corr(33, 1), -3.0f);
  EXPECT_EQ(ff(33, 1), 0.0f);
  EXPECT_EQ(corr(34, 1), 1.0f);
  EXPECT_EQ(laue_correction_list.count, 9);
  EXPECT_EQ(laue_correction_list.lambda(4), 2.0f);
}

// A group whose closing observation no generated reflection reaches (the
// matching excludes it) takes no part in the normal equations: they are
// those of the block without the group, as the agreement factors drop it.
// (Its members' sums had been carried into the next group.)
TEST_F(LaueRefinement, GroupClosedByAnUnreachedObservationTakesNoPart) {
  refine_all();
  auto normal_equations = [&](const std::vector<Obs>& rows) {
    obs = rows;
    place();
    for (int i = 1; i <= nparam; ++i) {
      vx(i) = 0.0f;
      for (int j = 1; j <= nparam; ++j) rjac(i, j) = 0.0f;
    }
    laue_intensities_normal_matrix(1, nparam);
    std::vector<float> v;
    for (int i = 1; i <= nparam; ++i) {
      v.push_back(vx(i));
      for (int j = i; j <= nparam; ++j) v.push_back(rjac(i, j));
    }
    return v;
  };
  const std::vector<Obs> all = obs;
  std::vector<Obs> unreached = all;
  unreached[2].entry = 0;  // closes the group of member 1
  unreached[2].code = 0;
  std::vector<Obs> without = all;
  without.erase(without.begin() + 1, without.begin() + 3);
  const std::vector<float> want = normal_equations(without);
  const std::vector<float> got = normal_equations(unreached);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-5f * std::abs(want[k])) << k;
}

TEST_F(LaueRefinement, AgreementFactorsRecomputedInDouble) {
  place();
  laue_intensities_normal_matrix(1, 0);
  reflection_phases.nobs(1)(1) = 8;
  reflection_phases.sumf(1)(1) = 55.0f;
  reflection_phases.sumf2(1)(1) = 580.0f;
  // N - P with P every refined parameter of the phase, atoms or not: the
  // scale, a spectrum coefficient and a coordinate.
  phase_pattern_parameters.number(1, 1, 1) = 1;
  pattern_parameters.number(41, 1) = 2;
  atom_parameters.number(2, 1) = 3;
  atom_parameters.number(1, 3) = 2;  // shares the spectrum's number: counted once
  run_control.nref_par = 3;
  check_normal_matrix_holes();
  run_control.nref_par = 0;
  const float chi2 = laue_agreement_factors(1, 1, 2, 1);

  double sc = 0, s_abs = 0, s_sqrt = 0, s_wd = 0, s_wo = 0;
  for (int r = maxreflx; r > maxreflx - static_cast<int>(obs.size()); --r) {
    if (icod(r, 1) != 0) sc += 0.05 * double(ff(r, 1)) * corr(r, 1);
    const double o = fobs(r, 1);
    if (o < 0) continue;
    if (o >= sigm(r, 1) && icod(r, 1) != 0) {
      const double d = o - sc;
      const double w = double(sigm(r, 1)) * sigm(r, 1) + 0.01 * std::pow((o + 2 * sc) / 3, 2);
      s_abs += std::abs(d);
      s_sqrt += std::abs(std::sqrt(o) - std::sqrt(std::abs(sc)));
      s_wd += d * d / w;
      s_wo += o * o / w;
    }
    sc = 0;
  }
  const auto& a = laue_agreement;
  EXPECT_NEAR(a.rf2[0], 100 * s_abs / 580.0, 1e-4 * a.rf2[0]);
  EXPECT_NEAR(a.rf[0], 100 * s_sqrt / 55.0, 1e-4 * a.rf[0]);
  EXPECT_NEAR(a.rf2w[0], 100 * std::sqrt(s_wd / s_wo), 1e-4 * a.rf2w[0]);
  EXPECT_NEAR(chi2, s_wd / 5.0, 1e-4 * chi2);
  EXPECT_EQ(phase_pattern_state.r_bragg(1)(1), a.rf2[0]);
  EXPECT_TRUE(messages.empty());

  // Rmuc: variances scaled by the stored Chi2 only above 0.1.
  phase_state.rmuc(1)(1) = 0.95f;
  laue_agreement.chi2(1)(1) = 2.0f;
  EXPECT_NEAR(laue_agreement_factors(1, 1, 2, 1), s_wd / 5.0 / 2.0, 1e-4 * chi2);
  laue_agreement.chi2(1)(1) = 0.05f;
  EXPECT_NEAR(laue_agreement_factors(1, 1, 2, 1), s_wd / 5.0, 1e-4 * chi2);
}

// Extinction of every observation against the published forms at the
// observation's own indices, under each model, for one cubic crystal in two
// settings: its half set of operators with Cen 2, and all 48 with Cen 1.
// Equivalent observations share their partner's intensity, not its indices.
TEST_F(LaueRefinement, ExtinctionOfEachObservationAtItsOwnIndicesInBothSettings) {
  namespace cs = klvr_crystallographic_symmetry;
  klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(5, 5, 5), rt::Vec3<float>(90, 90, 90), phase_cells(1));
  cs::set_spacegroup("P m -3 m", phase_space_groups(1));
  const auto& g = phase_space_groups(1);
  const auto set_operators = [&](bool centric) {
    int n = 0;
    for (int j = 0; j < g.multiplicity; ++j) {
      const auto& op = g.operators[static_cast<std::size_t>(j)];
      int code = 0;
      cs::searchop(op.rotation, 1, 24, code);
      if (centric && code < 0) continue;
      phase_state.rot_code(1)[static_cast<std::size_t>(n)] = code;
      phase_state.rot_trans(1)[static_cast<std::size_t>(n)] = {op.translation(1), op.translation(2), op.translation(3)};
      ++n;
    }
    phase_control.nsym(1) = n;
    phase_control.cen(1) = centric ? 2 : 1;
    phase_state.sym_factor(1) = centric ? 2.0f : 1.0f;
    phase_state.sym_factor_sq(1) = centric ? 4 : 1;
  };
  pattern_blocks.inc_spect(1) = 0;  // CORR is the extinction factor alone
  pattern_blocks.sinthl_min(1) = 0.05f;
  pattern_blocks.sinthl_max(1) = 0.6f;
  pattern_blocks.sinthl_step(1) = 0.005f;
  phase_control.nat(1) = 1;
  struct Row {
    int h, k, l;
    float lambda;
  };
  const std::vector<Row> rows = {{0, 2, 4, 1.89f}, {4, 2, 0, 1.2f},  {2, 4, 0, 1.5f}, {0, 4, 2, 2.2f}, {1, 2, 3, 1.3f},
                                 {3, 2, 1, 1.7f},  {2, -1, 3, 1.4f}, {1, 0, 0, 2.0f}, {0, 0, -1, 2.5f}};
  reflection_phases.nrefl_int(1)(1) = static_cast<int>(rows.size());
  int r = maxreflx;
  for (const Row& o : rows) {
    irefs(r, 1) = packed(o.h, o.k, o.l);
    icod(r, 1) = 1;
    ihkl(r, 1) = 0;
    refs_at(r, 4, 1) = stl(o.h, o.k, o.l);
    refs_at(r, 5, 1) = o.lambda;
    fobs(r, 1) = 100.0f;
    sigm(r, 1) = 5.0f;
    --r;
  }
  set_up_laue_histograms();

  struct Model {
    int model;
    std::array<float, 6> ext;
  };
  const Model models[] = {
      {1, {0.5f}}, {4, {100.0f, 200.0f, 300.0f, 50.0f, -50.0f, 20.0f}}, {4, {300.0f, 10.0f, 10.0f, 0, 0, 0}}};
  // y = (1 + E x)^(-1/2), x = F2 lambda^3 / sin 2theta times 0.001 (isotropic)
  // or 1e-6 d^2 (anisotropic, neutrons), E the quadratic form at (h k l).
  const auto factor = [](const Model& m, const Row& o, double f2) {
    const double s = std::sqrt(double(o.h * o.h + o.k * o.k + o.l * o.l)) / 10.0;
    const double sin2t = std::sin(2 * std::asin(s * o.lambda));
    const double l3 = std::pow(double(o.lambda), 3);
    const auto& e = m.ext;
    if (m.model == 1) return 1 / std::sqrt(1 + e[0] * 0.001 * f2 * l3 / sin2t);
    const double form =
        e[0] * o.h * o.h + e[1] * o.k * o.k + e[2] * o.l * o.l + e[3] * o.h * o.k + e[4] * o.h * o.l + e[5] * o.k * o.l;
    return 1 / std::sqrt(1 + form * 1e-6 * f2 * l3 / sin2t * 0.25 / (s * s));
  };
  for (const Model& m : models) {
    phase_pattern_state.ext_model(1) = m.model;
    for (int k = 0; k < 6; ++k) phase_pattern_parameters.value(1, 13 + k, 1) = m.ext[static_cast<std::size_t>(k)];
    std::vector<float> f2_centric;
    for (bool centric : {true, false}) {
      set_operators(centric);
      laue_intensities_normal_matrix(1, 0);
      r = maxreflx;
      for (std::size_t j = 0; j < rows.size(); ++j, --r) {
        const Row& o = rows[j];
        SCOPED_TRACE("model " + std::to_string(m.model) + (centric ? " Cen 2 " : " Cen 1 ") + std::to_string(o.h) +
                     " " + std::to_string(o.k) + " " + std::to_string(o.l));
        ASSERT_GT(kr(r, 1), 0);
        const double f2 = ff(r, 1);
        ASSERT_GT(f2, 0.0);
        if (centric) f2_centric.push_back(ff(r, 1));
        else
          EXPECT_NEAR(f2, f2_centric[j], 1e-5 * f2);
        const double y = factor(m, o, f2);
        EXPECT_NEAR(corr(r, 1), y, 2e-6);
        EXPECT_EQ(laue_correction_list.hkl(static_cast<int>(j) + 1)(1), o.h);
        EXPECT_EQ(laue_correction_list.hkl(static_cast<int>(j) + 1)(3), o.l);
      }
    }
  }
}

TEST_F(LaueRefinement, DomainsCloseTheirSumAtTheLastDomain) {
  // 24 domains: the last population is 1 minus the 23 before it.
  phase_control.n_domains(1) = 24;
  pattern_blocks.inc_spect(1) = 0;
  place();
  for (int c = 2; c <= 24; ++c) {
    const int slot = laue_scale_slot(c);
    phase_pattern_parameters.value(1, slot, 1) = 0.01f;
  }
  phase_pattern_parameters.number(1, 1, 1) = 1;
  phase_pattern_parameters.number(1, laue_scale_slot(2), 1) = 2;
  phase_pattern_parameters.code(1, 1, 1) = phase_pattern_parameters.code(1, laue_scale_slot(2), 1) = 1.0f;
  run_control.nref_par = 2;
  icod(40, 1) = 24;
  icod(37, 1) = 1;
  for (int u = 1; u <= 2; ++u)
    for (int v = 1; v <= 2; ++v) rjac(u, v) = 0.0f;
  laue_intensities_normal_matrix_domains(1, 2);
  const float f40 = ff(40, 1), f37 = ff(37, 1);
  ASSERT_GT(f40, 0.0f);
  // Ical of row 40 (domain 24) and row 37 (domain 1) in the agreement.
  reflection_phases.sumf2(1)(1) = 1.0f;
  reflection_phases.nrefl_int(1)(1) = 1;  // row 40 alone
  fobs(40, 1) = 0.0f;
  sigm(40, 1) = 0.0f;
  laue_agreement_factors(1, 1, 2, 1);
  EXPECT_NEAR(laue_agreement.rf2[0], 100.0f * 0.05f * 0.77f * f40, 1e-4f * f40);
  // Derivatives of the domain routine: the scale gets f[c] FF, the
  // refined population of domain 1 (slot of code 2) -S1 FF for the closing domain.
  reflection_phases.nrefl_int(1)(1) = 1;
  fobs(40, 1) = 100.0f;
  sigm(40, 1) = 10.0f;
  vx(1) = vx(2) = 0.0f;
  laue_intensities_normal_matrix_domains(1, 2);
  const double ical = 0.05 * 0.77 * f40;
  const double v = 100.0 + 0.01 * std::pow((2 * ical + 100.0) / 3, 2);
  EXPECT_NEAR(vx(1), (100.0 - ical) / v * 0.77 * f40, 1e-4 * std::abs(vx(1)));
  EXPECT_NEAR(vx(2), (100.0 - ical) / v * (-0.05 * f40), 1e-4 * std::abs(vx(2)));
  EXPECT_GT(f37, 0.0f);
  // The scale and the population coded with multiplier m: m times.
  for (const float m : {0.5f, -2.0f}) {
    phase_pattern_parameters.code(1, 1, 1) = phase_pattern_parameters.code(1, laue_scale_slot(2), 1) = m;
    vx(1) = vx(2) = 0.0f;
    laue_intensities_normal_matrix_domains(1, 2);
    EXPECT_NEAR(vx(1), m * (100.0 - ical) / v * 0.77 * f40, 1e-4 * std::abs(vx(1))) << m;
    EXPECT_NEAR(vx(2), m * (100.0 - ical) / v * (-0.05 * f40), 1e-4 * std::abs(vx(2))) << m;
  }
}

// A phase without domains in a job whose other phase has them goes through
// the domain routine: it keeps the scale of its code, and its normal
// equations are those of a single domain (they once took Sc2 for it).
TEST_F(LaueRefinement, PhaseWithoutDomainsKeepsItsScaleInTheDomainRoutine) {
  phase_control.n_domains(1) = 0;
  pattern_blocks.inc_spect(1) = 0;
  place();
  phase_pattern_parameters.value(1, laue_scale_slot(2), 1) = 0.3f;
  phase_pattern_parameters.number(1, 1, 1) = 1;
  phase_pattern_parameters.code(1, 1, 1) = -2.0f;
  run_control.nref_par = 1;
  std::array<double, 2> b{}, a{};
  for (int k = 0; k < 2; ++k) {
    vx(1) = 0.0f;
    rjac(1, 1) = 0.0f;
    phase_control.n_domains(1) = 1 - k;
    laue_intensities_normal_matrix_domains(1, 1);
    b[static_cast<std::size_t>(k)] = vx(1);
    a[static_cast<std::size_t>(k)] = rjac(1, 1);
  }
  ASSERT_NE(a[0], 0.0);
  EXPECT_NEAR(b[1], b[0], 1e-4 * std::abs(b[0]));
  EXPECT_NEAR(a[1], a[0], 1e-4 * a[0]);
}

// The pattern weight W_PAT scales the normal equations of the domain
// routine as it does those of the plain one (the domain routine once left
// it out, so that twinned data in several patterns were fitted unweighted).
TEST_F(LaueRefinement, DomainRoutineWeighsItsPatternByWPat) {
  phase_control.n_domains(1) = 2;
  pattern_blocks.inc_spect(1) = 0;
  place();
  phase_pattern_parameters.value(1, laue_scale_slot(2), 1) = 0.3f;
  phase_pattern_parameters.number(1, 1, 1) = 1;
  phase_pattern_parameters.code(1, 1, 1) = 1.0f;
  run_control.nref_par = 1;
  laue_hooks.extinction_correction = [](int p, int i, int, const rt::Vec3<float>&, float, float) { corr(i, p) = 1.0f; };
  std::array<double, 2> b{}, a{};
  const std::array<float, 2> weights{1.0f, 0.25f};
  for (int k = 0; k < 2; ++k) {
    vx(1) = 0.0f;
    rjac(1, 1) = 0.0f;
    control_file_head.w_pat(1) = weights[static_cast<std::size_t>(k)];
    laue_intensities_normal_matrix_domains(1, 1);
    b[static_cast<std::size_t>(k)] = vx(1);
    a[static_cast<std::size_t>(k)] = rjac(1, 1);
  }
  control_file_head.w_pat(1) = 1.0f;
  ASSERT_NE(a[0], 0.0);
  ASSERT_NE(b[0], 0.0);
  EXPECT_NEAR(b[1], 0.25 * b[0], 1e-5 * std::abs(b[0]));
  EXPECT_NEAR(a[1], 0.25 * a[0], 1e-5 * a[0]);
}

TEST_F(LaueRefinement, EntryPartsAreStoredUnderTheObservation) {
  // A nuclear-and-magnetic phase with its magnetic part on main
  // reflections: the list entry's magnetic part and A, B belong to the
  // observation's row, and the row numbered like the entry is untouched.
  phase_control.jbt(1) = 10;
  phase_control.magmat(1) = 1;
  phase_state.mag_code(1)[0][0] = 1;
  phase_pattern_state.cell_parameters(1)(1) = {5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f};
  scattering_tables.record(3, 1).species_coefficients[6] = 1.0f;
  scattering_tables.magnetic(1, 1) = 3;
  atom_texts.n_t[0] = 1;
  atom_state.mag[0] = 1;
  atom_parameters.value(1, 6) = 1.5f;
  atom_parameters.value(1, 7) = -0.5f;
  atom_parameters.value(1, 8) = 2.0f;
  pattern_control.fou(1) = 1;
  place();
  const int tail = maxpoint - maxreflx;
  for (int r = 1; r <= maxreflx; ++r) {
    bk(tail + r, 1) = -9.0f;
    asfa(r, 1) = -9.0f;
  }
  laue_intensities_normal_matrix(1, 0);
  // Row 38 is entry 3 (1 1 0); row 3 is no observation.
  float f2 = 0.0f, mag = 0.0f;
  k_equiv_minus_k(1)[0] = 0;
  laue_reflection_intensity(1, 5, 1, 1, 2, 0, 1, rt::Vec3<std::int32_t>(1, 1, 0), rt::Vec3<float>(1, 1, 0),
                            stl(1, 1, 0) * stl(1, 1, 0), f2, 0, &mag);
  ASSERT_GT(mag, 0.0f);
  EXPECT_NEAR(bk(tail + 38, 1), mag, 1e-6f * mag);
  EXPECT_EQ(bk(tail + 3, 1), -9.0f);
  EXPECT_NEAR(asfa(38, 1), asfa(5, 1), 1e-6f);
  EXPECT_EQ(asfa(3, 1), -9.0f);
  EXPECT_NEAR(ff(38, 1), f2, 1e-6f * f2);
}

// ---------------------------------------------------------------------------
// Listing, bad-reflection list, Fourier entries and correction file
// ---------------------------------------------------------------------------

class LaueListing : public LaueRefinement {
 protected:
  // Fixed FF, CORR and correction-list values, so that the goldens depend
  // on the listing alone (the same numbers as the golden generator).
  void fill() {
    run_identity.file_code = rt::ftext(512, "laue");
    control_file_head.title = rt::ftext(150, "Laue test");
    phase_texts.name(1) = rt::FixedText<164>("Test crystal");
    obs = {{1, 0, 0, 1, 1, 1.2f, 1.0f, 10.0f, 100.0f, 5.0f}, {0, 1, 1, 2, 1, 1.3f, 1.1f, 12.0f, -1.0f, 1.0f},
           {1, 1, 0, 3, 0, 1.4f, 1.2f, 14.0f, -1.0f, 1.0f},  {1, 1, 1, 4, 1, 1.5f, 1.3f, 16.0f, 220.0f, 8.0f},
           {2, 1, 0, 5, 1, 2.2f, 1.4f, 18.0f, 40.0f, 3.0f},  {3, 1, 0, 6, 1, 2.8f, 1.8f, 26.0f, 25.0f, 3.0f}};
    place();
    const float ffv[6] = {1900.0f, 1200.0f, 800.0f, 2500.0f, 700.0f, 350.0f};
    const float cv[6] = {1.05f, 0.98f, 1.1f, 0.91f, 1.2f, 1.02f};
    for (int j = 0; j < 6; ++j) {
      ff(maxreflx - j, 1) = ffv[j];
      corr(maxreflx - j, 1) = cv[j];
      asfa(maxreflx - j, 1) = std::sqrt(ffv[j]);
      bsfa(maxreflx - j, 1) = 0.0f;
      fhasen(maxreflx - j, 1) = 0.0f;
    }
    auto& cl = laue_correction_list;
    const float lam[4] = {2.2f, 1.2f, 2.8f, 1.5f};
    for (int e = 1; e <= 4; ++e) {
      cl.lambda(e) = lam[e - 1];
      cl.flux(e) = 0.9f + 0.01f * static_cast<float>(e);
      cl.efficiency(e) = 1.1f - 0.02f * static_cast<float>(e);
      cl.extinction(e) = 0.97f;
      cl.hkl(e) = rt::Vec3<std::int32_t>(e, 0, 1);
    }
    cl.count = 4;
    reflection_phases.nobs(1)(1) = 4;
    reflection_phases.sumf(1)(1) = 36.0f;
    reflection_phases.sumf2(1)(1) = 385.0f;
    reflection_phases.ipow(1)(1) = 0;
    phase_setup_state.refined_phase_parameters(1)(1) = 1;
    rt::OpenOptions opt;
    opt.status = rt::OpenStatus::replace;
    rt::open_unit(7, "laue.out", opt);
    rt::open_unit(8, "laue.sum", opt);
  }
  static std::string golden(const std::string& name) {
    return klvr_test::read_file(klvr_test::source_path("tests/refinement/cycles/golden/" + name));
  }
};

TEST_F(LaueListing, EndOfRunFilesMatchTheirGoldens) {
  fill();
  run_control.cry = 1;  // Fourier entries are formed off plain refinement only
  pattern_control.fou(1) = 1;
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  rt::open_unit(9, "laue.fou", opt);
  laue_agreement_listing(1, 1, 1, 1);
  for (int u : {7, 8, 9}) rt::close_unit(u);
  EXPECT_EQ(klvr_test::read_file("laue.out"), golden("laue_listing.out"));
  EXPECT_EQ(klvr_test::read_file("laue.sum"), golden("laue_listing.sum"));
  EXPECT_EQ(klvr_test::read_file("laue_bad_refl.hkl"), golden("laue_bad_refl.hkl"));
  EXPECT_EQ(klvr_test::read_file("correction_file.inf"), golden("laue_correction_file.inf"));
  EXPECT_EQ(klvr_test::read_file("laue.fou"), golden("laue_listing.fou"));
}

TEST_F(LaueListing, BadReflectionThresholdComesFromTheAgreementPass) {
  fill();
  // Listing alone, after no agreement pass: the largest ratio is 0 and
  // every group with a non-zero ratio is listed.
  laue_agreement_factors(1, 1, 1, 1);
  rt::close_unit(7);
  const auto all = klvr_test::read_lines("laue_bad_refl.hkl");
  // Through the end-of-run listing the pass runs first: only the groups
  // above 0.60 x the largest.
  laue_agreement_listing(1, 1, 1, 1);
  const auto kept = klvr_test::read_lines("laue_bad_refl.hkl");
  ASSERT_EQ(all.size(), 5u + 4u);
  EXPECT_LT(kept.size(), all.size());
  EXPECT_GT(laue_agreement.largest_ratio, 0.0f);
  // A listing with an empty correction list writes the header alone.
  laue_correction_list.count = 0;
  laue_agreement_factors(1, 1, 1, 1);
  EXPECT_EQ(klvr_test::read_lines("correction_file.inf").size(), 1u);
}

}  // namespace
}  // namespace tessaro
