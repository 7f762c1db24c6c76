// The phase block of the cycle results (layered and anisotropic atoms,
// rigid bodies, displacement waves, form-factor parameters) and the model
// listings of a phase in a pattern, against golden listings written by
// golden/make_phase_goldens.f90 from the same fixtures.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/phase_state.h"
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

// Starting value, solution and inverse-matrix diagonal of every atom slot
// (the formulas of the golden generator).
float start_value(int a, int s) { return static_cast<float>(s) * 0.01f + static_cast<float>(a) * 0.1f; }
float solution_of(int n) {
  if (n == 1) return 0.0f;
  if (n == 64 + 27) return 40.0f;
  return 0.0005f * static_cast<float>(n % 7) - 0.001f;
}
float diagonal_of(int n) {
  if (n == 1) return 2.89f;
  if (n == 64 + 20) return 1.44f;
  return 1.0e-6f * static_cast<float>(n % 5 + 1);
}

class CycleResultsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    cycle_results_test::start_small_run(1, 200);
    t::cycle_results_hooks.adp_eigen_analysis = [](int, rt::View1<const float>) {};
    t::run_control.nph = 1;
    t::run_control.ncy = 5;
    t::run_control.sho = 1;
    t::run_control.nref_par = 200;
    t::run_control.r_at = 1.0f;
    t::run_control.r_an = 0.5f;
    t::phase_control.ph_contr(1)(1) = 1;
    t::pattern_control.lambda1(1) = 1.5406f;
    t::pattern_control.lambda2(1) = 1.5444f;
    open_units("job");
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
  static void open_units(const std::string& stem) {
    for (int u : {2, 7, 8}) {
      const std::string name = stem + (u == 2 ? ".rpa" : (u == 7 ? ".out" : ".sum"));
      rt::OpenOptions o;
      o.status = rt::OpenStatus::replace;
      ASSERT_EQ(rt::open_unit(u, name, o), 0);
    }
  }
  static std::vector<std::string> lines(int unit, const std::string& name) {
    rt::flush_unit(unit);
    return klvr_test::read_lines(name);
  }
};

class CycleResultsPhaseBlock : public CycleResultsFixture {
 protected:
  // Phase 1 with two atoms, every slot refined with its own number.
  static void two_atoms(int jbt, int level, const char* name, const char* group) {
    t::phase_control.jbt(1) = jbt;
    t::phase_control.nat(1) = 2;
    t::phase_control.atom_lines(1) = level;
    t::phase_texts.name(1) = name;
    t::phase_state.sg_symbol(1) = group;
    const char* labels[] = {"Na", "Cl"};
    for (int a = 1; a <= 2; ++a) {
      t::atom_texts.label[static_cast<std::size_t>(a - 1)] = labels[a - 1];
      t::atom_state.spc[static_cast<std::size_t>(a - 1)] = a;
      t::phase_setup_state.atom_multiplicity[static_cast<std::size_t>(a - 1)] = 4 * a;
      for (int s = 1; s <= t::limits::nat_p; ++s) {
        const int n = 64 * (a - 1) + s;
        t::atom_parameters.value(a, s) = start_value(a, s);
        t::atom_parameters.code(a, s) = 1.0f;
        t::atom_parameters.number(a, s) = n;
        t::vx(n) = solution_of(n);
        t::rjac(n, n) = diagonal_of(n);
      }
    }
    t::atom_parameters.value(2, 4) = 123.0f;  // B too wide for its fields
    t::atom_parameters.code(2, 2) = -0.5f;    // its sigma still positive
  }
  static void phase_call(int cycle) {
    t::start_shift_call(cycle, 0);
    t::apply_phase_atom_shifts(1);
  }
};

// A layered phase along c (c = 20 A) with anisotropic atoms: an ordinary
// cycle listed in full (Sho = 0), then the final call with its summary and
// parameter-file records. sigma(x) = 1.7 is listed as 0.999999 (asterisks
// in the summary's I4); B = 123, too wide for F8.5 and F6.3, is written by
// its exponent in their columns (1.2E+02, 1.2E+2).
TEST_F(CycleResultsPhaseBlock, LayeredAnisotropicOrdinaryAndFinalCalls) {
  two_atoms(0, 1, "Layered", "P 4/m m m");
  t::run_control.sho = 0;
  t::run_control.rpa = 1;
  t::phase_state.layer_axis(1) = 3;
  t::phase_cells(1).lengths = {5.0f, 5.0f, 20.0f};
  std::vector<std::vector<float>> eigen_input;
  static std::vector<std::vector<float>>* sink = nullptr;
  sink = &eigen_input;
  t::cycle_results_hooks.adp_eigen_analysis = [](int, rt::View1<const float> b) {
    std::vector<float> v;
    for (int i = 1; i <= 12; ++i) v.push_back(b(i));
    sink->push_back(v);
  };
  phase_call(2);
  EXPECT_TRUE(eigen_input.empty()) << "the eigen-analysis runs in the final call only";
  phase_call(5);
  expect_lines(lines(7, "job.out"), golden("layered.out"), "output listing");
  expect_lines(lines(8, "job.sum"), golden("layered.sum"), "summary");
  expect_lines(lines(2, "job.rpa"), golden("layered.rpa"), "parameter file");
  ASSERT_EQ(eigen_input.size(), 2u);
  EXPECT_FLOAT_EQ(eigen_input[0][0], t::atom_parameters.value(1, 13) * 10000.0f);
  EXPECT_NEAR(eigen_input[1][6], 10000.0f * std::sqrt(diagonal_of(64 + 13)), 1e-3f);
  // The record keeps the deviation that the listings cap.
  EXPECT_FLOAT_EQ(t::svalx(1), 1.7f);
}

// Rigid bodies along b (b = 10 A): atom 1 with its angles in radians
// (spherical coordinates), atom 2 in degrees with cylindrical coordinates,
// where only the10 is an angle.
TEST_F(CycleResultsPhaseBlock, RigidBodies) {
  two_atoms(4, 1, "Rigid", "P -1");
  t::phase_state.layer_axis(1) = 2;
  t::phase_cells(1).lengths = {5.0f, 10.0f, 5.0f};
  t::atom_state.deg[1] = 1;
  t::atom_state.kind[1] = 2;
  phase_call(5);
  expect_lines(lines(7, "job.out"), golden("rigid.out"), "output listing");
  expect_lines(lines(8, "job.sum"), golden("rigid.sum"), "summary");
  // Slots 9 to 15 move with the relaxation of the anisotropic family.
  EXPECT_FLOAT_EQ(t::atom_parameters.value(1, 9), start_value(1, 9) + 0.5f * solution_of(9));
}

// A modulated phase: two displacement waves on atom 1, one on atom 2; the
// wave amplitude with sigma 1.2 is listed capped.
TEST_F(CycleResultsPhaseBlock, DisplacementWaves) {
  two_atoms(15, 0, "Modulated", "P m m m");
  t::phase_state.depmat(1) = 1;
  t::atom_state.nki[0] = 2;
  t::atom_state.nki[1] = 1;
  phase_call(5);
  expect_lines(lines(7, "job.out"), golden("waves.out"), "output listing");
  expect_lines(lines(8, "job.sum"), golden("waves.sum"), "summary");
  // Slots beyond the atom's waves stay as they were.
  EXPECT_FLOAT_EQ(t::atom_parameters.value(2, 26), start_value(2, 26));
  EXPECT_FLOAT_EQ(t::atom_parameters.value(1, 32), start_value(1, 32) + solution_of(32));
}

// Form-factor atoms of an anisotropic phase (content level 4): a
// multipolar atom with betas and a dipolar one. The betas are shifted once,
// by the anisotropic block. A shift of 20 on slot 27 of atom 2 is discarded
// in every call, listed or not, with its warnings; its shift and sigma are
// recorded as 0.
TEST_F(CycleResultsPhaseBlock, FormFactorsAndTheRunawayRule) {
  two_atoms(0, 4, "Multipoles", "P 1");
  t::atom_texts.n_t[0] = 5;
  t::atom_texts.typ[0] = "MULT";
  t::atom_texts.n_t[1] = 4;
  t::atom_texts.typ[1] = "DIPO";
  phase_call(2);
  const std::vector<std::string> warnings = {" Warning! A form-factor parameter is undergoing a crazy variation!",
                                             " Program is fixing such parameter to its previous value! "};
  EXPECT_EQ(sink_lines, warnings);
  phase_call(5);
  expect_lines(lines(7, "job.out"), golden("form_factors.out"), "output listing");
  expect_lines(lines(8, "job.sum"), golden("form_factors.sum"), "summary");
  EXPECT_FLOAT_EQ(t::atom_parameters.value(2, 27), start_value(2, 27));
  EXPECT_FLOAT_EQ(t::svalx(64 + 27), 0.0f);
  EXPECT_FLOAT_EQ(t::dvx(64 + 27), 0.0f);
  EXPECT_NEAR(t::atom_parameters.value(1, 13), start_value(1, 13) + 2.0f * 0.5f * solution_of(13), 1e-6f);
}

// Parameter-file records: only in the final call with Rpa > 0, and no atom
// records for a profile-matching phase; a phase number of two digits fills
// the one-digit field with an asterisk.
TEST_F(CycleResultsPhaseBlock, PhaseRecordsOnlyWhenKept) {
  struct Case {
    int rpa, cycle, jbt;
    std::size_t records;
  };
  for (const Case c : {Case{0, 5, 0, 0}, Case{1, 2, 0, 0}, Case{1, 5, 0, 8}, Case{1, 5, 2, 4}}) {
    SCOPED_TRACE(testing::Message() << "Rpa " << c.rpa << " cycle " << c.cycle << " Jbt " << c.jbt);
    open_units("records");
    two_atoms(c.jbt, 0, "Records", "P 1");
    t::run_control.rpa = c.rpa;
    phase_call(c.cycle);
    EXPECT_EQ(lines(2, "records.rpa").size(), c.records);
  }
  t::phase_texts.name(12) = "Twelfth";
  t::phase_state.sg_symbol(12) = "P 1";
  t::phase_control.nat(12) = 3;
  open_units("twelve");
  t::run_control.rpa = 1;
  t::start_shift_call(5, 0);
  t::write_phase_records(12);
  const std::vector<std::string> got = lines(2, "twelve.rpa");
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], "PHAS* Twelfth                       ");
  EXPECT_EQ(got[2], "NATM    3");
}

// The records of a whole final call come in the order of the blocks: the
// phase records and its atoms, the phase's profile records (cell, then the
// strain model of its Laue class), then the pattern's zero and background.
TEST_F(CycleResultsPhaseBlock, RecordsOfAFinalCallInBlockOrder) {
  two_atoms(0, 0, "Ordered", "F m -3 m");
  t::run_control.rpa = 1;
  t::run_control.opt = 1;  // no phase R-factors for a structural phase
  t::phase_control.laue(1) = 14;
  for (int s = 6; s <= 11; ++s) t::phase_pattern_parameters.value(1, s, 1) = s <= 8 ? 0.04f : 0.0f;
  t::phase_pattern_state.cell_parameters(1)(1) = {5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f};
  t::phase_control.str(1) = 1;
  t::phase_pattern_state.strain_model(1) = 14;
  t::apply_global_shifts(5, 0);
  std::vector<std::string> tags;
  for (const std::string& l : lines(2, "job.rpa")) {
    const std::string tag = l.substr(0, 4);
    if (tags.empty() || tags.back() != tag) tags.push_back(tag);
  }
  const std::vector<std::string> order = {"PHAS", "SPGR", "NATM", "COND", "ATOM", "SIGM", "ATOM",
                                          "SIGM", "CELL", "GSTR", "SIGM", "ZERO", "BACK", "SIGM"};
  auto from = tags.begin();
  for (const std::string& want : order) {
    from = std::find(from, tags.end(), want);
    ASSERT_NE(from, tags.end()) << want << " missing or out of order";
    ++from;
  }
}

class CycleResultsModelListings : public CycleResultsFixture {
 protected:
  void SetUp() override {
    CycleResultsFixture::SetUp();
    t::run_control.rpa = 1;
    t::phase_control.jbt(1) = 0;
    for (int s = 1; s <= 100; ++s) {
      t::phase_pattern_parameters.value(1, s, 1) = static_cast<float>(s) * 0.125f - 3.0f;
      t::profile_shift_state.slot_shift[static_cast<std::size_t>(s)] = static_cast<float>(s) * 0.001f;
      t::profile_shift_state.slot_sigma[static_cast<std::size_t>(s)] = static_cast<float>(s) * 0.0001f;
    }
    t::phase_pattern_parameters.value(1, 52, 1) = 123456.0f;  // too wide for the summary fields
  }
  struct Models {
    int sol = 0, mods = 0, str = 0, strain_model = 0, size_model = 0, npr = 5;
  };
  static void list_case(const std::string& name, const Models& m) {
    for (int u : {7, 8, 2}) rt::write_formatted(u, "(2a)", rt::OutList("#case ", name));
    t::phase_control.sol(1) = m.sol;
    t::phase_model_state.mods(1) = m.mods;
    t::phase_control.str(1) = m.str;
    t::phase_pattern_state.strain_model(1) = m.strain_model;
    t::phase_pattern_state.size_model(1) = m.size_model;
    t::phase_state.npr(1)(1) = m.npr;
    t::list_profile_models(1, 1, true, true);
  }
};

// Every model listing by Laue class, the hkl conditions, the size forms
// (the quadratic form headed in the order of its monomials, 2kl 2hl 2hk
// for slots 54 to 56) and the strain families.
TEST_F(CycleResultsModelListings, EveryModelByLaueClass) {
  t::start_shift_call(5, 0);
  const int codes[] = {1, 2, -2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  list_case("shift model 1", {.sol = 1, .mods = 1});
  for (int c : codes) {
    const int mods = c == -2 ? -102 : 100 + c;
    list_case("shift model " + std::to_string(mods), {.sol = 1, .mods = mods});
  }
  auto& conditions = t::phase_model_state.shift_cond_n(1);
  conditions[0] = {1, 0, 1, 2, -1};
  conditions[1] = {2, 0, 1, 2, -2};
  list_case("shift model -2", {.sol = 1, .mods = -2});
  list_case("additional strain", {.strain_model = 9});
  auto& sizes = t::phase_model_state.size_cond_n(1);
  for (int k = 1; k <= 3; ++k) sizes[static_cast<std::size_t>(k - 1)] = {0, 0, 1, k, 0};
  list_case("size model -3", {.size_model = -3});
  list_case("size model 30", {.size_model = 30});
  list_case("size model 17", {.size_model = 17});
  for (int c : codes) list_case("strain model " + std::to_string(c), {.str = 1, .strain_model = c, .npr = 7});
  list_case("str 3", {.str = 3, .npr = 7});
  list_case("str 4", {.str = 4});
  expect_lines(lines(7, "job.out"), golden("models.out"), "output listing");
  expect_lines(lines(8, "job.sum"), golden("models.sum"), "summary");
  expect_lines(lines(2, "job.rpa"), golden("models.rpa"), "parameter file");
}

// Without a shift, strain or size model nothing is listed; the parameter
// file gets nothing outside the final call.
TEST_F(CycleResultsModelListings, NothingWithoutModelsOrOutsideTheFinalCall) {
  t::start_shift_call(2, 0);
  t::list_profile_models(1, 1, false, false);
  t::phase_control.str(1) = 1;
  t::phase_pattern_state.strain_model(1) = 4;
  t::list_profile_models(1, 1, true, false);
  EXPECT_TRUE(lines(8, "job.sum").empty());
  EXPECT_TRUE(lines(2, "job.rpa").empty());
  EXPECT_FALSE(lines(7, "job.out").empty());
}

}  // namespace
